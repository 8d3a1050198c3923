// libFuzzer target for report profiles: a fixed report with an editor of every kind loads a
// profile parsed from the input (each editor its <field> by name, as the demo host does), then
// gives its values and writes task and profile. A profile an editor wrote must load back to the
// same profile in a fresh form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"

namespace {

// The param names are also the names by which an input's fields are matched to editors. After a
// rename, fields under the old name in saved inputs are silently ignored. Several parameters have
// defaults, so a field left out of the input does not mean an empty editor.
const char* const kReport = R"(<report name="profile_fuzz">
  <param name="NOTE" caption="Примечание" default="текст"><editor kind="edit"/></param>
  <param name="ORGS" caption="Организации">
    <editor kind="checklist" DEF_VALUE="1,3"><params VALUES="1=Первая,2=Вторая,3=Третья,11=Одиннадцатая"/></editor>
  </param>
  <param name="LEVELS" caption="Уровни" default="-ALL-">
    <editor kind="checklist"><params VALUES="F=ф,R=р"><item CAPTION="Федеральный" CHECKED="1"/><item CAPTION="Региональный"/></params></editor>
  </param>
  <param name="FIELDS" caption="Поля">
    <editor kind="checklistmoving" DEF_VALUE="KBK,SUM"><params VALUES="KBK=Код,NAME=Наименование,SUM=Сумма,_GROUP=1"/></editor>
  </param>
  <param name="COLUMNS" caption="Графы">
    <editor kind="checklistmoving"><params><DATE CAPTION="Дата" CHECKED="1"/><NUMBER CAPTION="Номер"/><_HIDDEN CAPTION="служебная"/></params></editor>
  </param>
  <param name="GROUPING" caption="Группировка" default="KVSR,KFSR">
    <editor kind="listmoving"><params VALUES="KFSR=Раздел,KCSR=Статья,KVR=Вид,KVSR=Ведомство,_LEVELS=3"/></editor>
  </param>
  <param name="FONT" caption="Шрифт"><editor kind="fontedit"/>
    <default-xml><FONT FN="Arial" FSIZE="14" FST="1" FCI="8388608"/></default-xml>
  </param>
  <param name="UNITS" caption="Единицы"><editor kind="divideredit"><PARAMS>
    <DIVIDE VALUE="1" CAPTION="рубли"/><DIVIDE VALUE="1000" CAPTION="тысячи рублей"/><SCALE MIN="0" MAX="3"/></PARAMS></editor>
    <default-xml><DIVIDE VALUE="1000" SCALE="1"/></default-xml>
  </param>
  <param name="FILES" caption="Файлы"><editor kind="fileupload" params="MULTISELECT=1"/></param>
  <param name="KBK" caption="Коды"><editor kind="kbkgroup" params="LABELS=TOP"><params VALUES="KFSR=0100|0200,KCSR,KVR=-244,KESR=2.2.5,FSR=1,PURPOSEFULGRANT"/></editor></param>
  <param name="EXP" caption="Расходы"><editor kind="expensefilter"><params VALUES="ALL_EXPENSE"/></editor></param>
  <param name="TAB" caption="Коды по видам"><editor kind="tabkbk" params="DISPLAY_FILTER=1"><params VALUES="SOURCES:KI;INCOME:KD;EXPENSE:ESTIMATE,KFSR"/></editor></param>
  <param name="EVENTS" caption="Мероприятия"><editor kind="grid">
    <params UNIQUE_FIELDS="NAME" ALLOWED_ACTIONS="insert,edit,delete">
      <REPFIELD FIELD_NAME="NAME" CAPTION="Наименование" FIELD_TYPE="0" MAX_LENGTH="100"/>
      <REPFIELD FIELD_NAME="SUMMA" CAPTION="Сумма" FIELD_TYPE="1" MAX_LENGTH="15"/>
      <REPFIELD FIELD_NAME="KFSR" CAPTION="Раздел" FIELD_TYPE="5" REF_NAME="KFSR" REF_PARAMS="MULTISELECT=1"/>
      <REPFIELD FIELD_NAME="STATE" CAPTION="Состояние" FIELD_TYPE="6"><PARAMS>Новое=0,"В работе=1"</PARAMS></REPFIELD>
    </params></editor>
    <default-xml><rows><row NAME="Ремонт" SUMMA="1500" KFSR="1,6" STATE="1"/></rows></default-xml>
  </param>
</report>)";

// Looks at the direct children of the profile only and returns the first match, so a second field
// with the same name is ignored. Returns nullptr when no child matches.
IXMLDOMElementPtr FieldOf(const IXMLDOMElementPtr& profile, const std::string& name) {
  for (IXMLDOMNodePtr node = profile->firstChild(); node; node = node->nextSibling()) {
    auto field = std::dynamic_pointer_cast<IXMLDOMElement>(node);
    // The null test must come first: text and comment nodes fail the cast and have no tag name to
    // ask for.
    if (field && field->tagName() == "field" && VarToStr(field->getAttribute("name")) == name)
      return field;
  }
  return nullptr;
}

// Each editor loads its field; one that refuses its field leaves the others to load theirs.
void Load(TFuzzReport& report, const IXMLDOMElementPtr& profile) {
  // Fields are loaded in the order of the report's editors, whatever their order in the profile.
  // An editor without a field is not called and keeps its defaults.
  for (auto& editor : report.editors) {
    if (IXMLDOMElementPtr field = FieldOf(profile, editor->ParamName)) {
      try {
        editor->LoadFromReportProfileTask(field);
      } catch (const Exception&) {
      }
    }
  }
}

// The profile of every editor, one field each; nullptr when an editor cannot write its own.
IXMLDOMElementPtr Save(TFuzzReport& report) {
  IXMLDOMDocumentPtr document = CreateXmlDocument();
  IXMLDOMElementPtr profile = document->createElement("profile");
  document->appendChild(profile);
  // The task is never attached or returned. It exists so that UpdateXMLTask runs on the loaded
  // state too; only the profile is compared.
  IXMLDOMElementPtr task = document->createElement("task");
  for (auto& editor : report.editors) {
    try {
      // The value is dropped and a refusal ignored: an editor whose current value is invalid must
      // still get the chance to write its profile below.
      editor->GetValue();
    } catch (const Exception&) {
    }
    try {
      editor->UpdateXMLTask(task);
      editor->UpdateReportProfileTask(profile);
    } catch (const Exception&) {
      // A partial profile is not returned, because the fields missing from it would look like a
      // difference in the comparison.
      return nullptr;
    }
  }
  return profile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IXMLDOMElementPtr input;
  try {
    // Parsed before the client and the report are created, so input that is not XML costs no form.
    input = LoadXmlElement(InputText(data, size), "profile");
  } catch (const Exception&) {
    return 0;
  }
  TFuzzClient session;
  try {
    std::string written;
    {
      // The first form turns arbitrary input into a profile the editors wrote themselves. The
      // input is not compared with anything, since it may hold fields and attributes that no
      // editor keeps. For example, a field named "OTHER" is never loaded and so is absent from the
      // written text.
      TFuzzReport report(kReport, &session.client);
      Load(report, input);
      IXMLDOMElementPtr profile = Save(report);
      // An editor that cannot write after loading arbitrary input is accepted here; there is then
      // no written profile to test.
      if (!profile) return 0;
      // Kept as text because the report and the profile element end with this block. Parsing it
      // again below also puts the serialised form through the loader.
      written = profile->xml();
    }
    TFuzzReport fresh(kReport, &session.client);
    Load(fresh, LoadXmlElement(written, "written profile"));
    IXMLDOMElementPtr again = Save(fresh);
    // The null test guards the xml() call. Here a refusal counts as a finding, unlike after the
    // first load, because this form was given only what the editors had written. The texts must
    // match exactly, including the order of fields and attributes.
    if (!again || again->xml() != written)
      Finding("a written profile does not load back:\n  written " + written + "\n  then    " +
              (again ? again->xml() : std::string("(refused)")));
  } catch (const Exception&) {
  }
  return 0;
}
