// The exception classes every layer raises and the host turns into the user's message:
// the general exception, assertion failures with their source unit and line, the silent abort,
// conversion, variant type-cast and interface-cast errors, and the list errors of the containers.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message);
  const std::string& Message() const { return fMessage; }
  const char* what() const noexcept override { return fMessage.c_str(); }
  // For a caller that adds where the error happened and raises the same exception again
  // (`throw;`), so that its class and data (EAbort, ENError's code) stay what they were.
  void SetMessage(std::string message) { fMessage = std::move(message); }

 private:
  std::string fMessage;
};

// Raised by Assert. Message() is "text (unit, line N)"; Text(), Unit() and Line() give the parts.
// The unit is the source file's path below the project root without its extension,
// for example "client/RuntimeDesign/CheckListRunTime".
class EAssertionFailed : public Exception {
 public:
  EAssertionFailed(std::string text, std::string unit, int line);
  const std::string& Text() const { return fText; }
  const std::string& Unit() const { return fUnit; }
  int Line() const { return fLine; }

 private:
  std::string fText;
  std::string fUnit;
  int fLine;
};

// The silent exception: ends an operation without a message to the user.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

class EConvertError : public Exception {
  using Exception::Exception;
};

class EVariantTypeCastError : public Exception {
  using Exception::Exception;
};

class EIntfCastError : public Exception {
  using Exception::Exception;
};

// Raised by TObjectList on a bad index.
class EListError : public Exception {
  using Exception::Exception;
};

// Raised by string lists: bad index, duplicates refused, edits that a sorted list forbids.
class EStringListError : public Exception {
  using Exception::Exception;
};

// A position in the source: the caller's file and line when taken as a default argument.
// (Built on the compiler's builtins, which every compiler the project meets supports.)
struct TSourcePosition {
  const char* file;
  int line;
  static constexpr TSourcePosition Here(const char* file = __builtin_FILE(),
                                        int line = __builtin_LINE()) {
    return {file, line};
  }
  // The caller's line in a unit named explicitly, for units whose messages keep the unit name
  // they have always quoted wherever the unit's file lives.
  static constexpr TSourcePosition InUnit(const char* unit, int line = __builtin_LINE()) {
    return {unit, line};
  }
};

// Throws EAssertionFailed with the caller's unit and line when condition is false.
void Assert(bool condition, const std::string& text,
            TSourcePosition where = TSourcePosition::Here());

// Throws EAbort.
[[noreturn]] void Abort();

// The unit name of a source path: relative to the project root, extension dropped.
std::string UnitNameOf(const char* sourcePath);
