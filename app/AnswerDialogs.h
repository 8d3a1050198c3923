// The demo host's dialogs provider: modal dialogs take their answers from a queue of JSON
// answers (the CLI's --answer, the session's "answer"). A dialog with no answer left raises
// EDialogPending carrying what the dialog asks, so that a session can hand it to its client.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/FormJson.h"
#include "platform/vcl/Dialogs.h"

// What a dialog request says, for messages: the kind of dialog and its text, e.g.
// message dialog "Error: the text".
std::string DialogText(const TJson& request);

// Not an Exception: editors that catch the host's exceptions to show a message do not take it.
// Its message is "no answer for the " + DialogText(request).
class EDialogPending : public std::runtime_error {
 public:
  // kind: open, font, input, message or form; request: {"kind": kind, ...what the dialog asks}.
  EDialogPending(const std::string& kind, TJson request);
  const std::string& Kind() const { return fKind; }
  const TJson& Request() const { return fRequest; }

 private:
  std::string fKind;
  TJson fRequest;
};

class TAnswerDialogs : public IDialogsProvider {
 public:
  // Installs itself as the dialogs provider for its lifetime (none is installed afterwards).
  TAnswerDialogs();
  ~TAnswerDialogs() override;
  TAnswerDialogs(const TAnswerDialogs&) = delete;
  TAnswerDialogs& operator=(const TAnswerDialogs&) = delete;

  // Raises Exception unless answer has one of the shapes: {"open": [paths] | null},
  // {"font": {...} | null}, {"input": text | null}, {"message": id},
  // {"form": {"FIELD": value, ...} | null}.
  static void Check(const TJson& answer);
  // Queues one answer, checked first.
  void Push(const TJson& answer);
  // Drops the answers left and forgets the dialogs shown.
  void Clear();
  // error, followed by what the last message box answered said: an operation that ended after
  // a message (an "Operation aborted" after an error shown) says why.
  std::string AfterMessage(const std::string& error) const;
  int Pending() const { return static_cast<int>(fAnswers.size()); }

  bool ExecuteOpenDialog(TOpenDialog& dialog) override;
  bool ExecuteFontDialog(TFontDialog& dialog) override;
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  int MessageBox(const std::string& text, const std::string& caption, int flags) override;
  bool ShowModalForm(TForm& form) override;

 private:
  // The next answer's value, which must be for kind; raises EDialogPending when none is left.
  TJson Next(const std::string& kind, TJson request);
  std::deque<std::pair<std::string, TJson>> fAnswers;
  TJson fLastShown;  // the request of the last message box answered, null before one
};

// The font as JSON: {"name", "size", "style": [...], "color"}; and its inverse, which keeps
// what the object does not mention.
TJson FontToJson(const TFont& font);
void ApplyFontJson(const TJson& json, TFont& font);
