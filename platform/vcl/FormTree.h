// A parsed form resource as bytes and back. The build parses every form resource and compiles
// its tree into the program this way (CompileForms.cpp), so that a frame is built from its tree
// without its text being read again at every start.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/vcl/FormParser.h"

std::string WriteFormTree(const TFormObject& tree);
// Raises EFormParseError "<source>: compiled form ..." for bytes that WriteFormTree did not write.
std::unique_ptr<TFormObject> ReadFormTree(std::string_view bytes, const std::string& source);
