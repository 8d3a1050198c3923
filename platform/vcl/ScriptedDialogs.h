// A dialogs provider that answers from a script, for tests and batch hosts: answers are
// queued in the order the dialogs will come, each for one kind of dialog; a dialog that comes
// when no answer (or an answer for another kind) is queued raises EScriptedDialogError.
// Every dialog asked is logged ("message: Caption: text"), answered or not.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"

class EScriptedDialogError : public Exception {
  using Exception::Exception;
};

class TScriptedDialogs : public IDialogsProvider {
 public:
  // Installs itself as the provider for its lifetime (restoring none afterwards) when install.
  explicit TScriptedDialogs(bool install = true);
  ~TScriptedDialogs() override;

  // The files the user picks; an empty list cancels.
  void AnswerOpenDialog(std::vector<std::string> files);
  // edit changes the dialog's font; nullptr cancels.
  void AnswerFontDialog(std::function<void(TFont&)> edit);
  // The value the user enters; nullopt cancels.
  void AnswerInputQuery(std::optional<std::string> value);
  void AnswerMessageBox(int result);
  // decide may fill the form's controls; its result is OK or Cancel.
  void AnswerModalForm(std::function<bool(TForm&)> decide);

  int Pending() const { return static_cast<int>(fAnswers.size()); }
  const std::vector<std::string>& Log() const { return fLog; }

  bool ExecuteOpenDialog(TOpenDialog& dialog) override;
  bool ExecuteFontDialog(TFontDialog& dialog) override;
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  int MessageBox(const std::string& text, const std::string& caption, int flags) override;
  bool ShowModalForm(TForm& form) override;

 private:
  enum class TKind { OpenDialog, FontDialog, InputQuery, MessageBox, ModalForm };
  struct TAnswer {
    TKind kind = TKind::MessageBox;
    std::vector<std::string> files;
    std::function<void(TFont&)> fontEdit;
    std::optional<std::string> value;
    int result = 0;
    std::function<bool(TForm&)> decide;
  };
  // Logs the dialog and takes the next answer, which must be of kind.
  TAnswer Next(TKind kind, const std::string& logLine);
  std::deque<TAnswer> fAnswers;
  std::vector<std::string> fLog;
  bool fInstalled;
};
