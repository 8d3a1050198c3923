// libFuzzer target for report descriptions: the input is a <report> whose parameters are built
// through the package's factory as the demo host builds them, against the process's server;
// then every editor gives its value and writes task and profile.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = InputText(data, size);
  TFuzzClient session;
  try {
    TFuzzReport report(text, &session.client);
    IXMLDOMDocumentPtr document = CreateXmlDocument();
    IXMLDOMElementPtr task = document->createElement("task");
    IXMLDOMElementPtr profile = document->createElement("profile");
    for (auto& editor : report.editors) {
      try {
        editor->GetValue();
      } catch (const Exception&) {
      }
      editor->UpdateXMLTask(task);
      editor->UpdateReportProfileTask(profile);
    }
    task->xml();
    profile->xml();
  } catch (const Exception&) {
  }
  return 0;
}
