// Scroll boxes, frames, forms and the application object. A frame is a control built from a
// form resource (TFrame(owner, resourceName)); a form is a top-level window shown modally
// through the dialogs provider; Application holds the hint state and updates actions.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class TActionList;

class TScrollingWinControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::string ClassName() const override { return "TScrollingWinControl"; }
  bool AutoScroll() const { return fAutoScroll; }
  void SetAutoScroll(bool value) { fAutoScroll = value; }

 private:
  bool fAutoScroll = true;
};

class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* owner);
  std::string ClassName() const override { return "TScrollBox"; }
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle style) { fBorderStyle = style; }

 private:
  TBorderStyle fBorderStyle = TBorderStyle::bsSingle;
};

class TFrame : public TScrollingWinControl {
 public:
  explicit TFrame(TComponent* owner);
  // Builds the frame from the registered form resource (see FormLoader). Handlers the
  // resource names and the class publishes later, in its constructor body, are bound then.
  TFrame(TComponent* owner, const std::string& resourceName);
  std::string ClassName() const override { return "TFrame"; }
};

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

class TForm : public TScrollingWinControl {
 public:
  explicit TForm(TComponent* owner);
  std::string ClassName() const override { return "TForm"; }
  // The focused control of the form, or nullptr; setting it moves the focus there, setting
  // nullptr leaves the focused control (its exit handling runs) for the form itself.
  TWinControl* ActiveControl() const { return FocusedControl(); }
  void SetActiveControl(TWinControl* control);
  TModalResult ModalResult() const { return fModalResult; }
  void SetModalResult(TModalResult result) { fModalResult = result; }
  // Shows the form modally through the dialogs provider: mrOk when it says OK, else mrCancel.
  virtual TModalResult ShowModal();
  void DescribeState(TComponentState& out) const override;

 private:
  TModalResult fModalResult = mrNone;
};

class TApplication : public TComponent {
 public:
  TApplication() : TComponent(nullptr) {}
  std::string ClassName() const override { return "TApplication"; }

  // --- the pointer and the hint window ---
  TPoint CursorPos() const { return fCursorPos; }
  void SetCursorPos(TPoint pos) { fCursorPos = pos; }
  // The control the pointer last moved over, or nullptr.
  TControl* HintControl() const { return fHintControl; }
  // Shows the short hint of the control under the pointer at pos; hides the hint when that
  // control has no hint.
  void ActivateHint(TPoint pos);
  void ActivateHint(const std::string& text, int x, int y);
  void CancelHint();
  bool HintShowing() const { return fHintShowing; }
  // The text the hint window shows, "" when it is hidden.
  std::string HintWindowText() const { return fHintShowing ? fHintText : std::string(); }
  TPoint HintPos() const { return fHintPos; }
  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool value);

  // Runs OnUpdate of every action of every action list, as the idle application does.
  void UpdateActions();

  // --- for the controls ---
  // The pointer moved over control to the screen point; true when the control changed.
  bool MouseMovedOver(TControl* control, TPoint screenPos);
  void ControlDestroyed(TControl* control);
  void RegisterActionList(TActionList* list);
  void UnregisterActionList(TActionList* list);

 private:
  TPoint fCursorPos;
  TControl* fHintControl = nullptr;  // borrowed, cleared when the control is freed
  bool fHintShowing = false;
  std::string fHintText;
  TPoint fHintPos;
  bool fShowHint = true;
  std::vector<TActionList*> fActionLists;  // borrowed, unregistered when freed
};

// The application object; lives for the whole program.
extern TApplication* const Application;
