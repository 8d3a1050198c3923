// The record form object: a form built from a record-form preview, shown through the dialogs
// provider, answering the edited record.
#include "host/RecordFormObject.h"

#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogs.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// One field of each kind: text, memo, number, code and hidden. The blanks around the memo's
// default and the code's default of 1, shown as the name of that CODE element, matter to the
// checks below.
const char* const kPreview =
    R"(<PREVIEW CAPTION="Мероприятия" FIELD_COUNT="5">)"
    R"(<FIELD NAME="NAME" CAPTION="Наименование" TYPE="0" KIND="text" SIZE="10" READ_ONLY="0" WIDTH="40" DEF_VALUE="Ремонт"/>)"
    R"(<FIELD NAME="NOTE" CAPTION="Примечание" TYPE="0" KIND="memo" SIZE="0" READ_ONLY="1" WIDTH="25" DEF_VALUE=" a "/>)"
    R"(<FIELD NAME="SUMMA" CAPTION="Сумма" TYPE="1" KIND="number" SIZE="15" READ_ONLY="0" WIDTH="25" DEF_VALUE="1500"/>)"
    R"(<FIELD NAME="STATE" CAPTION="Состояние" TYPE="6" KIND="code" SIZE="0" READ_ONLY="0" WIDTH="25" DEF_VALUE="1">)"
    R"(<CODE NAME="Новое" VALUE="0"/><CODE NAME="В работе" VALUE="1"/></FIELD>)"
    R"(<FIELD NAME="CREATED" CAPTION="Дата" TYPE="2" KIND="hidden" SIZE="0" READ_ONLY="0" WIDTH="25" DEF_VALUE="2024-01-01"/>)"
    R"(</PREVIEW>)";

// Gives each test the scripted dialogs that stand in for the user. A test first hands over an
// answer, and ShowModalForm then runs it on the shown form; returning true accepts the form and
// false cancels it.
class FormObjectTest : public ::testing::Test {
 protected:
  TScriptedDialogs dialogs;
};

TEST_F(FormObjectTest, BuildsOneControlPerShownFieldAndAnswersEveryField) {
  TRecordFormObject form(nullptr, "GridParams", "PREVIEWMODE=1");
  form.SetFormData(nullptr, kRecordFormPreview, Variant(kPreview));
  TForm& f = *form.Form();
  EXPECT_EQ(f.Caption(), "Мероприятия");
  EXPECT_EQ(f.FindChild<TLabel>("lblNAME")->Caption(), "Наименование:");
  EXPECT_EQ(f.FindChild<TEdit>("NAME")->MaxLength(), 10);
  EXPECT_TRUE(f.FindChild<TMemo>("NOTE")->ReadOnly());
  EXPECT_EQ(f.FindChild<TComboBox>("STATE")->Text(), "В работе");
  // A hidden field gets no control, but its default still goes into the result.
  EXPECT_EQ(f.FindComponent("CREATED"), nullptr);
  dialogs.AnswerModalForm([](TForm& shown) {
    shown.FindChild<TEdit>("SUMMA")->SetText(" 20 ");
    shown.FindChild<TComboBox>("STATE")->SetItemIndex(0);
    return true;
  });
  EXPECT_EQ(form.ShowModalForm(), 1);
  // Fields come in the preview's order. The number is trimmed while the memo keeps its blanks, and
  // the code field answers the VALUE of the chosen entry, not its name.
  EXPECT_EQ(form.GetResultXml(),
            R"(<RESULT><field name="NAME" value="Ремонт"/><field name="NOTE" value=" a "/>)"
            R"(<field name="SUMMA" value="20"/><field name="STATE" value="0"/>)"
            R"(<field name="CREATED" value="2024-01-01"/></RESULT>)");
}

TEST_F(FormObjectTest, FieldWidthsAreCharactersFromOneToAThousand) {
  // A character counts as 6 pixels, so 40 gives 240. Zero is raised to 1 and 999999999 cut to
  // 1000, giving 6 and 6000. Text that is no number falls back to 25 characters, or 150 pixels.
  for (const auto& [width, pixels] : std::initializer_list<std::pair<const char*, int>>{
           {"40", 240}, {"0", 6}, {"999999999", 6000}, {"x", 150}}) {
    SCOPED_TRACE(width);
    TRecordFormObject form(nullptr, "GridParams", "PREVIEWMODE=1");
    form.SetFormData(
        nullptr, kRecordFormPreview,
        Variant(std::string(R"(<PREVIEW CAPTION="C"><FIELD NAME="N" KIND="text" WIDTH=")") + width +
                R"("/></PREVIEW>)"));
    EXPECT_EQ(form.Form()->FindChild<TEdit>("N")->Width(), pixels);
  }
}

TEST_F(FormObjectTest, ReadOnlyModeCancelAndNumberCheck) {
  // READONLY_MODE=1 outweighs the READ_ONLY="0" of the single fields. The combo box is disabled
  // instead of being made read-only.
  TRecordFormObject readOnly(nullptr, "GridParams", "PREVIEWMODE=1,READONLY_MODE=1");
  readOnly.SetFormData(nullptr, kRecordFormPreview, Variant(kPreview));
  EXPECT_TRUE(readOnly.Form()->FindChild<TEdit>("NAME")->ReadOnly());
  EXPECT_FALSE(readOnly.Form()->FindChild<TComboBox>("STATE")->Enabled());
  dialogs.AnswerModalForm([](TForm&) { return false; });
  EXPECT_EQ(readOnly.ShowModalForm(), 2);

  TRecordFormObject form(nullptr, "GridParams", "PREVIEWMODE=1");
  form.SetFormData(nullptr, kRecordFormPreview, Variant(kPreview));
  dialogs.AnswerModalForm([](TForm& shown) {
    // Typed text is checked when the form is accepted, and the message names the field by its
    // caption.
    shown.FindChild<TEdit>("SUMMA")->SetText("12a");
    return true;
  });
  try {
    form.ShowModalForm();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "record form GridParams: Сумма: '12a' is not an integer");
  }
}

TEST_F(FormObjectTest, RefusesWhatIsNoPreview) {
  // Without form data there is nothing to show. After that come a wrong data type, text that is
  // not well-formed, a wrong root element and a field without attributes; only the malformed text
  // raises the XML error class.
  TRecordFormObject form(nullptr, "GridParams", "");
  EXPECT_THROW(form.ShowModalForm(), Exception);
  EXPECT_THROW(form.SetFormData(nullptr, 3, Variant(kPreview)), Exception);
  EXPECT_THROW(form.SetFormData(nullptr, kRecordFormPreview, Variant("<PREVIEW")), EXmlError);
  EXPECT_THROW(form.SetFormData(nullptr, kRecordFormPreview, Variant("<OK/>")), Exception);
  EXPECT_THROW(
      form.SetFormData(nullptr, kRecordFormPreview, Variant("<PREVIEW><FIELD/></PREVIEW>")),
      Exception);
}

}  // namespace
