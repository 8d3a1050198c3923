# A host builds against the installed package: installs BUILD_DIR into a prefix below WORK_DIR,
# configures and builds examples/embed against it with the build's generator and compiler, runs
# it and compares the task it prints. The prefix is removed afterwards.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${what} failed (${code}):\n${out}")
  endif()
endfunction()

set(prefix "${WORK_DIR}/prefix")
set(build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")
run("install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
run("configure" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/examples/embed" -B "${build}"
    -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_PREFIX_PATH=${prefix}"
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run("build" "${CMAKE_COMMAND}" --build "${build}")
execute_process(COMMAND "${build}/embed" "SIGNER=Петров П.П."
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${prefix}")
set(want "<task ORGS=\"1\" SIGNER=\"Петров П.П.\"/>\n")
if(NOT code EQUAL 0 OR NOT out STREQUAL want)
  message(FATAL_ERROR "embed gave (${code}) '${out}' ${err}, not '${want}'")
endif()
