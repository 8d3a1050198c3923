// Dialogs through the installed provider, and the scripted provider itself.
#include <gtest/gtest.h>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ScriptedDialogs.h"

namespace {

// Runs the dialogs against a provider that answers from a queue, and once against no provider at
// all. Constructing a TScriptedDialogs is enough for the dialogs that follow to use it. A test
// queues its answers first, then opens dialogs, and each dialog takes the next answer if it is of
// the matching kind. The script also keeps a log of what was asked, which is how titles and
// prompts are checked.
TEST(Dialogs, WithoutAProviderEveryDialogRaisesNamingItself) {
  // Set explicitly so that the outcome does not depend on a provider installed earlier.
  SetDialogsProvider(nullptr);
  TOpenDialog open(nullptr);
  TFontDialog font(nullptr);
  std::string value;
  try {
    open.Execute();
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "open dialog: no dialogs provider is installed");
  }
  EXPECT_THROW(font.Execute(), EInvalidOperation);
  EXPECT_THROW(InputQuery("c", "p", value), EInvalidOperation);
  EXPECT_THROW(MessageBox("t", "c", MB_OK), EInvalidOperation);
  EXPECT_THROW(DialogsProvider(), EInvalidOperation);
}

TEST(Dialogs, AnswersComeInOrderAndTheDialogsReceiveThem) {
  TScriptedDialogs script;
  script.AnswerOpenDialog({"/tmp/a.txt", "/tmp/b.txt"});
  script.AnswerFontDialog([](TFont& f) { f.SetStyle({TFontStyle::fsItalic}); });
  script.AnswerInputQuery("Мои тысячи");
  script.AnswerMessageBox(IDYES);
  // An empty optional plays the user pressing cancel.
  script.AnswerInputQuery(std::nullopt);

  TOpenDialog open(nullptr);
  open.SetTitle("Выбор файлов");
  // The queued answer holds two files, which a dialog without this option would refuse.
  open.SetOptions({TOpenOption::ofAllowMultiSelect});
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), "/tmp/a.txt");
  EXPECT_EQ(open.Files().Count(), 2);
  TFontDialog font(nullptr);
  ASSERT_TRUE(font.Execute());
  EXPECT_TRUE(font.Font().Style().Contains(TFontStyle::fsItalic));
  std::string value = "тыс";
  ASSERT_TRUE(InputQuery("Наименование", "Введите", value));
  EXPECT_EQ(value, "Мои тысячи");
  // A message dialog draws on the same answers as a message box: the queued IDYES comes back as
  // mrYes.
  EXPECT_EQ(
      MessageDlg("Сохранить?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
      mrYes);
  EXPECT_FALSE(InputQuery("Наименование", "Введите", value));
  EXPECT_EQ(value, "Мои тысячи");  // a cancelled query leaves the value
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_EQ(script.Log().back(), "input: Наименование: Введите");
  // Entries count from zero in the order of the dialogs: open, font, input, then this message. The
  // title follows from the dialog type.
  EXPECT_EQ(script.Log()[3], "message: Подтверждение: Сохранить?");
}

TEST(Dialogs, UnexpectedDialogsAndImpossibleAnswersRaise) {
  TScriptedDialogs script;
  TOpenDialog open(nullptr);
  EXPECT_THROW(open.Execute(), EScriptedDialogError);  // nothing queued
  script.AnswerMessageBox(IDOK);
  EXPECT_THROW(open.Execute(), EScriptedDialogError);  // the answer is for another kind
  // The failed open dialog above left the message box answer in the queue, so it is still
  // available here.
  EXPECT_EQ(MessageBox("t", "c", MB_OK), IDOK);
  script.AnswerOpenDialog({"a", "b"});
  EXPECT_THROW(open.Execute(), EInvalidOperation);  // two files, no multi-select
  EXPECT_THROW(MessageDlg("x", TMsgDlgType::mtError, {TMsgDlgBtn::mbAll}), EInvalidOperation);
}

TEST(Dialogs, AModalFormReportsTheProvidersDecision) {
  TScriptedDialogs script;
  TForm form(nullptr);
  form.SetCaption("Запись");
  // The answer is a function that works on the form itself: true closes it with mrOk, and a null
  // function, as queued next, gives mrCancel.
  script.AnswerModalForm([](TForm& f) { return f.Caption() == "Запись"; });
  script.AnswerModalForm(nullptr);
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.ShowModal(), mrCancel);
}

}  // namespace
