// libFuzzer target for the session protocol: the input is the stdin of a fresh session on the
// process's temporary database. Every non-empty line (anything but "" and a lone "\r") gets
// exactly one answer line, a JSON object {"ok": true, ...} or {"ok": false, "error": ...}, and
// the session never throws.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzHost.h"
#include "app/Session.h"

namespace {

size_t NonEmptyLines(const std::string& text) {
  size_t lines = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines += !(line.empty() || line == "\r");
  return lines;
}

void CheckAnswer(const std::string& answer) {
  const TJson parsed = TJson::parse(answer, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("ok") ||
      !parsed["ok"].is_boolean())
    Finding("an answer is not an answer object: " + answer);
  if (!parsed["ok"].get<bool>() && !(parsed.contains("error") && parsed["error"].is_string()))
    Finding("an error answer has no error message: " + answer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  THostOptions defaults;
  defaults.Db = (ProcessTempDir() / "session.db").string();
  defaults.User = kFuzzUser;
  const std::string input = InputText(data, size);
  std::ostringstream out;
  try {
    TSession session(defaults);
    std::istringstream in(input);
    session.Run(in, out);
  } catch (const Exception& e) {
    Finding("the session raised: " + e.Message());
  }
  size_t answers = 0;
  std::istringstream lines(out.str());
  for (std::string answer; std::getline(lines, answer); ++answers) CheckAnswer(answer);
  if (answers != NonEmptyLines(input))
    Finding(std::to_string(NonEmptyLines(input)) + " lines got " + std::to_string(answers) +
            " answers");
  return 0;
}
