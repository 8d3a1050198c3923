// A dialogs provider that answers from a script, for tests and batch hosts.
#include "platform/vcl/ScriptedDialogs.h"

#include "platform/vcl/Forms.h"

namespace {

// Plays the user's part in dialogs from a queue filled beforehand. The Answer methods append
// records tagged with a dialog kind, and each dialog call goes through Next, which logs the call,
// checks the front record's kind and hands the record over. The calling method then applies it to
// the dialog, form or value it was given, or reports a cancel.
const char* KindName(int kind) {
  // Indexed by the numeric value of TKind, so the order must match the enum: TKind::MessageBox is
  // 3 and gives "a message box".
  static const char* const kNames[] = {"an open dialog", "a font dialog", "an input query",
                                       "a message box", "a modal form"};
  return kNames[kind];
}

}  // namespace

TScriptedDialogs::TScriptedDialogs(bool install) : fInstalled(install) {
  if (fInstalled) SetDialogsProvider(this);
}

TScriptedDialogs::~TScriptedDialogs() {
  if (fInstalled) SetDialogsProvider(nullptr);
}

void TScriptedDialogs::AnswerOpenDialog(std::vector<std::string> files) {
  TAnswer answer;
  answer.kind = TKind::OpenDialog;
  answer.files = std::move(files);
  fAnswers.push_back(std::move(answer));
}

void TScriptedDialogs::AnswerFontDialog(std::function<void(TFont&)> edit) {
  TAnswer answer;
  answer.kind = TKind::FontDialog;
  answer.fontEdit = std::move(edit);
  fAnswers.push_back(std::move(answer));
}

void TScriptedDialogs::AnswerInputQuery(std::optional<std::string> value) {
  TAnswer answer;
  answer.kind = TKind::InputQuery;
  answer.value = std::move(value);
  fAnswers.push_back(std::move(answer));
}

void TScriptedDialogs::AnswerMessageBox(int result) {
  TAnswer answer;
  answer.kind = TKind::MessageBox;
  answer.result = result;
  fAnswers.push_back(std::move(answer));
}

void TScriptedDialogs::AnswerModalForm(std::function<bool(TForm&)> decide) {
  TAnswer answer;
  answer.kind = TKind::ModalForm;
  answer.decide = std::move(decide);
  fAnswers.push_back(std::move(answer));
}

TScriptedDialogs::TAnswer TScriptedDialogs::Next(TKind kind, const std::string& logLine) {
  // Logged before the checks, so a dialog that ends in an exception still leaves its line.
  fLog.push_back(logLine);
  if (fAnswers.empty()) {
    throw EScriptedDialogError("unexpected " + std::string(KindName(static_cast<int>(kind))) +
                               " (" + logLine + "): no answer is queued");
  }
  // A mismatch throws before anything is popped, so the unmatched answer stays in front and
  // Pending still counts it.
  if (fAnswers.front().kind != kind) {
    throw EScriptedDialogError("unexpected " + std::string(KindName(static_cast<int>(kind))) +
                               " (" + logLine + "): the next answer is for " +
                               KindName(static_cast<int>(fAnswers.front().kind)));
  }
  // Taken off the queue before the caller runs any callback in it, so a callback that opens
  // another dialog meets the following answer.
  TAnswer answer = std::move(fAnswers.front());
  fAnswers.pop_front();
  return answer;
}

bool TScriptedDialogs::ExecuteOpenDialog(TOpenDialog& dialog) {
  TAnswer answer = Next(TKind::OpenDialog, "open: " + dialog.Title());
  if (answer.files.empty()) return false;
  dialog.Files().Clear();
  for (const std::string& file : answer.files) dialog.Files().Add(file);
  // With files "a" and "b", Files holds both and FileName becomes "a".
  dialog.SetFileName(answer.files.front());
  return true;
}

bool TScriptedDialogs::ExecuteFontDialog(TFontDialog& dialog) {
  TAnswer answer = Next(TKind::FontDialog, "font: " + dialog.Font().Name());
  if (!answer.fontEdit) return false;
  answer.fontEdit(dialog.Font());
  return true;
}

bool TScriptedDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                                  std::string& value) {
  TAnswer answer = Next(TKind::InputQuery, "input: " + caption + ": " + prompt);
  // Only nullopt cancels, leaving value untouched; an empty string is a real entry.
  if (!answer.value) return false;
  value = *answer.value;
  return true;
}

int TScriptedDialogs::MessageBox(const std::string& text, const std::string& caption, int flags) {
  return Next(TKind::MessageBox, "message: " + caption + ": " + text).result;
}

bool TScriptedDialogs::ShowModalForm(TForm& form) {
  TAnswer answer = Next(TKind::ModalForm, "form: " + form.ClassName() + ": " + form.Caption());
  // An empty decide counts as Cancel; calling it would throw std::bad_function_call.
  return answer.decide && answer.decide(form);
}
