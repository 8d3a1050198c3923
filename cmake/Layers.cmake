# repform_layer(TARGET DIRS dir... [EXCLUDE file...] [BELOW lower-target...]): a static library
# of every .cpp in the given folders but the files EXCLUDE names (and app/main, which holds the
# executables' entry points), linked with the layers below it. Its include root build/layers/TARGET holds links to its own folders and to
# every folder the layers below see, nothing else: an include that points up does not compile.
# Installed, the library goes to lib/ as repform::<TARGET without "repform_"> and its folders'
# headers under include/repform/<same paths>, the include root of every installed layer.
function(repform_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DIRS;EXCLUDE;BELOW")
  set(sources)
  foreach(dir IN LISTS arg_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/app/main/")
  foreach(excluded IN LISTS arg_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_SOURCE_DIR}/${excluded}")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()

  set(visible ${arg_DIRS})
  foreach(lower IN LISTS arg_BELOW)
    get_target_property(lower_visible ${lower} REPFORM_VISIBLE_DIRS)
    list(APPEND visible ${lower_visible})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_target_properties(${target} PROPERTIES REPFORM_OWN_DIRS "${arg_DIRS}" REPFORM_VISIBLE_DIRS "${visible}")

  set(root "${CMAKE_BINARY_DIR}/layers/${target}")
  file(REMOVE_RECURSE "${root}")
  foreach(dir IN LISTS visible)
    get_filename_component(parent "${root}/${dir}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${dir}" "${root}/${dir}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} "$<BUILD_INTERFACE:${root}>"
                                                 "$<INSTALL_INTERFACE:include/repform>")
  target_compile_features(${target} ${scope} cxx_std_20)
  if(REPFORM_SANITIZE)
    # A host linking the sanitized libraries needs the sanitizers' runtime too.
    target_link_options(${target} INTERFACE -fsanitize=address,undefined)
  endif()
  if(arg_BELOW)
    target_link_libraries(${target} ${scope} ${arg_BELOW})
  endif()

  string(REGEX REPLACE "^repform_" "" export_name "${target}")
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  install(TARGETS ${target} EXPORT repformTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  foreach(dir IN LISTS arg_DIRS)
    file(GLOB_RECURSE headers RELATIVE "${CMAKE_SOURCE_DIR}" CONFIGURE_DEPENDS
         "${CMAKE_SOURCE_DIR}/${dir}/*.h")
    foreach(header IN LISTS headers)
      get_filename_component(folder "${header}" DIRECTORY)
      install(FILES "${CMAKE_SOURCE_DIR}/${header}"
              DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/repform/${folder}")
    endforeach()
  endforeach()
endfunction()

# repform_embed_forms(TARGET): compiles every .dfm in TARGET's folders into TARGET as a form
# resource named after the file (package/codes/KbkFilterFrame.dfm -> "KbkFilterFrame"), its text
# and its parsed tree (platform/vcl/CompileForms.cpp), registered at start-up with the component
# model's resource table.
function(repform_embed_forms target)
  get_target_property(dirs ${target} REPFORM_OWN_DIRS)
  set(forms)
  foreach(dir IN LISTS dirs)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.dfm")
    list(APPEND forms ${found})
  endforeach()
  if(NOT forms)
    return()
  endif()
  set(out "${CMAKE_BINARY_DIR}/generated/${target}_FormResources.cpp")
  set(symbol "repform_link_form_resources_${target}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND repform_compile_forms "${out}" ${symbol} ${forms}
    DEPENDS repform_compile_forms ${forms}
    COMMENT "Compiling the form resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  # The registrations run from a static initialiser; make every consumer pull that object
  # out of the archive.
  target_link_options(${target} INTERFACE "LINKER:--undefined=${symbol}")
endfunction()

# repform_embed_assets(TARGET DIR): compiles every file below DIR into TARGET, served by
# FindWebAsset (app/WebAssets.h) at its path relative to DIR.
function(repform_embed_assets target dir)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*")
  set(out "${CMAKE_BINARY_DIR}/generated/WebAssets.cpp")
  string(REPLACE ";" "|" asset_list "${assets}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DROOT=${CMAKE_SOURCE_DIR}/${dir}" "-DASSETS=${asset_list}" -P "${CMAKE_SOURCE_DIR}/cmake/EmbedAssets.cmake"
    DEPENDS ${assets} "${CMAKE_SOURCE_DIR}/cmake/EmbedAssets.cmake"
    COMMENT "Embedding the web playground"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
