// The "divideredit" editor through the factory, with the real application server on a
// temporary database: the unit list, both value forms, renaming and restoring unit names.
#include "package/divider/DividerEditRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>

#include "host/ClientObject.h"
#include "host/NError.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ScriptedDialogs.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "server/AppServer.h"
#include "support/EditorHarness.h"
#include "support/TempDir.h"

namespace {

// The server behind one user's connection; keeps the requests it was sent.
class TUserConnection : public IServerConnection {
 public:
  TUserConnection(TAppServer& server, std::string user) : fServer(server), fUser(std::move(user)) {}
  // The request is recorded before the reply is chosen, so Requests also holds those answered by
  // AnswerOverride. While an override is set, the server does not see the request and stores
  // nothing.
  std::string Execute(const std::string& requestXml) override {
    Requests.push_back(requestXml);
    if (AnswerOverride) return *AnswerOverride;
    return fServer.Execute(fUser, requestXml);
  }
  std::vector<std::string> Requests;
  std::optional<std::string> AnswerOverride;

 private:
  // Held by reference, so the server has to outlive the connection; tests let their sessions go
  // before TearDown drops the server.
  TAppServer& fServer;
  std::string fUser;
};

// The content is inserted as markup, so a test can pass a whole PARAMS element or nothing.
std::string Param(const std::string& editorContent) {
  return R"(<param name="UNITS" caption="Единицы"><editor kind="divideredit">)" + editorContent +
         "</editor></param>";
}

// Fixture with one server per test on a database in a temporary directory. Sessions opened in the
// same test share that server, which is how a test sees whether a renamed unit was stored and for
// whom.
class DividerEditTest : public ::testing::Test {
 protected:
  void SetUp() override { fServer = std::make_unique<TAppServer>((fDir / "server.db").string()); }
  // The server is dropped here, before the members are destroyed, so its database is no longer in
  // use when the temporary directory goes.
  void TearDown() override { fServer.reset(); }

  // An editor built for user on report form report.
  struct TSession {
    // The members are built in the order of their declaration, and that order matters: the client
    // works through the connection, and the harness takes the client's address.
    TSession(TAppServer& server, const std::string& user, const std::string& report,
             const std::string& param)
        : connection(server, user), client(report, user, connection), h(param, &client) {
      h.form.Show();
    }
    TUserConnection connection;
    TClientObject client;
    TEditorHarness h;
    TfrmDividerEdit* Frame() { return h.Find<TfrmDividerEdit>("UNITS_DividerEdit"); }
    TComboBox* Combo() { return Frame()->cmbDivider; }
    std::vector<std::string> Names() { return Combo()->Items().ToVector(); }
    // Reads the divisors by list position, so they can be compared side by side with Names.
    std::vector<int> Divisors() {
      std::vector<int> divisors;
      for (int i = 0; i < Combo()->Items().Count(); ++i)
        divisors.push_back(Frame()->ItemDivisor(i));
      return divisors;
    }
    // The editor offers its XML value through a second interface. The cast to a reference throws
    // if the editor lacks it, instead of leaving a null pointer.
    IXmlValue& Xml() { return dynamic_cast<IXmlValue&>(*h.editor); }
    std::string ValueXml() {
      // The editor writes its value into an empty holder element, so the results below are wrapped
      // in "v".
      IXMLDOMElementPtr holder = CreateXmlDocument()->createElement("v");
      Xml().GetValueXML(holder);
      return holder->xml();
    }
  };

  // A new session asks the server afresh, so opening one after a change shows what was kept and
  // not what the earlier frame remembers.
  std::unique_ptr<TSession> Open(const std::string& param = Param(""),
                                 const std::string& user = "ivanov",
                                 const std::string& report = "budget_execution") {
    return std::make_unique<TSession>(*fServer, user, report, param);
  }

  // The directory is declared before fDir, which refers to its path, and before the server that
  // works in it.
  TTempDir fTemp{"repform-divider"};
  const std::filesystem::path& fDir = fTemp.Path();
  std::unique_ptr<TAppServer> fServer;
};

const std::vector<std::string> kBuiltInNames = {"руб.", "тыс. руб.", "млн. руб."};
const std::vector<int> kBuiltInDivisors = {1, 1000, 1000000};

TEST_F(DividerEditTest, OffersTheBuiltInUnitsWhenTheDescriptionListsNone) {
  // A missing PARAMS element and an empty one must both lead to the built-in units.
  for (const char* content : {"", "<PARAMS/>"}) {
    SCOPED_TRACE(content);
    auto s = Open(Param(content));
    EXPECT_EQ(s->Names(), kBuiltInNames);
    EXPECT_EQ(s->Divisors(), kBuiltInDivisors);
    // Nothing is selected until a value is set, and a frame without a selection has a null value.
    EXPECT_EQ(s->Combo()->ItemIndex(), -1);
    EXPECT_TRUE(s->Combo()->Enabled());
    EXPECT_EQ(s->Frame()->edtScale->MinValue(), 0);
    EXPECT_EQ(s->Frame()->edtScale->MaxValue(), 5);
    EXPECT_EQ(s->Frame()->lblCaption->Caption(), "Единицы:");
    EXPECT_TRUE(s->h.editor->GetValue().IsNull());
    EXPECT_EQ(s->Frame()->Params()->childNodes()->length(), 3);
  }
}

TEST_F(DividerEditTest, TakesTheDescriptionsUnitsAndScaleRange) {
  // The unknown NOTE between the units is skipped and shifts neither names nor divisors. The lower
  // limit of 1 replaces the usual 0.
  auto s = Open(Param(R"(<PARAMS><DIVIDE VALUE="1" CAPTION="рублей"/><NOTE/>
      <DIVIDE VALUE="1000" CAPTION="тысяч"/><SCALE MIN="1" MAX="3"/></PARAMS>)"));
  EXPECT_EQ(s->Names(), (std::vector<std::string>{"рублей", "тысяч"}));
  EXPECT_EQ(s->Divisors(), (std::vector<int>{1, 1000}));
  EXPECT_EQ(s->Frame()->edtScale->MinValue(), 1);
  EXPECT_EQ(s->Frame()->edtScale->MaxValue(), 3);

  // A SCALE alone already makes the description count as given, so the list stays empty and the
  // built-in units do not step in.
  auto scaleOnly = Open(Param(R"(<PARAMS><SCALE MAX="2"/></PARAMS>)"));
  EXPECT_TRUE(scaleOnly->Names().empty());
  EXPECT_EQ(scaleOnly->Frame()->edtScale->MaxValue(), 2);
}

TEST_F(DividerEditTest, MalformedUnitListsRaiseNamingThePlace) {
  struct Case {
    const char* params;
    const char* message;
  };
  // The number in a message counts from one, so the faulty second DIVIDE is "DIVIDE 2". 4294967296
  // is 2 to the power 32 and would become 0 if cut to 32 bits, so it has to be refused as out of
  // range. A divisor of 0 is refused as well.
  for (const Case& c : std::initializer_list<Case>{
           {R"(<PARAMS><DIVIDE CAPTION="x"/></PARAMS>)", "PARAMS: DIVIDE 1: no VALUE"},
           {R"(<PARAMS><DIVIDE VALUE="1"/><DIVIDE VALUE="1e3"/></PARAMS>)",
            "PARAMS: DIVIDE 2: VALUE '1e3' is not a valid integer value"},
           {R"(<PARAMS><SCALE MIN="4" MAX="2"/></PARAMS>)", "is not a range of decimal places"},
           {R"(<PARAMS><DIVIDE VALUE="0"/></PARAMS>)",
            "PARAMS: DIVIDE 1: VALUE '0' is out of range (1 to 2147483647)"},
           {R"(<PARAMS><DIVIDE VALUE="4294967296"/></PARAMS>)",
            "VALUE '4294967296' is out of range"},
           {R"(<PARAMS><SCALE MAX="1000000000"/></PARAMS>)",
            "PARAMS: SCALE 1: MAX '1000000000' is out of range (0 to 20)"},
           {R"(<PARAMS><SCALE MIN="-1"/></PARAMS>)", "MIN '-1' is out of range"},
           {R"(<PARAMS><!-- units --></PARAMS>)", "PARAMS: child 1 is #comment, not an element"},
       }) {
    SCOPED_TRACE(c.params);
    try {
      Open(Param(c.params));
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
}

TEST_F(DividerEditTest, PlainValueSelectsAndClampsAndReadsBack) {
  auto s = Open();
  struct Case {
    const char* value;
    const char* read;
  };
  // One editor takes the values in turn, so each result also shows that nothing is left over: the
  // empty text gives the first unit and 2 places although the case before it set 0. SCALE=9 is
  // held to 5 and SCALE=-3 to 0, and an unreadable divisor counts as 1. Names in lower case and a
  // blank as separator are accepted.
  for (const Case& c : std::initializer_list<Case>{
           {"DIVIDE=1000,SCALE=2", "DIVIDE=1000,CAPTION=тыс. руб.,SCALE=2"},
           {"divide=1000000 scale=0", "DIVIDE=1000000,CAPTION=млн. руб.,SCALE=0"},
           {"SCALE=9", "DIVIDE=1,CAPTION=руб.,SCALE=5"},
           {"DIVIDE=x,SCALE=-3", "DIVIDE=1,CAPTION=руб.,SCALE=0"},
           {"", "DIVIDE=1,CAPTION=руб.,SCALE=2"},
           {"DIVIDE=7,SCALE=3", nullptr},
       }) {
    SCOPED_TRACE(c.value);
    s->h.editor->SetValue(Variant(c.value));
    const Variant value = s->h.editor->GetValue();
    if (c.read) {
      EXPECT_EQ(value, Variant(c.read));
    } else {
      // A divisor of 7 is well formed but not offered, so the selection is cleared. The plain
      // value is then null and the XML form an empty DIVIDE.
      EXPECT_TRUE(value.IsNull());
      EXPECT_EQ(s->ValueXml(), "<v><DIVIDE/></v>");
    }
  }
  EXPECT_THROW(s->h.editor->SetValue(Variant::Null()), EVariantTypeCastError);
}

// The XML form is more careful with what is there than the plain form. A unit that is not offered,
// or a scale beyond the range, leaves the current setting, so VALUE 7 with SCALE 9 still reads
// 1000 and 3.
TEST_F(DividerEditTest, XmlValueNeverClearsTheSelectionNorClamps) {
  auto s = Open();
  s->Xml().SetValueXML(LoadXmlElement(R"(<DIVIDE VALUE="1000" SCALE="3"/>)", "t"));
  EXPECT_EQ(s->ValueXml(), R"(<v><DIVIDE VALUE="1000" CAPTION="тыс. руб." SCALE="3"/></v>)");
  // The DIVIDE element may be passed itself or inside a parent such as field; both are tried here.
  s->Xml().SetValueXML(LoadXmlElement(R"(<field><DIVIDE VALUE="7" SCALE="9"/></field>)", "t"));
  EXPECT_EQ(s->ValueXml(), R"(<v><DIVIDE VALUE="1000" CAPTION="тыс. руб." SCALE="3"/></v>)");
  // Without a VALUE the unit stays at 1000 and the scale alone changes to 0. A VALUE that is no
  // number raises, unlike the plain form, which falls back.
  s->Xml().SetValueXML(LoadXmlElement(R"(<DIVIDE SCALE="0"/>)", "t"));
  EXPECT_EQ(s->h.editor->GetValue(), Variant("DIVIDE=1000,CAPTION=тыс. руб.,SCALE=0"));
  EXPECT_THROW(s->Xml().SetValueXML(LoadXmlElement(R"(<DIVIDE VALUE="abc"/>)", "t")),
               EConvertError);
}

TEST_F(DividerEditTest, TaskAndProfileCarryTheDivideElement) {
  auto s = Open(R"(<param name="UNITS" caption="Единицы" default="DIVIDE=1000000,SCALE=1">
                     <editor kind="divideredit"/></param>)");
  EXPECT_EQ(
      s->h.Task()->xml(),
      R"(<task><UNITS><DIVIDE VALUE="1000000" CAPTION="млн. руб." SCALE="1"/></UNITS></task>)");
  IXMLDOMElementPtr profile = s->h.Profile();
  // The second editor has no default, so the value it reads can have come from the profile alone.
  auto other = Open();
  other->h.LoadProfile(profile);
  EXPECT_EQ(other->h.editor->GetValue(), Variant("DIVIDE=1000000,CAPTION=млн. руб.,SCALE=1"));
}

// A new name is kept for one user and one report form. The first session is closed at the end of
// the inner block, so the later ones have to get the name from the server.
TEST_F(DividerEditTest, RenamedUnitReachesTheSameUsersNextFormOfTheSameReportOnly) {
  {
    auto s = Open();
    s->h.editor->SetValue(Variant("DIVIDE=1000"));
    TScriptedDialogs dialogs;
    dialogs.AnswerInputQuery("тысяч рублей");
    s->Frame()->sbEditSave->UserClick();
    EXPECT_EQ(dialogs.Log(), std::vector<std::string>{
                                 "input: Единица измерения: Редактирование наименования единицы "
                                 "измерения (50 символов)"});
    EXPECT_EQ(s->h.editor->GetValue(), Variant("DIVIDE=1000,CAPTION=тысяч рублей,SCALE=2"));
    // A saved name for a divisor the report does not offer is ignored.
    s->Frame()->SaveDividerName(7, "семь");
  }
  EXPECT_EQ(Open()->Names(), (std::vector<std::string>{"руб.", "тысяч рублей", "млн. руб."}));
  EXPECT_EQ(Open(Param(""), "petrov")->Names(), kBuiltInNames);
  EXPECT_EQ(Open(Param(""), "ivanov", "other_report")->Names(), kBuiltInNames);
}

TEST_F(DividerEditTest, RenameKeepsFiftyCharactersAndCancelSendsNothing) {
  auto s = Open();
  s->h.editor->SetValue(Variant("DIVIDE=1"));
  std::string longName;
  // Fifty two-byte letters are followed by ten one-byte ones, so a cut by bytes would keep 25
  // letters and a cut by characters keeps all fifty.
  for (int i = 0; i < 60; ++i) longName += i < 50 ? "ж" : "x";
  TScriptedDialogs dialogs;
  // The answers are used in the order queued: a cancel, an empty name, then the long name. The
  // first two clicks must send no request, which the count taken before them shows.
  dialogs.AnswerInputQuery(std::nullopt);
  dialogs.AnswerInputQuery("");
  dialogs.AnswerInputQuery(longName);
  const size_t before = s->connection.Requests.size();
  s->Frame()->sbEditSave->UserClick();
  s->Frame()->sbEditSave->UserClick();
  EXPECT_EQ(s->connection.Requests.size(), before);
  EXPECT_EQ(s->Names()[0], "руб.");
  s->Frame()->sbEditSave->UserClick();
  const std::string fifty = longName.substr(0, 100);  // 50 two-byte letters
  EXPECT_EQ(s->Names()[0], fifty);
  // Replacing the text of a list line must not lose the selection.
  EXPECT_EQ(s->Combo()->ItemIndex(), 0);
  EXPECT_EQ(Open()->Names()[0], fifty);
}

TEST_F(DividerEditTest, NamesWithMarkupCharactersReachTheServerIntact) {
  // The name holds quotes, an ampersand and a tag for the XML, and ",SCALE=0" for the plain value,
  // where a simple reading would take it for the number of decimal places.
  const std::string name = R"(a "b" & <c>,SCALE=0)";
  auto s = Open();
  s->h.editor->SetValue(Variant("DIVIDE=1000,SCALE=4"));
  TScriptedDialogs dialogs;
  dialogs.AnswerInputQuery(name);
  s->Frame()->sbEditSave->UserClick();
  // The request is parsed again instead of compared as text, so the test asks for the right name
  // and not for a certain way of escaping it.
  IXMLDOMElementPtr request = LoadXmlElement(s->connection.Requests.back(), "request");
  EXPECT_EQ(request->getAttribute("action"), Variant("set_user_dividers"));
  EXPECT_EQ(request->getAttribute("REPFORM_NAME"), Variant("budget_execution"));
  EXPECT_EQ(request->getAttribute("DIVIDE"), Variant("1000"));
  EXPECT_EQ(request->getAttribute("DIVIDE_CAPTION"), Variant(name));
  EXPECT_EQ(Open()->Names()[1], name);

  // The plain value reads back the same unit and decimal places despite the name.
  const Variant value = s->h.editor->GetValue();
  // Another unit and scale are set first, so that setting the saved value has to bring back both.
  // The scale must return as 4, not as the 0 written inside the name.
  s->h.editor->SetValue(Variant("DIVIDE=1,SCALE=1"));
  s->h.editor->SetValue(value);
  EXPECT_EQ(s->h.editor->GetValue(), value);
  EXPECT_EQ(s->Frame()->edtScale->Value(), 4);
}

// Restoring sends an empty DIVIDE_CAPTION, and the name falls back to the one in the report's
// description, here "тыс." and not the built-in "тыс. руб.".
TEST_F(DividerEditTest, RestoringTheDefaultNameRemovesTheUsersName) {
  auto s = Open(Param(R"(<PARAMS><DIVIDE VALUE="1000" CAPTION="тыс."/></PARAMS>)"));
  s->h.editor->SetValue(Variant("DIVIDE=1000"));
  TScriptedDialogs dialogs;
  dialogs.AnswerInputQuery("тысячи");
  s->Frame()->sbEditSave->UserClick();
  s->Frame()->sbDefValue->UserClick();
  EXPECT_EQ(s->Names(), std::vector<std::string>{"тыс."});
  EXPECT_EQ(s->Combo()->ItemIndex(), 0);
  EXPECT_EQ(LoadXmlElement(s->connection.Requests.back(), "r")->getAttribute("DIVIDE_CAPTION"),
            Variant(""));
  EXPECT_EQ(Open(Param(R"(<PARAMS><DIVIDE VALUE="1000" CAPTION="тыс."/></PARAMS>)"))->Names(),
            std::vector<std::string>{"тыс."});
}

TEST_F(DividerEditTest, ActionsNeedASelectionAndReadOnlyDisablesTheFrame) {
  auto s = Open();
  // The enabled state of the actions is worked out during an update, so the test asks for one
  // after each change before it looks.
  s->Frame()->actList->UpdateActions();
  EXPECT_FALSE(s->Frame()->actEdit->Enabled());
  EXPECT_FALSE(s->Frame()->actDefValue->Enabled());
  s->h.editor->SetValue(Variant("DIVIDE=1"));
  s->Frame()->actList->UpdateActions();
  EXPECT_TRUE(s->Frame()->actEdit->Enabled());
  EXPECT_TRUE(s->Frame()->actDefValue->Enabled());

  s->h.editor->SetReadOnly(true);
  EXPECT_FALSE(s->Frame()->Enabled());
  EXPECT_EQ(s->Combo()->Color(), clBtnFace);
  EXPECT_EQ(s->Frame()->edtScale->Color(), clBtnFace);
  // With the frame disabled, the button cannot be clicked by a user, and the scripted click
  // reports this by raising.
  EXPECT_THROW(s->Frame()->sbEditSave->UserClick(), EInvalidOperation);
  s->h.editor->SetReadOnly(false);
  EXPECT_TRUE(s->Frame()->Enabled());
  EXPECT_EQ(s->Combo()->Color(), clWindow);
}

TEST_F(DividerEditTest, ServerFailuresRaiseAndLeaveTheListUsable) {
  auto s = Open();
  // UpdateEditorSettings asks the server for the user's names again, so a canned reply is enough
  // to bring about each failure. An ERROR reply becomes an ENError with the same code, and the
  // combo box must be enabled with its units in place afterwards.
  s->connection.AnswerOverride = R"(<ERROR code="5" message="database is locked"/>)";
  try {
    s->h.editor->UpdateEditorSettings();
    ADD_FAILURE() << "no error";
  } catch (const ENError& e) {
    EXPECT_EQ(e.Code(), 5);
  }
  EXPECT_TRUE(s->Combo()->Enabled());
  EXPECT_EQ(s->Names(), kBuiltInNames);

  // Here the reply's first node is a processing instruction and not an element, which ends in a
  // failed cast. The next reply is well formed, but its divisor "k" is no number.
  s->connection.AnswerOverride = R"(<?pi x?><DIVIDERS/>)";
  EXPECT_THROW(s->h.editor->UpdateEditorSettings(), EIntfCastError);
  s->connection.AnswerOverride = R"(<DIVIDERS><DIVIDE VALUE="k" CAPTION="x"/></DIVIDERS>)";
  EXPECT_THROW(s->h.editor->UpdateEditorSettings(), EConvertError);
  // From here on the real server answers again, which the repeated set-up and the first rename
  // need.
  s->connection.AnswerOverride.reset();

  // A repeated set-up rebuilds the list and keeps the selection.
  s->h.editor->SetValue(Variant("DIVIDE=1000"));
  s->h.editor->UpdateEditorSettings();
  EXPECT_EQ(s->Names(), kBuiltInNames);
  EXPECT_EQ(s->Combo()->ItemIndex(), 1);

  // A name the server refuses to keep changes neither the list nor the value, whether renamed
  // or restored.
  s->h.editor->SetValue(Variant("DIVIDE=1"));
  TScriptedDialogs dialogs;
  dialogs.AnswerInputQuery("рубли");
  s->Frame()->sbEditSave->UserClick();
  // The value is taken after a rename that succeeded, so the two refused calls are measured
  // against "рубли" and not against the built-in name. The list may change only once the server
  // has accepted the name.
  const Variant renamed = s->h.editor->GetValue();
  s->connection.AnswerOverride = R"(<ERROR code="2" message="set_user_dividers: bad"/>)";
  dialogs.AnswerInputQuery("новое");
  EXPECT_THROW(s->Frame()->sbEditSave->UserClick(), ENError);
  EXPECT_THROW(s->Frame()->sbDefValue->UserClick(), ENError);
  EXPECT_EQ(s->h.editor->GetValue(), renamed);
  EXPECT_EQ(s->Combo()->Items()[0], "рубли");
}

}  // namespace
