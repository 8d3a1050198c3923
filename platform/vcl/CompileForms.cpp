// Compiles form resources into a library: writes a C++ source that registers each resource's
// text under its file's base name together with its parsed tree (WriteFormTree), and a function
// named SYMBOL that a linker option names to keep that source in the link. A resource that does
// not parse stops the build with the parser's message. The build runs it (repform_embed_forms).
//   CompileForms OUT.cpp SYMBOL FORM.dfm...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/vcl/FormParser.h"
#include "platform/vcl/FormTree.h"
#include "platform/vcl/GeneratedSource.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) throw Exception("cannot read " + path);
  return text.str();
}

std::string Source(int count, char** forms, const std::string& symbol) {
  std::string out =
      "// Generated from the library's form resources; do not edit.\n"
      "#include <string_view>\n\n"
      "#include \"platform/vcl/FormResources.h\"\n\n"
      "namespace {\n"
      "const bool registered = [] {\n";
  for (int i = 0; i < count; ++i) {
    const std::string text = ReadFile(forms[i]);
    const std::string tree = WriteFormTree(*ParseFormText(text, forms[i]));
    out += "  RegisterFormResource(\"" + std::filesystem::path(forms[i]).stem().string() +
           "\", R\"dfm_text(" + text + ")dfm_text\", std::string_view(" + CppStringLiteral(tree) +
           ", " + std::to_string(tree.size()) + "));\n";
  }
  return out + "  return true;\n}();\n}  // namespace\n\nextern \"C\" int " + symbol +
         "() { return registered ? 1 : 0; }\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: CompileForms OUT.cpp SYMBOL FORM.dfm...\n");
    return 2;
  }
  try {
    const std::string source = Source(argc - 3, argv + 3, argv[2]);
    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    out.close();
    if (!out) throw Exception(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "CompileForms: %s\n", e.what());
    return 1;
  }
  return 0;
}
