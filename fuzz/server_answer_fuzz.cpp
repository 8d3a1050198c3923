// libFuzzer target for what the host reads from the application server: the input is the answer
// to every request. It goes to ParseResult, the budget data module's classification (whose code
// masks then drive a code group in masked entry), a reference object's look-ups, the divider
// editor's unit names, and the record form, as its preview; the record form's result, which is
// ours, must be XML.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"
#include "host/BudgetCodeValues.h"
#include "platform/vcl/MaskUtils.h"
#include "platform/vcl/ScriptedDialogs.h"

namespace {

const char* const kCodeGroup = R"(<report name="r"><param name="KBK" caption="Коды">
  <editor kind="kbkgroup"><params VALUES="KFSR=0100,KCSR,KVR=244,KD,FSR=1"/></editor></param></report>)";

const char* const kDividers = R"(<report name="r"><param name="UNITS" caption="Единицы">
  <editor kind="divideredit"/></param></report>)";

template <class Step>
void Try(const Step& step) {
  try {
    step();
  } catch (const Exception&) {
  }
}

void Classification(TFuzzClient& session) {
  TBudgetDM budget;
  budget.LoadFromServer(session.client);
  for (const char* ref : {"KFSR", "KCSR", "KVR", "KD", "FINSOURCE"}) {
    const std::string mask = budget.GetCodeMask(ref);
    for (bool saveLiterals : {false, true}) {
      Try([&] {
        const std::string editMask = GetCodeMaskValue(mask, 1, saveLiterals);
        FormatMaskText(editMask, "0102");
      });
    }
  }
  THostEnvironment env;
  env.KbkRefMode = true;
  env.BudgetDM = &budget;
  THostEnvironment* previous = SetHostEnvironment(&env);
  try {
    TFuzzReport report(kCodeGroup, &session.client);
    report.editors.at(0)->GetValue();
  } catch (...) {
    SetHostEnvironment(previous);
    throw;
  }
  SetHostEnvironment(previous);
}

void References(TFuzzClient& session) {
  TServerReferenceObject reference(nullptr, &session.client, "KFSR", "KFSR_ref", "MULTISELECT=1");
  Try([&] {
    reference.LocateKey("ID", Variant("1"));
    reference.GetFieldValue("CAPTION");
  });
  Try([&] { reference.LocateKey("CODE", Variant("0100,0102")); });
  Try([&] { reference.GetRows(""); });
  Try([&] { reference.GetTitle(); });
}

void RecordForm(const std::string& preview) {
  TScriptedDialogs dialogs;
  dialogs.AnswerModalForm([](TForm&) { return true; });
  TRecordFormObject form(nullptr, "GridParams", "PREVIEWMODE=1");
  form.SetFormData(nullptr, kRecordFormPreview, Variant(preview));
  form.ShowModalForm();
  const std::string result = form.GetResultXml();
  try {
    LoadXmlDocument(result, "record form result");
  } catch (const Exception& e) {
    Finding("the record form's result is not XML: " + e.Message() + "\n" + result);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer = InputText(data, size);
  Try([&] { ParseResult(answer); });
  TFuzzClient session;
  session.connection.AnswerAlways(answer);
  Try([&] { Classification(session); });
  Try([&] { References(session); });
  Try([&] { TFuzzReport report(kDividers, &session.client); });
  Try([&] { RecordForm(answer); });
  return 0;
}
