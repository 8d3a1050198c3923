// libFuzzer target for the value strings of the editors: the first input byte picks an editor of
// a fixed description and SetValue or SetText, the rest is the value. The editor then gives its
// value and writes task and profile; a fresh editor of the same description that loads the
// profile must give the same value (unless there was none).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"

namespace {

// Each entry describes a report with one parameter, so its editor is always at index 0. An entry's
// position and the length of the table decide what a first input byte means: inserting, removing
// or reordering entries makes saved inputs run against other editors.
const char* const kReports[] = {
    R"(<report name="r"><param name="ORGS" caption="Организации">
         <editor kind="checklist" DEF_VALUE="1,3">
           <params VALUES="1=Министерство финансов,2=Казначейство,3=Налоговая служба,11=Управление делами,без ключа"/>
         </editor></param></report>)",
    R"(<report name="r"><param name="LEVELS" caption="Уровни бюджета" default="-ALL-">
         <editor kind="checklist"><params VALUES="F=федеральный,R=региональный,M=местный">
           <item CAPTION="Федеральный бюджет" CHECKED="1"/><item CAPTION="Региональный бюджет"/>
           <item CAPTION="Местный бюджет"/></params></editor></param></report>)",
    R"(<report name="r"><param name="NOTE" caption="Примечание" width="30" default="01.01.2024">
         <editor kind="edit"/></param></report>)",
    R"(<report name="r"><param name="FIELDS" caption="Поля">
         <editor kind="checklistmoving" DEF_VALUE="KBK,SUM_PLAN">
           <params VALUES="KBK=Код,NAME=Наименование,SUM_PLAN=План,SUM_FACT=Исполнено,_GROUP=1"/>
         </editor></param></report>)",
    R"(<report name="r"><param name="GROUPING" caption="Группировка" default="KVSR,KFSR">
         <editor kind="listmoving">
           <params VALUES="KFSR=Раздел,KCSR=Целевая статья,KVR=Вид расходов,KVSR=Ведомство,_LEVELS=3"/>
         </editor></param></report>)",
    R"(<report name="r"><param name="FONT" caption="Шрифт" default="&quot;NAME=Courier New&quot;,SIZE=9,ITALIC=1">
         <editor kind="fontedit"/></param></report>)",
    R"(<report name="r"><param name="UNITS" caption="Единицы" default="DIVIDE=1000,SCALE=2">
         <editor kind="divideredit"><PARAMS><DIVIDE VALUE="1" CAPTION="рубли"/>
           <DIVIDE VALUE="1000" CAPTION="тысячи рублей"/><SCALE MIN="0" MAX="3"/></PARAMS></editor>
       </param></report>)",
    R"(<report name="r"><param name="FILES" caption="Файлы">
         <editor kind="fileupload" params="MULTISELECT=1"/></param></report>)",
    R"(<report name="r"><param name="KBK" caption="Коды расходов">
         <editor kind="kbkgroup" params=""><params VALUES="KFSR=0100|0200,KCSR,KVR=-244,KESR=2.2.5,FSR=1"/>
         </editor></param></report>)",
};

// Used for the text of a finding only. An array is shown as "..." and never reaches VarToStr.
std::string Show(const Variant& value) {
  return std::string(value.TypeName()) + "(" + (value.IsArray() ? "..." : VarToStr(value)) + ")";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is nothing to pick by, and size - 1 below would wrap around to a
  // huge length.
  if (size == 0) return 0;
  const size_t pick = data[0] % std::size(kReports);
  // The quotient's parity picks the setter, independently of the remainder that picks the editor.
  // With the nine reports above, byte 3 gives 3 % 9 = 3 and 3 / 9 = 0, so FIELDS through SetValue;
  // byte 12 gives the same remainder but 12 / 9 = 1, so FIELDS through SetText.
  const bool asText = (data[0] / std::size(kReports)) % 2 == 1;
  const std::string value = InputText(data + 1, size - 1);
  TFuzzClient session;
  try {
    // Both results are declared outside the block because they must outlive the first report,
    // which is destroyed before the fresh one is built.
    Variant got;
    IXMLDOMElementPtr profile;
    {
      TFuzzReport report(kReports[pick], &session.client);
      TCustomFieldEditor& editor = *report.editors.at(0);
      if (asText) {
        editor.SetText(value);
      } else {
        editor.SetValue(Variant(value));
      }
      // Taken before anything is written, so this is the value the profile has to reproduce. If
      // the editor refuses the input or has no valid value, the exception goes to the outer
      // handler and the run ends without a comparison.
      got = editor.GetValue();
      editor.GetText();
      IXMLDOMDocumentPtr document = CreateXmlDocument();
      IXMLDOMElementPtr task = document->createElement("task");
      document->appendChild(task);
      editor.UpdateXMLTask(task);
      task->xml();
      profile = CreateXmlDocument()->createElement("profile");
      editor.UpdateReportProfileTask(profile);
    }
    // A null value is written as no value, and loading no value keeps what the editor holds.
    if (VarIsNullOrEmpty(got)) return 0;
    // Built from the same description, so it starts with the same defaults, and the input value
    // can reach it only through the profile field.
    TFuzzReport fresh(kReports[pick], &session.client);
    TCustomFieldEditor& editor = *fresh.editors.at(0);
    // The cast gives null both for an empty profile and for a first node that is not an element,
    // so the check below covers both.
    auto field = std::dynamic_pointer_cast<IXMLDOMElement>(profile->firstChild());
    if (!field) Finding(editor.ParamName + ": the profile holds no field: " + profile->xml());
    editor.LoadFromReportProfileTask(field);
    if (!(editor.GetValue() == got))
      Finding(editor.ParamName + ": value " + Show(got) + " came back from the profile " +
              profile->xml() + " as " + Show(editor.GetValue()));
  } catch (const Exception&) {
  }
  return 0;
}
