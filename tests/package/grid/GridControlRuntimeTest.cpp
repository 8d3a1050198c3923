// The grid editor end to end: built by the factory from a report description, records added,
// edited, copied and deleted through the tool bar and the record form (answered by the scripted
// dialogs provider), over a real application server on a temporary database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host/ClientObject.h"
#include "host/HostObjectManager.h"
#include "host/NDBGrid.h"
#include "host/NDataSet.h"
#include "host/NDataStore.h"
#include "host/NError.h"
#include "host/RecordFormObject.h"
#include "host/ServerConnection.h"
#include "host/fr_List.h"
#include "package/grid/GridControlRuntime.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ScriptedDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "server/AppServer.h"
#include "support/EditorHarness.h"
#include "support/TempDir.h"

namespace {

// The in-process server behind the client's connection; keeps the requests it was sent.
class TTestConnection : public IServerConnection {
 public:
  explicit TTestConnection(const std::string& dbPath) : fServer(dbPath) {}
  std::string Execute(const std::string& requestXml) override {
    // The request is recorded before the override is looked at, so Requests also holds those that
    // got a canned answer.
    Requests.push_back(requestXml);
    // A set override answers each later request too, until a test resets it; the real server is
    // then not reached.
    if (AnswerOverride) return *AnswerOverride;
    return fServer.Execute("ivanov", requestXml);
  }
  std::vector<std::string> Requests;
  std::optional<std::string> AnswerOverride;

 private:
  TAppServer fServer;
};

// A reference object over the server's get_reference rows. (The host's TServerReferenceObject
// cannot be linked beside the server library yet: both define a TReferenceRow.)
class TTestReferenceObject : public IReferenceObject, public IMultiSelect {
 public:
  TTestReferenceObject(IHostObject* owner, IClientObject* client, std::string refName,
                       std::string instanceName)
      : fOwner(owner),
        fClient(client),
        fRefName(std::move(refName)),
        fName(std::move(instanceName)) {}
  std::string GetObjectName() override { return fName; }
  IHostObject* GetOwnerObject() override { return fOwner; }
  void ReleaseObject(const std::string&, int) override {}
  void SetMultiSelect(bool) override {}
  // Asks the server for the row whose keyFields match the key and keeps the first ROW of the
  // answer for GetFieldValue. A failed search clears the row found before, so values of an earlier
  // key cannot leak into the next one.
  bool LocateKey(const std::string& keyFields, const Variant& key) override {
    IXMLDOMElementPtr request = CreateXmlDocument()->createElement("REPFORM");
    request->setAttribute("action", Variant("get_reference"));
    request->setAttribute("REF_NAME", Variant(fRefName));
    request->setAttribute("KEY_FIELD", Variant(keyFields));
    IXMLDOMElementPtr keyElement = request->ownerDocument()->createElement("KEY");
    keyElement->setAttribute("VALUE", key);
    request->appendChild(keyElement);
    IXMLDOMDocumentPtr answer = ParseResult(ExecXML(*fClient, request->xml()));
    // With no ROW in the answer the cast yields a null pointer, which is what the return value
    // reports.
    fRow = std::dynamic_pointer_cast<IXMLDOMElement>(
        answer->documentElement()->getElementsByTagName("ROW")->item(0));
    return fRow != nullptr;
  }
  Variant GetFieldValue(const std::string& fieldName) override {
    // Null is returned both before any search and after one that found nothing.
    return fRow ? fRow->getAttribute(fieldName) : Variant::Null();
  }

 private:
  // Owner and client are borrowed and must outlive this object.
  IHostObject* fOwner;
  IClientObject* fClient;
  std::string fRefName;
  std::string fName;
  IXMLDOMElementPtr fRow;
};

// One column of each kind the tests need: text, memo, number, reference, coded list and a date,
// which makes no column in the grid. UNIQUE_FIELDS makes NAME the key for the duplicate check. In
// the STATE list each item is caption=code, and an item containing a space is quoted.
const char* const kParam = R"(<param name="EVENTS" caption="Мероприятия">
  <editor kind="grid">
    <params UNIQUE_FIELDS="NAME">
      <REPFIELD FIELD_NAME="NAME" CAPTION="Наименование" FIELD_TYPE="0" MAX_LENGTH="100" CTRL_WIDTH="40"/>
      <REPFIELD FIELD_NAME="NOTE" CAPTION="Примечание" FIELD_TYPE="8"/>
      <REPFIELD FIELD_NAME="SUMMA" CAPTION="Сумма" FIELD_TYPE="1" MAX_LENGTH="15"/>
      <REPFIELD FIELD_NAME="KFSR" CAPTION="КФСР" FIELD_TYPE="5" REF_NAME="KFSR"
                REF_PARAMS="MULTISELECT=1" REF_KEYFIELDS="ID" REF_RESULTFIELD="CAPTION"/>
      <REPFIELD FIELD_NAME="STATE" CAPTION="Состояние" FIELD_TYPE="6">
        <PARAMS>Новое=0,"В работе=1",Готово=2</PARAMS>
      </REPFIELD>
      <REPFIELD FIELD_NAME="CREATED" CAPTION="Дата" FIELD_TYPE="2"/>
    </params>
  </editor>
</param>)";

// The second row leaves out NOTE and KFSR on purpose, to show that absent values stay absent. Key
// 999 in the first row has no reference record and is displayed as the bare key.
const char* const kRows =
    R"(<v><row ID="7" NAME="Ремонт" NOTE="кровля" SUMMA="1500" KFSR="1,6,999" STATE="1"/>)"
    R"(<row ID="8" NAME="Парк" SUMMA="25000" STATE="2"/></v>)";

class GridControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The connection is made before the client, which is given a reference to it. The members are
    // declared in the same order, so the client is destroyed first.
    connection = std::make_unique<TTestConnection>((fDir / "server.db").string());
    client = std::make_unique<TClientObject>("budget_execution", "ivanov", *connection);
    auto owned = std::make_unique<THostObjectManager>();
    // The plain pointer is taken before ownership moves to the client at the end of this method;
    // afterwards it is the tests' only way to the manager.
    manager = owned.get();
    manager->RegisterFormObject("REPFORMPARAMS", RecordFormObjectBuilder());
    // The test's own reference object replaces the host's, while its lookups still go through the
    // client to the real server.
    manager->SetReferenceObjectBuilder([](IHostObject* owner, IClientObject* client,
                                          const std::string& refName,
                                          const std::string& instanceName,
                                          const std::string&) -> std::unique_ptr<IReferenceObject> {
      return std::make_unique<TTestReferenceObject>(owner, client, refName, instanceName);
    });
    client->SetObjectManager(std::move(owned));
  }
  // The harness was built with a pointer to the client, so it is dropped before the members it
  // relies on.
  void TearDown() override { h.reset(); }

  // May be called repeatedly in a test: each call replaces the harness, so pointers from Frame(),
  // Grid() or Xml() taken before it are no longer valid. The change counter is not reset.
  void Build(const std::string& paramXml = kParam) {
    h = std::make_unique<TEditorHarness>(paramXml, client.get());
    h->form.Show();
    // The former procedure is copied into the hook, which counts the change and then passes the
    // message on, so existing handling is kept.
    auto previous = h->form.WindowProc;
    h->form.WindowProc = [this, previous](TMessage& message) {
      if (message.Msg == CM_CHANGED) ++changes;
      previous(message);
    };
  }
  // The frame is named after the parameter, so descriptions passed to Build must keep the name
  // EVENTS for the helpers to find it.
  TframeGridControl* Frame() { return h->Find<TframeGridControl>("EVENTSGridControl"); }
  TNDBGrid* Grid() { return Frame()->fr_List->Grid; }
  IXmlValue* Xml() { return dynamic_cast<IXmlValue*>(h->editor.get()); }
  void Load(const std::string& rows) { Xml()->SetValueXML(LoadXmlElement(rows, "rows")); }
  // Writes into a new element "v", which is why expected values in the tests are wrapped in that
  // tag.
  std::string Value() {
    IXMLDOMElementPtr element = CreateXmlDocument()->createElement("v");
    Xml()->GetValueXML(element);
    return element->xml();
  }
  // Returns the displayed texts, not the stored values. Each cell is followed by a bar, so empty
  // cells stay visible: five empty columns read "|||||".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < Grid()->RowCount(); ++i) {
      std::string text;
      for (const std::string& cell : Grid()->RowTexts(i)) text += cell + "|";
      rows.push_back(text);
    }
    return rows;
  }
  void Click(const char* button) { h->Find<TSpeedButton>(button)->UserClick(); }
  // The next record form: checks nothing, types values into the fields named, then OK or Cancel.
  void AnswerForm(std::map<std::string, std::string> values, bool ok = true,
                  std::map<std::string, std::string>* seen = nullptr) {
    // The answer runs later, when a click opens the form, so the values are captured by copy. Only
    // the pointer seen is kept, and its map must outlive that click.
    dialogs.AnswerModalForm([values, ok, seen](TForm& form) {
      // With seen null the loop ends at once. Otherwise it records the controls' texts before
      // anything is typed, which shows what the form received.
      for (int i = 0; seen && i < form.ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(form.Components(i));
        if (control && !dynamic_cast<TLabel*>(control) && !dynamic_cast<TButton*>(control))
          (*seen)[control->Name()] = control->Text();
      }
      for (const auto& [name, value] : values) {
        // A combo box is answered with the caption of an item, not its code. A caption not in the
        // list gives index -1 and so clears the selection.
        if (auto* combo = dynamic_cast<TComboBox*>(form.FindComponent(name)))
          combo->SetItemIndex(combo->Items().IndexOf(value));
        else
          form.FindChild<TCustomEdit>(name)->SetText(value);
      }
      return ok;
    });
  }

  // Declared first so that it is destroyed last: the server's database lies in this directory.
  // fDir below refers into it and therefore has to follow it.
  TTempDir fTemp{"repform-grid"};
  const std::filesystem::path& fDir = fTemp.Path();
  std::unique_ptr<TTestConnection> connection;
  std::unique_ptr<TClientObject> client;
  THostObjectManager* manager = nullptr;  // owned by client
  // Holds the scripted answers that modal forms and message boxes take; an answer must be queued
  // before the click that needs it.
  TScriptedDialogs dialogs;
  std::unique_ptr<TEditorHarness> h;
  int changes = 0;
};

TEST_F(GridControlTest, ColumnKindsMakeTheirFieldsAndOthersNone) {
  Build(R"(<param name="EVENTS" caption="К"><editor kind="grid"><params>
      <REPFIELD FIELD_NAME="T" CAPTION="Текст" FIELD_TYPE="0" MAX_LENGTH="30" CTRL_WIDTH="41"/>
      <REPFIELD FIELD_NAME="M" FIELD_TYPE="0"/>
      <REPFIELD FIELD_NAME="T8" FIELD_TYPE="8" MAX_LENGTH="5" READ_ONLY="TRUE"/>
      <REPFIELD FIELD_NAME="R" FIELD_TYPE="5" MAX_LENGTH="10" REF_KEYFIELDS="ID" REF_RESULTFIELD="ID"/>
      <REPFIELD FIELD_NAME="N1" FIELD_TYPE="1" MAX_LENGTH="12"/>
      <REPFIELD FIELD_NAME="N3" FIELD_TYPE="$3" CTRL_WIDTH="abc"/>
      <REPFIELD FIELD_NAME="C" FIELD_TYPE="6" CTRL_WIDTH="30"/>
      <REPFIELD FIELD_NAME="ID" CAPTION="Код" FIELD_TYPE="1"/>
      <REPFIELD FIELD_NAME="D2" FIELD_TYPE="2"/><REPFIELD FIELD_NAME="D4" FIELD_TYPE="4"/>
      <REPFIELD FIELD_NAME="D7" FIELD_TYPE="7"/><REPFIELD FIELD_NAME="D9" FIELD_TYPE="9"/>
      <REPFIELD FIELD_NAME="DM" FIELD_TYPE="-2"/><REPFIELD FIELD_NAME="DX" FIELD_TYPE="x"/>
      <REPFIELD FIELD_NAME="DN"/>
    </params></editor></param>)");
  struct Case {
    const char* name;
    const char* fieldClass;
    TNDataType storeType;
    int storeSize;
    TAlignment alignment;
    int displayWidth;
    bool readOnly;
  };
  const auto L = TAlignment::taLeftJustify, R = TAlignment::taRightJustify;
  TNDataSet* cds = Frame()->cds;
  TNDataStore* store = Frame()->DataStore;
  // T asks for a width of 41 and gets 20, whereas C asks for 30 and keeps it. With no usable
  // width, text columns get 12 and numbers 25. Text without MAX_LENGTH becomes a memo of size 0, a
  // reference column stores 2000 whatever its MAX_LENGTH says, and "$3" is read as a hexadecimal
  // type number.
  for (const Case& c : std::initializer_list<Case>{
           {"T", "TWideStringField", TNDataType::dtString, 30, L, 20, false},
           {"M", "TMemoField", TNDataType::dtString, 0, L, 12, false},
           {"T8", "TWideStringField", TNDataType::dtString, 5, L, 12, true},
           {"R", "TWideStringField", TNDataType::dtString, 2000, L, 12, false},
           {"N1", "TBCDField", TNDataType::dtNumber, 12, R, 25, false},
           {"N3", "TBCDField", TNDataType::dtNumber, 0, R, 25, false},
           {"C", "TBCDField", TNDataType::dtNumber, 0, L, 30, false},
       }) {
    SCOPED_TRACE(c.name);
    TField* field = cds->FindField(c.name);
    // The null check has to stop the test, since the lines below dereference the field.
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->ClassName(), c.fieldClass);
    const TNField& stored = store->Fields().Items(store->Fields().GetItemIndex(c.name));
    EXPECT_EQ(stored.DataType(), c.storeType);
    EXPECT_EQ(stored.Size(), c.storeSize);
    EXPECT_TRUE(stored.Utilized());
    EXPECT_EQ(field->Alignment(), c.alignment);
    EXPECT_EQ(field->DisplayWidth(), c.displayWidth);
    EXPECT_EQ(field->ReadOnly(), c.readOnly);
  }
  auto* number = dynamic_cast<TBCDField*>(cds->FindField("N1"));
  EXPECT_EQ(number->DisplayFormat(), ",0");
  EXPECT_EQ(number->EditFormat(), "#");
  EXPECT_EQ(cds->FindField("T")->DisplayLabel(), "Текст");
  // ID is the hidden design-time field; the kinds without a column make no field at all.
  EXPECT_EQ(cds->FindField("ID"), Frame()->cdsID);
  // The description asks for another caption on ID, but the design-time field keeps its own.
  EXPECT_EQ(Frame()->cdsID->DisplayLabel(), "Номер");
  // The seven columns of the table above plus ID.
  EXPECT_EQ(cds->FieldCount(), 8);
  // Besides the kinds without a column, this covers a negative type, a type that is no number and
  // a missing type: each is skipped without an error.
  for (const char* none : {"D2", "D4", "D7", "D9", "DM", "DX", "DN"}) {
    EXPECT_EQ(cds->FindField(none), nullptr) << none;
    EXPECT_EQ(store->Fields().GetItemIndex(none), -1) << none;
  }
  EXPECT_EQ(h->editor->WidthChars, -1);
  EXPECT_EQ(Frame()->Width(), 1000);
  EXPECT_EQ(Frame()->Height(), 400);
  // The frame appends a colon to the parameter's caption.
  EXPECT_EQ(Frame()->lblCaption->Caption(), "К:");
}

TEST_F(GridControlTest, NewRecordComesFromTheRecordFormAndShowsLookedUpNames) {
  Build();
  AnswerForm({{"NAME", "Ремонт"}, {"SUMMA", "1500"}, {"KFSR", "1,6,999"}, {"STATE", "В работе"}});
  Click("btnNew");
  // The stored row holds codes and keys, with STATE as 1 rather than its caption, and no ID,
  // because the record has not come from outside. The empty NOTE is written since the form
  // returned it.
  EXPECT_EQ(Value(),
            R"(<v><row NAME="Ремонт" NOTE="" SUMMA="1500" KFSR="1,6,999" STATE="1"/></v>)");
  // Here the same record is displayed: the amount grouped by thousands, keys 1 and 6 replaced by
  // their names, 999 left as it is because the reference has no such row.
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{
                "Ремонт||1 500|Общегосударственные вопросы, Резервные фонды, 999|В работе|"}));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(manager->ObjectCount(), 0);  // form and reference objects released
  // The request carries every column description, the hidden kind included, with empty defaults.
  IXMLDOMElementPtr request = LoadXmlElement(connection->Requests.front(), "request");
  EXPECT_EQ(VarToStr(request->getAttribute("action")), "get_rep_form_preview");
  IXMLDOMNodeListPtr fields = request->getElementsByTagName("REPFIELD");
  // The date column makes no grid field, yet it is part of the request, as the sixth description.
  ASSERT_EQ(fields->length(), 6);
  auto created = std::dynamic_pointer_cast<IXMLDOMElement>(fields->item(5));
  EXPECT_EQ(VarToStr(created->getAttribute("FIELD_NAME")), "CREATED");
  EXPECT_EQ(VarToStr(created->getAttribute("DEF_VALUE")), "");
  // Only STATE carries a PARAMS list, and it must reach the form so that the combo box can be
  // filled.
  EXPECT_EQ(request->getElementsByTagName("PARAMS")->length(), 1);
}

TEST_F(GridControlTest, EditSendsTheRecordAndOverwritesItKeepingItsId) {
  Build();
  Load(kRows);
  // Rows are counted from zero, so this selects the second record.
  Grid()->UserSelectRow(1);
  std::map<std::string, std::string> seen;
  AnswerForm({{"NAME", "Сквер"}, {"KFSR", "6"}}, true, &seen);
  Click("btnEdit");
  // These texts were read before the answer typed anything, so they prove that the current record,
  // not an empty one, was sent to the form.
  EXPECT_EQ(seen["NAME"], "Парк");
  EXPECT_EQ(seen["SUMMA"], "25000");
  EXPECT_EQ(seen["STATE"], "Готово");
  // Fields not mentioned in the answer keep their values, the other row is untouched, and the
  // edited row now has an empty NOTE, because the form's whole result is written back.
  EXPECT_EQ(Value(),
            R"(<v><row ID="7" NAME="Ремонт" NOTE="кровля" SUMMA="1500" KFSR="1,6,999" STATE="1"/>)"
            R"(<row ID="8" NAME="Сквер" NOTE="" SUMMA="25000" KFSR="6" STATE="2"/></v>)");
  EXPECT_EQ(Rows()[1], "Сквер||25 000|Резервные фонды|Готово|");
  EXPECT_EQ(changes, 1);
}

TEST_F(GridControlTest, CopyAddsTheAcceptedRecordAsANewRowWithoutId) {
  Build();
  Load(kRows);
  std::map<std::string, std::string> seen;
  AnswerForm({{"NAME", "Ремонт 2"}}, true, &seen);
  Click("btnNewCopy");
  // The copy starts from the first record, which is current after loading.
  EXPECT_EQ(seen["NAME"], "Ремонт");
  EXPECT_EQ(seen["KFSR"], "1,6,999");
  IXMLDOMElementPtr value = LoadXmlElement(Value(), "value");
  ASSERT_EQ(value->childNodes()->length(), 3);
  // The new row comes last and has the copied values except for the changed name; the source's ID
  // is not carried over.
  EXPECT_EQ(value->childNodes()->item(2)->xml(),
            R"(<row NAME="Ремонт 2" NOTE="кровля" SUMMA="1500" KFSR="1,6,999" STATE="1"/>)");
  EXPECT_EQ(Grid()->DataSet()->RecNo(), 2);
}

TEST_F(GridControlTest, CancelledFormChangesNothing) {
  Build();
  Load(kRows);
  const std::string before = Value();
  // The false makes the form end as if cancelled, although a name was typed into it first.
  AnswerForm({{"NAME", "Другое"}}, false);
  Click("btnEdit");
  EXPECT_EQ(Value(), before);
  EXPECT_EQ(changes, 0);
  // The record form and its helper objects must be released after a cancel as well as after an OK.
  EXPECT_EQ(manager->ObjectCount(), 0);
}

TEST_F(GridControlTest, DuplicateOfTheUniqueFieldsIsRefused) {
  Build();
  Load(kRows);
  const std::string before = Value();
  for (const char* button : {"btnNew", "btnEdit"}) {
    SCOPED_TRACE(button);
    // Row 0 is selected for both buttons, so the edit case tries to rename the first record to the
    // name of the second.
    Grid()->UserSelectRow(0);
    AnswerForm({{"NAME", "Парк"}});
    try {
      Click(button);
      FAIL() << "no error";
    } catch (const ENError& e) {
      EXPECT_EQ(e.Message(), "Вводимая строка уже присутствует в списке");
      EXPECT_EQ(e.Code(), -1);
    }
    // The duplicate is found only after the form was answered, so the store has to be exactly as
    // before.
    EXPECT_EQ(Value(), before);
    // A count other than zero would mean that the refused change left an update of the store open,
    // which would hold back later notifications.
    EXPECT_EQ(Frame()->DataStore->UpdateCount(), 0);
  }
  EXPECT_EQ(changes, 0);
  // Editing a record without changing its unique field is no duplicate of itself.
  AnswerForm({{"SUMMA", "1"}});
  Click("btnEdit");
  EXPECT_EQ(changes, 1);
}

TEST_F(GridControlTest, EditOfARecordThatWentAwayStillNotifies) {
  Build();
  Load(kRows);
  // The answer acts on the editor while its own record form is open, so the record being edited is
  // gone when the form returns.
  dialogs.AnswerModalForm([this](TForm& form) {
    h->editor->SetValue(Variant(""));  // the records go while the form is open
    form.FindChild<TEdit>("NAME")->SetText("Новое");
    return true;
  });
  changes = 0;
  Click("btnEdit");
  // The result of the form is dropped: it neither revives the old record nor adds a new one.
  EXPECT_EQ(Value(), "<v/>");
  EXPECT_EQ(changes, 2);  // the emptying, then the round trip
}

TEST_F(GridControlTest, DeleteAsksAndRemovesTheCurrentRecord) {
  Build();
  Load(kRows);
  Grid()->UserSelectRow(0);
  // Answering No must keep both rows, and the same click is then repeated with Yes. The single
  // change counted at the end belongs to the second click.
  dialogs.AnswerMessageBox(IDNO);
  Click("btnDelete");
  EXPECT_EQ(Grid()->RowCount(), 2);
  dialogs.AnswerMessageBox(IDYES);
  Click("btnDelete");
  EXPECT_EQ(Value(), R"(<v><row ID="8" NAME="Парк" SUMMA="25000" STATE="2"/></v>)");
  EXPECT_EQ(changes, 1);
}

TEST_F(GridControlTest, AllowedActionsAndReadOnly) {
  struct Case {
    const char* params;
    bool insert, edit, remove;
  };
  // A missing ALLOWED_ACTIONS permits everything, while an empty one permits nothing. The names
  // match in any case, and a space after the comma is accepted.
  for (const Case& c : std::initializer_list<Case>{
           {R"(<params>)", true, true, true},
           {R"(<params ALLOWED_ACTIONS="">)", false, false, false},
           {R"(<params ALLOWED_ACTIONS="EDIT, delete">)", false, true, true},
           {R"(<params ALLOWED_ACTIONS="insert">)", true, false, false},
       }) {
    SCOPED_TRACE(c.params);
    Build(
        std::string(R"(<param name="EVENTS"><editor kind="grid">)") + c.params +
        R"(<REPFIELD FIELD_NAME="NAME" FIELD_TYPE="0" MAX_LENGTH="9"/></params></editor></param>)");
    // With a record present, an empty grid cannot be the reason for a disabled edit or delete
    // action.
    Load(R"(<v><row NAME="a"/></v>)");
    Tfr_List* list = Frame()->fr_List;
    EXPECT_EQ(list->NewAction->Enabled(), c.insert);
    // Copying has no name of its own in the list; it follows the right to insert.
    EXPECT_EQ(list->NewCopyAction->Enabled(), c.insert);
    EXPECT_EQ(list->EditAction->Enabled(), c.edit);
    EXPECT_EQ(list->DeleteAction->Enabled(), c.remove);
  }
  // Read-only: no inserting, copying or deleting; the edit action shows the record read-only.
  Build();
  Load(kRows);
  h->editor->SetReadOnly(true);
  Tfr_List* list = Frame()->fr_List;
  EXPECT_FALSE(list->NewAction->Enabled());
  EXPECT_FALSE(list->NewCopyAction->Enabled());
  EXPECT_FALSE(list->DeleteAction->Enabled());
  bool readOnly = false;
  dialogs.AnswerModalForm([&readOnly](TForm& form) {
    readOnly = form.FindChild<TEdit>("NAME")->ReadOnly();
    // The form is cancelled, because only the state of its edit box matters here.
    return false;
  });
  // The double click opens the record form even though the editor is read-only.
  Grid()->UserDblClick();
  EXPECT_TRUE(readOnly);
}

TEST_F(GridControlTest, ReferenceColumnsLookUpOnceAndCodedColumnsShowTheirNames) {
  // K is looked up by CODE and shows the caption. In P the key field is also the result field, so
  // its keys are shown as they are. TWICE gives two codes the same name, and NONE has no list at
  // all.
  Build(R"(<param name="EVENTS"><editor kind="grid"><params>
      <REPFIELD FIELD_NAME="K" FIELD_TYPE="5" REF_NAME="KFSR" REF_KEYFIELDS="CODE" REF_RESULTFIELD="CAPTION"/>
      <REPFIELD FIELD_NAME="P" FIELD_TYPE="5" REF_NAME="KFSR" REF_KEYFIELDS="ID" REF_RESULTFIELD="ID"/>
      <REPFIELD FIELD_NAME="YN" FIELD_TYPE="6"><PARAMS>Да=1,Нет=0</PARAMS></REPFIELD>
      <REPFIELD FIELD_NAME="TWICE" FIELD_TYPE="6"><PARAMS>Да=1,Да=2</PARAMS></REPFIELD>
      <REPFIELD FIELD_NAME="NONE" FIELD_TYPE="6"/>
    </params></editor></param>)");
  Load(
      R"(<v><row K="0111" P="5" YN="1" TWICE="1" NONE="1"/><row K="0111,9999" P="6,7" YN="0" TWICE="2"/>)"
      R"(<row YN="2"/><row K="" YN=""/></v>)");
  // Codes 1 and 2 of TWICE both show the same name. A code missing from the list, like 2 in YN,
  // and a column without a list give an empty cell, not an error.
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"Резервные фонды|5|Да|Да||",
                                      "Резервные фонды, 9999|6,7|Нет|Да||", "|||||", "|||||"}));
  // The count is taken after the first drawing, which made the lookups; drawing the same rows
  // again must add no request.
  const size_t requests = connection->Requests.size();
  Rows();
  EXPECT_EQ(connection->Requests.size(), requests);  // the display texts are cached
  EXPECT_EQ(manager->ObjectCount(), 0);
}

// A read-only grid only shows its records, and a read-only column cannot be changed by the
// form's answer: the answer is refused, the record stays, no change is announced.
TEST_F(GridControlTest, ReadOnlyFormsAndColumnsKeepTheRecord) {
  struct Case {
    bool readOnlyGrid;
    std::map<std::string, std::string> answer;
    const char* refusal;  // nullptr: accepted without a change
  };
  // The last case changes a writable and a read-only field together: the whole answer is refused,
  // so the note must not be stored either.
  for (const Case& c : std::initializer_list<Case>{
           {true, {{"NAME", "Сквер"}}, "Наименование is read-only"},
           {true, {{"STATE", "Новое"}}, "Состояние is read-only"},
           {true, {}, nullptr},
           {false, {{"NOTE", "новое"}, {"SUMMA", "1"}}, "Сумма is read-only"},
       }) {
    SCOPED_TRACE(c.refusal ? c.refusal : "unchanged");
    std::string param = kParam;
    // The 14 characters replaced are exactly FIELD_TYPE="1", which occurs only in the SUMMA
    // column, so that column alone becomes read-only.
    param.replace(param.find(R"(FIELD_TYPE="1")"), 14, R"(FIELD_TYPE="1" READ_ONLY="1")");
    Build(param);
    Load(kRows);
    h->editor->SetReadOnly(c.readOnlyGrid);
    const std::string before = Value();
    changes = 0;
    AnswerForm(c.answer);
    if (c.refusal) {
      try {
        Grid()->UserDblClick();
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(c.refusal), std::string::npos) << e.Message();
      }
    } else {
      // With nothing typed the form's result equals the record, and that is accepted even in a
      // read-only grid.
      Grid()->UserDblClick();
    }
    EXPECT_EQ(Value(), before);
    EXPECT_EQ(changes, 0);
  }
  // A writable field of the same form is taken.
  AnswerForm({{"NOTE", "новое"}});
  Grid()->UserDblClick();
  EXPECT_NE(Value().find(R"(NOTE="новое")"), std::string::npos) << Value();
  EXPECT_EQ(changes, 1);
}

TEST_F(GridControlTest, ValueTaskAndProfile) {
  Build();
  // An empty grid still writes its element, so the report finds the parameter without rows.
  EXPECT_EQ(h->Task()->xml(), "<task><EVENTS/></task>");
  Load(kRows);
  EXPECT_EQ(h->Task()->xml(),
            std::string("<task><EVENTS>") +
                R"(<row ID="7" NAME="Ремонт" NOTE="кровля" SUMMA="1500" KFSR="1,6,999" STATE="1"/>)"
                R"(<row ID="8" NAME="Парк" SUMMA="25000" STATE="2"/></EVENTS></task>)");
  // Loading and writing back gives the same text, including the attributes that the second row
  // lacks.
  EXPECT_EQ(Value(), kRows);
  IXMLDOMElementPtr profile = h->Profile();
  // Made without Build, so changes in this harness are not counted; only its value matters.
  auto saved = std::make_unique<TEditorHarness>(kParam, client.get());
  saved->LoadProfile(profile);
  // From here on Value() reads the second harness. The first is destroyed, while the profile
  // element is held separately.
  h = std::move(saved);
  EXPECT_EQ(Value(), kRows);
  try {
    h->editor->GetValue();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Not implemented yet.");
  }
}

TEST_F(GridControlTest, SetValueAndSetDefault) {
  Build();
  Load(kRows);
  // Only an empty value clears the grid, as EditOfARecordThatWentAwayStillNotifies shows; other
  // plain values are ignored without an error.
  for (const Variant& ignored : {Variant("x"), Variant(0)}) {
    h->editor->SetValue(ignored);
    EXPECT_EQ(Frame()->DataStore->RecordCount(), 2);
  }
  // A null element is ignored too, unlike an element without rows, which empties the grid further
  // down.
  Xml()->SetValueXML(nullptr);
  EXPECT_EQ(Frame()->DataStore->RecordCount(), 2);
  EXPECT_EQ(changes, 0);
  h->editor->SetDefault();  // no default XML, a null default value: emptied, notified twice
  EXPECT_EQ(Value(), "<v/>");
  EXPECT_EQ(changes, 2);
  Load(kRows);
  Load("<v/>");
  EXPECT_EQ(Value(), "<v/>");

  Build(R"(<param name="EVENTS"><editor kind="grid"><params>
      <REPFIELD FIELD_NAME="NAME" FIELD_TYPE="0"/></params></editor>
      <default-xml><d><row NAME="по умолчанию"/></d></default-xml></param>)");
  // The default rows are there right after building, without a call of SetDefault. They lie
  // directly under a wrapper whose tag differs from the value's.
  EXPECT_EQ(Value(), R"(<v><row NAME="по умолчанию"/></v>)");
}

// Numbers of a column description are range-checked where they are read; the error names the
// parameter, the column and the attribute. Text that is no number still gives the default.
TEST_F(GridControlTest, NumbersOutOfRangeInAColumnAreRefused) {
  struct Case {
    const char* attributes;
    const char* message;
  };
  // Some numbers are beyond 32 bits: 4294967296 is 2 to the power 32 and would wrap to 0, a valid
  // type, if it were cut off before the check.
  for (const Case& c : std::initializer_list<Case>{
           {R"(FIELD_TYPE="1" CTRL_WIDTH="1000000000")",
            "CTRL_WIDTH '1000000000' is out of range (0 to 10000)"},
           {R"(FIELD_TYPE="0" CTRL_WIDTH="-5")", "CTRL_WIDTH '-5' is out of range"},
           {R"(FIELD_TYPE="0" MAX_LENGTH="99999999999")",
            "MAX_LENGTH '99999999999' is out of range"},
           {R"(FIELD_TYPE="3" MAX_LENGTH="-1")", "MAX_LENGTH '-1' is out of range"},
           {R"(FIELD_TYPE="4294967296")", "FIELD_TYPE '4294967296' is out of range"},
       }) {
    SCOPED_TRACE(c.attributes);
    try {
      // The faulty column stands second, after a valid one, so that the position in the message
      // can be checked.
      Build(std::string(R"(<param name="EVENTS"><editor kind="grid"><params>)") +
            R"(<REPFIELD FIELD_NAME="NAME" FIELD_TYPE="0"/><REPFIELD FIELD_NAME="N" )" +
            c.attributes + "/></params></editor></param>");
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      // Searching backwards from position 0 succeeds only if the message starts with this text.
      // The columns are counted from one.
      EXPECT_EQ(e.Message().rfind("parameter EVENTS: REPFIELD 2 (N): ", 0), 0u) << e.Message();
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
  Build(R"(<param name="EVENTS"><editor kind="grid"><params>
    <REPFIELD FIELD_NAME="N" FIELD_TYPE="1" CTRL_WIDTH="wide"/></params></editor></param>)");
  EXPECT_EQ(Frame()->cds->FindField("N")->DisplayWidth(), 25);
}

TEST_F(GridControlTest, BadInputIsAClearErrorAndKeepsTheRecords) {
  // The inner handler checks the text and throws again, so the outer macro still fails if Build
  // raises nothing.
  EXPECT_THROW(
      {
        try {
          Build(R"(<param name="EVENTS"><editor kind="grid"/></param>)");
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), "parameter EVENTS: the description has no params element");
          throw;
        }
      },
      Exception);
  Build();
  Load(kRows);
  const std::string before = Value();
  try {
    // The first row is valid and the second is not, so this also checks that no part of a bad list
    // replaces the old records.
    Load(R"(<v><row NAME="a"/><row NAME="b" SUMMA="12x"/></v>)");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "parameter EVENTS: data store: row 2: field SUMMA: '12x' is not a number");
  }
  // The unique fields are checked on loading as well, not only when a record form is answered.
  EXPECT_THROW(Load(R"(<v><row NAME="a"/><row NAME="a"/></v>)"), ENError);
  EXPECT_EQ(Value(), before);

  // An answer without PREVIEW, a server error, a result that is not XML: nothing changes.
  connection->AnswerOverride = "<OK/>";
  try {
    Click("btnNew");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "parameter EVENTS: the server's answer holds no PREVIEW element");
  }
  connection->AnswerOverride = R"(<ERROR code="2" message="get_rep_form_preview: bad"/>)";
  EXPECT_THROW(Click("btnNew"), ENError);
  // The form below needs a real server answer again.
  connection->AnswerOverride.reset();
  // Returns XML cut off in the middle of a tag, so that only the reading of the form's result can
  // fail.
  struct TBrokenForm : TRecordFormObject {
    using TRecordFormObject::TRecordFormObject;
    std::string GetResultXml() override { return "<RESULT><field name=\"NAME\""; }
  };
  // Registering under the same name replaces the builder from SetUp for the rest of this test.
  manager->RegisterFormObject("REPFORMPARAMS",
                              [](IHostObject* owner, IClientObject*, const std::string& name,
                                 const std::string& options) -> std::unique_ptr<IFormObject> {
                                return std::make_unique<TBrokenForm>(owner, name, options);
                              });
  AnswerForm({});
  try {
    Click("btnNew");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("parameter EVENTS: the record form's result is not XML: line 1"),
              std::string::npos)
        << e.Message();
  }
  EXPECT_EQ(Value(), before);
  EXPECT_EQ(changes, 0);
  // The error paths must release the form objects just as the normal path does.
  EXPECT_EQ(manager->ObjectCount(), 0);
}

TEST_F(GridControlTest, DefValuesStayFromOneEditToTheNext) {
  Build();
  Load(kRows);
  // The first click sends the current record's values as defaults and is cancelled; the second
  // then asks for a new record.
  AnswerForm({}, false);
  Click("btnEdit");
  AnswerForm({}, false);
  Click("btnNew");
  // The last request belongs to btnNew. Its empty DEF_VALUE shows that the values sent for the
  // edit did not carry over.
  IXMLDOMElementPtr request = LoadXmlElement(connection->Requests.back(), "request");
  auto name =
      std::dynamic_pointer_cast<IXMLDOMElement>(request->getElementsByTagName("REPFIELD")->item(0));
  EXPECT_EQ(VarToStr(name->getAttribute("DEF_VALUE")), "");
  // The copies moved into the request; the description itself is untouched.
  EXPECT_TRUE(h->editor->ParamElement->xml().find("DEF_VALUE") == std::string::npos);
}

}  // namespace

namespace {

TEST_F(GridControlTest, SampleReportShowsItsDefaultRows) {
  // The directory macro comes from the build and is joined without a separator, so it has to end
  // with one.
  std::ifstream file(std::string(REPFORM_SAMPLES_DIR) + "grid.xml");
  std::stringstream text;
  text << file.rdbuf();
  IXMLDOMElementPtr report = LoadXmlElement(text.str(), "grid.xml");
  // Only the first parameter of the sample is built. It has to be the grid and be named EVENTS,
  // since Rows() finds the frame by that name.
  Build(report->getElementsByTagName("param")->item(0)->xml());
  // The rows come from the sample's own defaults and are displayed with names looked up on the
  // server, so a change to the sample or to the reference data shows here.
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "Ремонт кровли школы|по предписанию|1 500 000|Общегосударственные вопросы, "
                        "Резервные фонды|В работе|",
                        "Благоустройство парка||250 000|Жилищно-коммунальное хозяйство|Новое|"}));
}

}  // namespace
