// The exception classes' messages, Assert and the unit names it quotes.
#include "platform/rtl/Exceptions.h"

#include <cstring>
#include <utility>

#ifndef REPFORM_SOURCE_DIR
// Builds the messages of failed assertions: Assert turns the caller's file into a unit name and
// throws an exception that keeps text, unit and line apart as well.
#define REPFORM_SOURCE_DIR ""
#endif

Exception::Exception(std::string message) : fMessage(std::move(message)) {}

// The base class is initialised first, so the message is put together before text and unit are
// moved into the fields.
EAssertionFailed::EAssertionFailed(std::string text, std::string unit, int line)
    : Exception(text + " (" + unit + ", line " + std::to_string(line) + ")"),
      fText(std::move(text)),
      fUnit(std::move(unit)),
      fLine(line) {}

void Assert(bool condition, const std::string& text, TSourcePosition where) {
  if (!condition) {
    throw EAssertionFailed(text, UnitNameOf(where.file), where.line);
  }
}

void Abort() {
  throw EAbort();
}

std::string UnitNameOf(const char* sourcePath) {
  std::string unit = sourcePath ? sourcePath : "";
  const char* root = REPFORM_SOURCE_DIR;
  const size_t rootLength = std::strlen(root);
  if (rootLength > 0 && unit.compare(0, rootLength, root) == 0) unit.erase(0, rootLength);
  const size_t dot = unit.rfind('.');
  const size_t slash = unit.rfind('/');
  // Only a dot after the last slash starts an extension: "a/c.cpp" becomes "a/c", while "a.b/c"
  // stays whole.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) unit.erase(dot);
  return unit;
}
