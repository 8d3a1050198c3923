string(REPLACE "|" ";" FORMS "${FORMS}")
# Writes OUT: a C++ file that registers each form resource in FORMS under its file's base name,
# with SYMBOL as the function a linker option names to keep the file in the link.
set(body "// Generated from the library's form resources; do not edit.\n#include \"platform/vcl/FormResources.h\"\n\nnamespace {\nconst bool registered = [] {\n")
foreach(form IN LISTS FORMS)
  get_filename_component(name "${form}" NAME_WE)
  file(READ "${form}" text)
  string(APPEND body "  RegisterFormResource(\"${name}\", R\"dfm_text(${text})dfm_text\");\n")
endforeach()
string(APPEND body "  return true;\n}();\n}  // namespace\n\nextern \"C\" int ${SYMBOL}() { return registered ? 1 : 0; }\n")
file(WRITE "${OUT}" "${body}")
