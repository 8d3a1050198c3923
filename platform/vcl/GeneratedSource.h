// What the build's generators (CompileForms, ResModuleImages) write into the C++ sources they
// make.
#pragma once

#include <cstdio>
#include <string>

// Any bytes as a C++ string literal, each byte an octal escape (so none runs into the next).
inline std::string CppStringLiteral(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "\\%03o", c);
    out += octal;
  }
  return out + "\"";
}
