# repform_layer(TARGET DIR...): a static library of every .cpp below the given folders
# (app/main, which holds the executables' entry points, excluded).
function(repform_layer target)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/app/main/")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
endfunction()

# repform_embed_forms(TARGET DIR): compiles every DIR/*.dfm into TARGET as a text resource
# named after the file (forms/KBKFrame.dfm -> "KBKFrame"), registered at start-up with the
# component model's resource table.
function(repform_embed_forms target dir)
  file(GLOB forms CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.dfm")
  set(out "${CMAKE_BINARY_DIR}/generated/FormResources.cpp")
  string(REPLACE ";" "|" form_list "${forms}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DFORMS=${form_list}" -P "${CMAKE_SOURCE_DIR}/cmake/EmbedForms.cmake"
    DEPENDS ${forms} "${CMAKE_SOURCE_DIR}/cmake/EmbedForms.cmake"
    COMMENT "Embedding form resources"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  # The registrations run from a static initialiser; make every consumer pull that object
  # out of the archive.
  target_link_options(${target} INTERFACE "LINKER:--undefined=repform_link_form_resources")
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
