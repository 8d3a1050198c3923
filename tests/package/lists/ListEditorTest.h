// Set-up shared by the list editors' tests: a report-description <param> text, a harness with
// a fresh host environment (moving mode switch), a visible form for user actions, a count of
// the change notifications the host hears, and a compact view of a list's lines.
#pragma once

#include <memory>
#include <string>

#include "host/HostEnvironment.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/Messages.h"
#include "support/EditorHarness.h"

// <param name="P" caption=... PARAMATTRS><editor kind=KIND EDITORATTRS>BODY</editor></param>
inline std::string ParamXml(const std::string& kind, const std::string& editorAttrs,
                            const std::string& body, const std::string& paramAttrs = "",
                            const std::string& caption = "Поля") {
  return "<param name=\"P\" caption=\"" + caption + "\" " + paramAttrs + "><editor kind=\"" + kind +
         "\" " + editorAttrs + ">" + body + "</editor></param>";
}

// Lines as "caption,caption*" (a star for a checked line of a check list).
inline std::string Lines(const TCustomListBox& list) {
  const auto* checks = dynamic_cast<const TCheckListBox*>(&list);
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) out += ',';
    out += list.Items()[i];
    if (checks && checks->Checked(i)) out += '*';
  }
  return out;
}

// A press on a button: the user's click when enabled, else the click a disabled button
// would never pass on (to show that the handler itself does nothing then).
inline void Press(TControl& button) {
  if (button.Enabled()) {
    button.UserClick();
  } else {
    button.Click();
  }
}

// The client y of the middle of line index (item height 16).
inline int LineY(int index) {
  return index * 16 + 8;
}

class TListEditor {
 public:
  explicit TListEditor(const std::string& paramXml, bool autoMove = false) {
    env.AutoMoveFields = autoMove;
    previous = SetHostEnvironment(&env);
    try {
      harness = std::make_unique<TEditorHarness>(paramXml);
    } catch (...) {
      SetHostEnvironment(previous);
      throw;
    }
    harness->form.Show();
    harness->form.WindowProc = [this](TMessage& message) {
      if (message.Msg == CM_CHANGED) ++changes;
      harness->form.WndProc(message);
    };
  }
  ~TListEditor() {
    harness.reset();
    SetHostEnvironment(previous);
  }

  TCustomFieldEditor& editor() { return *harness->editor; }
  std::string value() { return VarToStr(harness->editor->GetValue()); }
  template <class T>
  T& find(const std::string& name) {
    T* found = harness->Find<T>(name);
    if (!found) throw std::runtime_error("no component " + name);
    return *found;
  }

  THostEnvironment env;
  THostEnvironment* previous = nullptr;
  std::unique_ptr<TEditorHarness> harness;
  int changes = 0;  // CM_CHANGED heard at the form since construction
};
