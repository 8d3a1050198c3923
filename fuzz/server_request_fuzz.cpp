// libFuzzer target for the application server: the input is the request text, handled by the
// process's server on its temporary database. Execute promises an answer for anything and never
// to throw; every answer is one XML element the host can read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string request = InputText(data, size);
  std::string answer;
  try {
    answer = ProcessServer().Execute(kFuzzUser, request);
  } catch (const Exception& e) {
    Finding("Execute raised: " + e.Message());
  }
  IXMLDOMDocumentPtr document;
  try {
    document = LoadXmlDocument(answer, "answer");
  } catch (const Exception& e) {
    Finding("the answer is not XML: " + e.Message() + "\n" + answer);
  }
  if (!document->documentElement() || document->firstChild() != document->documentElement())
    Finding("the answer does not start with its element: " + answer);
  return 0;
}
