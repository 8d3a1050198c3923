// Controls of the headless component model: TControl (parent, bounds, visibility, colour, font,
// hints, anchors, alignment, constraints, messages, mouse, drag and drop, actions and popup
// menus) and TWinControl (child controls, tab order, focus). No window system is involved;
// the User* operations are what a person does and fire the events the real controls fire.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Sets.h"

class TControl;
class TWinControl;
class TPopupMenu;
class TMenuItem;
class TAction;
class TForm;

class EInvalidOperation : public Exception {
  using Exception::Exception;
};

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum class TShiftKey { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftKey>;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum class TDragMode { dmManual, dmAutomatic };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };
enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum class TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum class TBorderStyle { bsNone, bsSingle };

class TDragObject;

using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y,
                                          TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// The payload of a drag. A drag object created in OnStartDrag is the Source the target sees;
// the drag never frees a plain TDragObject (its creator does); a TDragObjectEx is freed by the
// drag after OnEndDrag.
class TDragObject : public TObject {
 public:
  virtual bool AutoFree() const { return false; }
  TPoint DragPos() const { return fDragPos; }       // screen position of the pointer
  TControl* DragTarget() const { return fTarget; }  // the control under the pointer, or nullptr
  bool Dropped() const { return fDropped; }

 private:
  friend class TControl;
  TPoint fDragPos;
  TControl* fTarget = nullptr;  // borrowed, valid during the drag
  bool fDropped = false;
};

class TDragObjectEx : public TDragObject {
 public:
  bool AutoFree() const override { return true; }
};

// Minimum and maximum width and height of a control; 0 is no limit.
class TSizeConstraints {
 public:
  explicit TSizeConstraints(TControl& control) : fControl(control) {}
  int MinWidth() const { return fMinWidth; }
  int MaxWidth() const { return fMaxWidth; }
  int MinHeight() const { return fMinHeight; }
  int MaxHeight() const { return fMaxHeight; }
  void SetMinWidth(int value);
  void SetMaxWidth(int value);
  void SetMinHeight(int value);
  void SetMaxHeight(int value);
  int ClampWidth(int width) const { return Clamp(width, fMinWidth, fMaxWidth); }
  int ClampHeight(int height) const { return Clamp(height, fMinHeight, fMaxHeight); }

 private:
  static int Clamp(int value, int min, int max);
  void Changed();
  TControl& fControl;
  int fMinWidth = 0;
  int fMaxWidth = 0;
  int fMinHeight = 0;
  int fMaxHeight = 0;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }

  TWinControl* Parent() const { return fParent; }
  virtual void SetParent(TWinControl* parent);
  // True when parent is this control's parent, grandparent and so on.
  bool HasAncestor(const TWinControl* parent) const;

  // --- bounds, in the parent's client coordinates ---
  int Left() const { return fLeft; }
  int Top() const { return fTop; }
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  void SetLeft(int value) { SetBounds(value, fTop, fWidth, fHeight); }
  void SetTop(int value) { SetBounds(fLeft, value, fWidth, fHeight); }
  void SetWidth(int value) { SetBounds(fLeft, fTop, value, fHeight); }
  void SetHeight(int value) { SetBounds(fLeft, fTop, fWidth, value); }
  // Constraints limit the size; a moved or resized control realigns its children and fires
  // OnResize when its size changed.
  void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return {fLeft, fTop, fLeft + fWidth, fTop + fHeight}; }
  virtual TRect ClientRect() const { return {0, 0, fWidth, fHeight}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int value);
  void SetClientHeight(int value);
  TPoint ClientOrigin() const;  // screen position of the client area's top left
  TPoint ClientToScreen(TPoint point) const;
  TPoint ScreenToClient(TPoint point) const;

  TAlign Align() const { return fAlign; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return fAnchors; }
  void SetAnchors(TAnchors anchors);
  TSizeConstraints& Constraints() { return fConstraints; }
  const TSizeConstraints& Constraints() const { return fConstraints; }
  bool AutoSize() const { return fAutoSize; }
  virtual void SetAutoSize(bool value);

  bool Visible() const { return fVisible; }
  void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so is every parent.
  bool Showing() const;
  bool Enabled() const { return fEnabled; }
  virtual void SetEnabled(bool value);
  // Enabled, and so is every parent.
  bool EnabledChain() const;

  // Caption and Text are one value, as in the VCL; controls react to it in TextChanged.
  // A masked edit's Text is its edit text without the mask's blanks (and literals).
  const std::string& Caption() const { return fText; }
  void SetCaption(const std::string& value) { SetText(value); }
  virtual std::string Text() const { return fText; }
  virtual void SetText(const std::string& value);

  const std::string& Hint() const { return fHint; }
  void SetHint(const std::string& value) { fHint = value; }
  // With ParentShowHint the parent's ShowHint counts; SetShowHint clears ParentShowHint.
  bool ShowHint() const;
  void SetShowHint(bool value);
  bool ParentShowHint() const { return fParentShowHint; }
  void SetParentShowHint(bool value) { fParentShowHint = value; }

  // With ParentColor the parent's colour counts; SetColor clears ParentColor.
  TColor Color() const;
  void SetColor(TColor color);
  bool ParentColor() const { return fParentColor; }
  void SetParentColor(bool value) { fParentColor = value; }

  // Changing the font clears ParentFont; with ParentFont the parent's font is copied in and
  // follows the parent's changes. Font().OnChange belongs to the control.
  TFont& Font() { return fFont; }
  const TFont& Font() const { return fFont; }
  bool ParentFont() const { return fParentFont; }
  void SetParentFont(bool value);
  // A canvas measuring with the control's font.
  TCanvas& Canvas();

  TPopupMenu* PopupMenu() const { return fPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu);
  // A control with an action takes its caption, enabled state, hint, visibility and click
  // from the action and follows the action's changes.
  TAction* Action() const { return fAction; }
  void SetAction(TAction* action);
  // Called by the action when one of its properties changed.
  virtual void ActionChange(const TAction& action);

  TDragMode DragMode() const { return fDragMode; }
  void SetDragMode(TDragMode mode) { fDragMode = mode; }
  // During a mouse press (OnMouseDown) asks for a drag to start; outside UserDrag it does
  // nothing, as no pointer is held.
  void BeginDrag(bool immediate = true);
  bool Dragging() const { return fDragging; }

  // --- messages ---
  intptr_t Perform(unsigned msg, intptr_t wParam = 0, intptr_t lParam = 0);
  std::function<void(TMessage&)> WindowProc;  // initially calls WndProc
  virtual void WndProc(TMessage& message);
  // Sends CM_CHANGED (LParam = this) to the control; it bubbles up the parent chain.
  void Changed();

  // Fires OnClick, or executes the action when the control has one and no OnClick of its own.
  virtual void Click();
  virtual void DblClick();

  void DescribeState(TComponentState& out) const override;

  // --- user actions; a hidden or disabled control raises EInvalidOperation ---
  // A click: window controls that are tab stops take the focus first.
  void UserClick();
  void UserDblClick();
  // The pointer moves to (x, y) in client coordinates: the application's cursor and hint
  // follow it, OnMouseMove fires and a ShowHint control shows its hint.
  void UserMouseMove(int x, int y);
  // A press at (fromX, fromY), a drag to (toX, toY) of target (nullptr: nowhere), release.
  void UserDrag(int fromX, int fromY, TControl* target, int toX, int toY);
  // The user opens the control's popup menu at (x, y) and picks item.
  void UserMenuClick(TMenuItem& item, int x = 0, int y = 0);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TStartDragEvent OnStartDrag;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;

 protected:
  friend class TWinControl;
  friend class TSizeConstraints;

  // The control as a window control, or nullptr: the placing and parenting of every control ask,
  // and a virtual call costs a fraction of a cast.
  virtual TWinControl* AsWinControl() { return nullptr; }

  // Raises EInvalidOperation naming the control when it is hidden or disabled.
  void CheckUserAction(const char* action) const;
  // What a user action does to focus first: nothing here; window controls take the focus.
  virtual void UserFocus() {}
  // What a user's click does once the control has the focus; the default is Click().
  virtual void DoUserClick() { Click(); }
  virtual void TextChanged() {}
  // Stores the text without TextChanged: for controls that handle the change themselves.
  void StoreText(const std::string& value) {
    fText = value;
    ++fTextVersion;
  }
  // Replaces count bytes of the text at offset, in place, without TextChanged.
  void ReplaceTextBytes(size_t offset, size_t count, std::string_view with) {
    fText.replace(offset, count, with);
    ++fTextVersion;
  }
  // Changes with every write of the text: for what a control keeps about its text.
  std::uint64_t TextVersion() const { return fTextVersion; }
  virtual void FontChanged();
  virtual void Resize();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  // The size AutoSize gives; the default keeps the current size.
  virtual void AdjustSize() {}
  void Notification(TComponent* component, TOperation operation) override;
  // Moves and sizes without touching the anchor origin: what layout by the parent does.
  void PlaceBounds(int left, int top, int width, int height);
  // The description name of the control in messages: its name, or its class.
  std::string DisplayName() const;

 private:
  struct TAnchorOrigin {
    TRect bounds;
    int parentWidth = 0;
    int parentHeight = 0;
  };
  void RememberAnchorOrigin();
  // Applies the anchors after the parent's client area changed.
  void ApplyAnchors();
  void ParentFontChanged();
  void RequestRealign();

  TWinControl* fParent = nullptr;  // borrowed; the parent removes its children when freed
  int fLeft = 0;
  int fTop = 0;
  int fWidth = 0;
  int fHeight = 0;
  TAnchorOrigin fOrigin;
  TAlign fAlign = TAlign::alNone;
  TAnchors fAnchors{TAnchorKind::akLeft, TAnchorKind::akTop};
  TSizeConstraints fConstraints{*this};
  bool fAutoSize = false;
  bool fVisible = true;
  bool fEnabled = true;
  std::string fText;
  std::uint64_t fTextVersion = 0;
  std::string fHint;
  bool fShowHint = false;
  bool fParentShowHint = true;
  TColor fColor = clBtnFace;
  bool fParentColor = true;
  TFont fFont;
  bool fParentFont = true;
  bool fFontFromParent = false;
  std::unique_ptr<TCanvas> fCanvas;
  TPopupMenu* fPopupMenu = nullptr;  // borrowed, cleared by free notification
  TAction* fAction = nullptr;        // borrowed, cleared by free notification
  TDragMode fDragMode = TDragMode::dmManual;
  bool fDragging = false;
  bool fDragRequested = false;
};

// A control without a window of its own (labels, speed buttons).
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
  std::string ClassName() const override { return "TGraphicControl"; }
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  // Frees the controls it parents, as the VCL does.
  ~TWinControl() override;
  std::string ClassName() const override { return "TWinControl"; }
  void SetParent(TWinControl* parent) override;

  int ControlCount() const { return static_cast<int>(fControls.size()); }
  TControl* Controls(int index) const;  // creation order; raises EInvalidOperation out of range
  bool ContainsControl(const TControl* control) const;

  // Position among the parent's window controls in tab order; -1 without parent.
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return fTabStop; }
  void SetTabStop(bool value) { fTabStop = value; }

  // --- focus: each top-level control (one without parent) holds one focused control ---
  bool Focused() const;
  bool CanFocus() const { return Showing() && EnabledChain(); }
  // Moves the focus here: CM_EXIT to the focused control (whose validation may raise and keep
  // the focus), then CM_ENTER here. Raises EInvalidOperation when the control cannot focus.
  void SetFocus();
  // The focused control below this top-level control, or nullptr.
  TWinControl* FocusedControl() const;
  virtual void DoEnter();
  virtual void DoExit();

  // The user moves the focus here, or away from here (entering first when not focused).
  void UserEnter();
  void UserExit();
  // A character typed while this control has the focus: OnKeyPress, then the control's
  // handling.
  void UserKeyPress(char32_t key);
  // A key pressed while this control has the focus: OnKeyDown, then the control's KeyDown.
  // A key that OnKeyDown or KeyDown kept and that has a character (Backspace, Enter, Escape,
  // Space) goes on as that character, as UserKeyPress; Tab moves the focus to the next control
  // in tab order (Shift+Tab: the previous one), leaving this one first.
  void UserKeyDown(uint16_t key, TShiftState shift = {});
  // Moves the focus from current to the next (or previous) window control below this one that
  // is a tab stop and can focus, in tab order, around the end. The focused control's exit may
  // raise and keep the focus.
  void SelectNext(TWinControl* current, bool forward);

  void WndProc(TMessage& message) override;
  // Lays the aligned children out again and applies their anchors.
  void Realign();
  // The part of the client area aligned children fill (inside bevels, below a caption).
  virtual TRect AlignRect() const { return ClientRect(); }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyDown;

 protected:
  friend class TControl;
  TWinControl* AsWinControl() override { return this; }
  void UserFocus() override;
  // The control's own handling of a typed key after OnKeyPress kept it.
  virtual void KeyPress(char32_t key) {}
  // The control's own handling of a pressed key after OnKeyDown kept it; setting key to 0
  // keeps it from going on (as a character or a focus move).
  virtual void KeyDown(uint16_t& key, TShiftState shift) {}
  // Raises EInvalidOperation when the user may not press key (a virtual-key code, 0 for a
  // plain character) or type ch (0 for none) here: a read-only edit refuses what edits.
  virtual void CheckUserKey(uint16_t key, char32_t ch) const {}
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // On a top-level control: CM_EXIT to the focused control (whose validation may raise and
  // keep the focus), then no control has the focus.
  void DropFocus();
  void AlignControls();
  void FontChanged() override;

 private:
  TWinControl* FocusRoot();
  const TWinControl* FocusRoot() const;
  // The window controls below this one, each before its own children, in tab order.
  void AddTabOrderList(std::vector<TWinControl*>& list) const;

  std::vector<TControl*> fControls;    // borrowed (owned by their owners), creation order
  std::vector<TWinControl*> fTabList;  // window children in tab order
  TWinControl* fFocused = nullptr;     // on a top-level control: its focused control
  bool fTabStop = false;
  bool fAligning = false;
};

// An image list with named entries; the host supplies the pictures later.
class TImageList : public TComponent {
 public:
  using TComponent::TComponent;
  std::string ClassName() const override { return "TImageList"; }
  int Count() const { return static_cast<int>(fImages.size()); }
  int Add(const std::string& name, std::string data = {});
  int IndexOf(const std::string& name) const;  // -1 when absent
  const std::string& ImageName(int index) const;
  const std::string& ImageData(int index) const;
  void SetImageData(int index, std::string data);
  int Width() const { return fWidth; }
  void SetWidth(int value) { fWidth = value; }
  int Height() const { return fHeight; }
  void SetHeight(int value) { fHeight = value; }

 private:
  struct TImage {
    std::string name;
    std::string data;
  };
  const TImage& At(int index) const;
  std::vector<TImage> fImages;
  int fWidth = 16;
  int fHeight = 16;
};

// The part of a hint before "|", and the part after it (the whole hint when there is no "|").
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);

// A caption as shown: a single "&" marks the accelerator and is dropped, "&&" shows "&".
std::string StripHotkey(const std::string& caption);

// The line a navigation key (Up, Down, Home, End, Page Up, Page Down) moves to from current in
// a list of count lines of which page show at once; a page moves by page - 1 lines (at least
// one). Without a current line (-1) a key moves to the first line; other keys and an empty
// list give current.
int NavigatedIndex(uint16_t key, int current, int count, int page);

// The form the control is on, or nullptr.
TForm* GetParentForm(TControl* control);
