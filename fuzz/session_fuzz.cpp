// libFuzzer target for the session protocol: each line of the input is a request to a fresh
// session on the process's temporary database. The session answers every line with one JSON
// object, {"ok": true, ...} or {"ok": false, "error": ...}, and never throws.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzHost.h"
#include "app/Session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  THostOptions defaults;
  defaults.Db = (ProcessTempDir() / "session.db").string();
  defaults.User = kFuzzUser;
  try {
    TSession session(defaults);
    std::istringstream lines(InputText(data, size));
    for (std::string line; std::getline(lines, line);) {
      const std::string answer = session.HandleLine(line);
      const TJson parsed = TJson::parse(answer, nullptr, false);
      if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("ok") ||
          !parsed["ok"].is_boolean())
        Finding("the answer to " + line + " is not an answer object: " + answer);
      if (!parsed["ok"].get<bool>() && !(parsed.contains("error") && parsed["error"].is_string()))
        Finding("the error answer to " + line + " has no error message: " + answer);
    }
  } catch (const Exception& e) {
    Finding("the session raised: " + e.Message());
  }
  return 0;
}
