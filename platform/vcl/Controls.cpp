// TControl and TWinControl: bounds, alignment, messages, focus, mouse, keys and drag and drop.
#include "platform/vcl/Controls.h"

#include <algorithm>

#include "platform/rtl/Strings.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

// Places controls inside their parents, passes messages to their handlers and plays user input
// against them without a window system. A bounds change is clamped and stored, then the control
// lays out its own children, so layout runs down the tree; an aligned control also asks its parent
// to lay out again. User operations check that the control is shown and enabled, move the focus,
// then send messages through Perform and WindowProc to WndProc, which calls the virtual handlers
// and events. The focused control is stored only on the topmost parent, so focus code first climbs
// to that root. Event handlers may free controls, so the longer user operations check for that
// before going on.
TAnchors AnchorsOfAlign(TAlign align) {
  using enum TAnchorKind;
  switch (align) {
    case TAlign::alTop:
      return {akLeft, akTop, akRight};
    case TAlign::alBottom:
      return {akLeft, akRight, akBottom};
    case TAlign::alLeft:
      return {akLeft, akTop, akBottom};
    case TAlign::alRight:
      return {akRight, akTop, akBottom};
    case TAlign::alClient:
      return {akLeft, akTop, akRight, akBottom};
    default:
      return {akLeft, akTop};
  }
}

// One axis of the anchor rule: the new position and size from the origin and the change of
// the parent's extent.
void AnchorAxis(bool nearSide, bool farSide, int delta, int& pos, int& size) {
  // With a parent that grew by 40, both anchors add 40 to the size, the far one alone moves the
  // control by 40, and neither moves it by 20. The near anchor alone changes nothing.
  if (nearSide && farSide) {
    size += delta;
  } else if (farSide) {
    pos += delta;
  } else if (!nearSide) {
    pos += delta / 2;
  }
}

// Watches components during a user action whose handlers may free them.
class TFreeWatch : public TComponent {
 public:
  TFreeWatch() : TComponent(nullptr) {}
  void Watch(TComponent* component) {
    // Null is accepted so that a drag without a target can be watched like any other.
    if (component) FreeNotification(component);
  }
  // Compares addresses only, so it can be asked about a component that no longer exists.
  bool Freed(const TComponent* component) const {
    return std::find(fFreed.begin(), fFreed.end(), component) != fFreed.end();
  }

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    if (operation == TOperation::opRemove) fFreed.push_back(component);
  }

 private:
  std::vector<const TComponent*> fFreed;
};

// Asks the target whether it takes the drop: no OnDragOver refuses, a handler starts from yes.
bool DragOver(TControl* target, TObject* source, int x, int y, TDragState state) {
  if (!target->OnDragOver) return false;
  bool accept = true;
  target->OnDragOver(target, source, x, y, state, accept);
  return accept;
}

}  // namespace

// --- TSizeConstraints ---

int TSizeConstraints::Clamp(int value, int min, int max) {
  // The minimum is applied last and wins a conflict: with min 50 and max 30, a value of 40 becomes
  // 30 and then 50.
  if (max > 0 && value > max) value = max;
  if (min > 0 && value < min) value = min;
  return value;
}

void TSizeConstraints::SetMinWidth(int value) {
  fMinWidth = value;
  Changed();
}

void TSizeConstraints::SetMaxWidth(int value) {
  fMaxWidth = value;
  Changed();
}

void TSizeConstraints::SetMinHeight(int value) {
  fMinHeight = value;
  Changed();
}

void TSizeConstraints::SetMaxHeight(int value) {
  fMaxHeight = value;
  Changed();
}

// Sets the current bounds again so that a new limit takes effect at once. The size before clamping
// is not kept here: a width cut from 100 to 60 is not restored by lifting the maximum.
void TSizeConstraints::Changed() {
  fControl.SetBounds(fControl.Left(), fControl.Top(), fControl.Width(), fControl.Height());
}

// --- TControl ---

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // Messages go through this replaceable function, so a replacement sees them first and can still
  // call WndProc for the normal handling.
  WindowProc = [this](TMessage& message) { WndProc(message); };
  fFont.OnChange = [this](TObject*) {
    // A change made while the parent's font is being copied in is not the control's own, so it
    // leaves fParentFont set.
    if (!fFontFromParent) fParentFont = false;
    FontChanged();
  };
}

TControl::~TControl() {
  Application->ControlDestroyed(this);
  if (fAction) fAction->UnregisterClient(this);
  if (fParent) fParent->RemoveControl(this);
}

std::string TControl::DisplayName() const {
  return Name().empty() ? ClassName() : Name();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == fParent) return;
  // A cycle would make every walk up the parents endless. For a control that is not a window
  // control AsWinControl gives nullptr, and HasAncestor answers false to that.
  if (parent == this || (parent && parent->HasAncestor(AsWinControl()))) {
    throw EInvalidOperation(DisplayName() + ": a control cannot be its own parent");
  }
  if (fParent) fParent->RemoveControl(this);
  fParent = parent;
  if (fParent) {
    fParent->InsertControl(this);
    ParentFontChanged();
    // Anchors measure growth from the parent's size recorded here; without this the new parent
    // would be compared with the size of the former one.
    RememberAnchorOrigin();
    // A control that is not aligned moves no sibling, and its anchors hold where it stands.
    if (fAlign != TAlign::alNone) RequestRealign();
  }
}

bool TControl::HasAncestor(const TWinControl* parent) const {
  if (!parent) return false;
  for (const TWinControl* p = fParent; p; p = p->fParent) {
    if (p == parent) return true;
  }
  return false;
}

// An explicit placement becomes the new starting point for the anchors. Layout calls PlaceBounds
// instead, which leaves that starting point alone.
void TControl::SetBounds(int left, int top, int width, int height) {
  PlaceBounds(left, top, width, height);
  RememberAnchorOrigin();
  if (fAlign != TAlign::alNone) RequestRealign();
}

void TControl::PlaceBounds(int left, int top, int width, int height) {
  width = std::max(0, fConstraints.ClampWidth(width));
  height = std::max(0, fConstraints.ClampHeight(height));
  // Unchanged bounds end here, so repeated layouts neither go down into the children nor fire
  // OnResize.
  if (left == fLeft && top == fTop && width == fWidth && height == fHeight) return;
  bool resized = width != fWidth || height != fHeight;
  fLeft = left;
  fTop = top;
  fWidth = width;
  fHeight = height;
  // Children are placed relative to this control, so a mere move needs no new layout and is no
  // resize.
  if (!resized) return;
  // The children are laid out before Resize, so an OnResize handler finds them in their new
  // places.
  if (TWinControl* self = AsWinControl()) self->AlignControls();
  Resize();
}

void TControl::RememberAnchorOrigin() {
  fOrigin.bounds = BoundsRect();
  fOrigin.parentWidth = fParent ? fParent->ClientWidth() : 0;
  fOrigin.parentHeight = fParent ? fParent->ClientHeight() : 0;
}

// Works from the recorded origin, not from the current bounds, so rounding and clamping do not add
// up. A control of width 50 with both side anchors shrinks to 0 when the parent loses 80, and gets
// its 50 back when the parent regains them.
void TControl::ApplyAnchors() {
  if (!fParent || fAlign != TAlign::alNone) return;
  int left = fOrigin.bounds.Left;
  int width = fOrigin.bounds.Width();
  int top = fOrigin.bounds.Top;
  int height = fOrigin.bounds.Height();
  using enum TAnchorKind;
  AnchorAxis(fAnchors.Contains(akLeft), fAnchors.Contains(akRight),
             fParent->ClientWidth() - fOrigin.parentWidth, left, width);
  AnchorAxis(fAnchors.Contains(akTop), fAnchors.Contains(akBottom),
             fParent->ClientHeight() - fOrigin.parentHeight, top, height);
  PlaceBounds(left, top, width, height);
}

void TControl::RequestRealign() {
  if (fParent) fParent->AlignControls();
}

void TControl::SetClientWidth(int value) {
  // Keeps the part of the width outside the client area: with width 100 and client width 96, a
  // value of 50 gives 54.
  SetWidth(fWidth - ClientWidth() + value);
}

void TControl::SetClientHeight(int value) {
  SetHeight(fHeight - ClientHeight() + value);
}

// Adds up the positions along the parents; the topmost control's position counts as a screen
// position. A button at (5, 5) on a panel at (10, 20) of a form at (100, 50) gives (115, 75).
TPoint TControl::ClientOrigin() const {
  TPoint origin{fLeft, fTop};
  if (fParent) {
    TPoint parentOrigin = fParent->ClientOrigin();
    origin.X += parentOrigin.X;
    origin.Y += parentOrigin.Y;
  }
  return origin;
}

TPoint TControl::ClientToScreen(TPoint point) const {
  TPoint origin = ClientOrigin();
  return {point.X + origin.X, point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint point) const {
  TPoint origin = ClientOrigin();
  return {point.X - origin.X, point.Y - origin.Y};
}

void TControl::SetAlign(TAlign align) {
  if (align == fAlign) return;
  // The anchors follow the alignment only while they are still the set that belongs to the old
  // one. Left and top become left, top and right on a change from alNone to alTop; a set chosen
  // otherwise stays.
  if (fAnchors == AnchorsOfAlign(fAlign)) fAnchors = AnchorsOfAlign(align);
  fAlign = align;
  RememberAnchorOrigin();
  // Needed for a change to alNone as well, because the aligned siblings then take over the freed
  // space.
  RequestRealign();
}

// Moves nothing now; the new anchors count from the present bounds and parent size.
void TControl::SetAnchors(TAnchors anchors) {
  fAnchors = anchors;
  RememberAnchorOrigin();
}

void TControl::SetAutoSize(bool value) {
  fAutoSize = value;
  if (fAutoSize) AdjustSize();
}

void TControl::SetVisible(bool value) {
  if (value == fVisible) return;
  fVisible = value;
  // A hidden control gives up its strip to the aligned siblings and takes it back when shown.
  if (fAlign != TAlign::alNone) RequestRealign();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->fParent) {
    if (!c->fVisible) return false;
  }
  return true;
}

void TControl::SetEnabled(bool value) {
  fEnabled = value;
}

bool TControl::EnabledChain() const {
  for (const TControl* c = this; c; c = c->fParent) {
    if (!c->fEnabled) return false;
  }
  return true;
}

void TControl::SetText(const std::string& value) {
  if (value == fText) return;
  fText = value;
  // Raised before TextChanged, so whatever an override keeps about the old text already counts as
  // outdated.
  ++fTextVersion;
  TextChanged();
}

bool TControl::ShowHint() const {
  // The question climbs until a control uses its own value; without a parent the own value counts
  // even while fParentShowHint is set.
  return fParentShowHint && fParent ? fParent->ShowHint() : fShowHint;
}

void TControl::SetShowHint(bool value) {
  fShowHint = value;
  fParentShowHint = false;
}

TColor TControl::Color() const {
  return fParentColor && fParent ? fParent->Color() : fColor;
}

void TControl::SetColor(TColor color) {
  fColor = color;
  fParentColor = false;
}

// Switching this on copies the parent's font at once; switching it off keeps the font copied last.
void TControl::SetParentFont(bool value) {
  fParentFont = value;
  ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!fParentFont || !fParent) return;
  // Marks the copy, so that an OnChange fired by Assign does not clear fParentFont and cut the
  // control off from later changes.
  fFontFromParent = true;
  fFont.Assign(fParent->fFont);
  fFontFromParent = false;
}

void TControl::FontChanged() {
  if (fAutoSize) AdjustSize();
}

TCanvas& TControl::Canvas() {
  if (!fCanvas) fCanvas = std::make_unique<TCanvas>();
  // The font is copied at each call, so a reference kept across a font change measures with the
  // old font until Canvas is called again.
  fCanvas->Font().Assign(fFont);
  return *fCanvas;
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  fPopupMenu = menu;
  if (menu) FreeNotification(menu);
}

void TControl::SetAction(TAction* action) {
  if (action == fAction) return;
  if (fAction) fAction->UnregisterClient(this);
  fAction = action;
  if (!fAction) return;
  fAction->RegisterClient(this);
  // Takes over the action's present state at once, replacing the caption, hint, enabled state and
  // visibility set before.
  ActionChange(*fAction);
}

void TControl::ActionChange(const TAction& action) {
  SetCaption(action.Caption());
  SetEnabled(action.Enabled());
  SetHint(action.Hint());
  SetVisible(action.Visible());
}

void TControl::Notification(TComponent* component, TOperation operation) {
  if (operation != TOperation::opRemove) return;
  if (component == fPopupMenu) fPopupMenu = nullptr;
  if (component == fAction) fAction = nullptr;
}

void TControl::BeginDrag(bool) {
  // A request already pending or a drag already running makes a further call do nothing. UserDrag
  // reads the request after the press has been handled.
  if (fDragRequested || fDragging) return;
  fDragRequested = true;
}

intptr_t TControl::Perform(unsigned msg, intptr_t wParam, intptr_t lParam) {
  TMessage message{msg, wParam, lParam, 0};
  // WindowProc can be emptied by its user; messages then go straight to WndProc. The result stays
  // 0 unless a handler sets it.
  if (WindowProc) {
    WindowProc(message);
  } else {
    WndProc(message);
  }
  return message.Result;
}

void TControl::WndProc(TMessage& message) {
  // Decoded for every message but used by the mouse cases alone; CM_CHANGED carries a pointer in
  // LParam, not coordinates.
  TShiftState shift = TShiftState::FromBits(static_cast<uint32_t>(message.WParam));
  int x = MouseX(message.LParam);
  int y = MouseY(message.LParam);
  switch (message.Msg) {
    case CM_CHANGED:
      // LParam is passed on unchanged, so each ancestor learns which control changed, and Perform
      // lets the ancestor's own WindowProc see the message.
      if (fParent) fParent->Perform(message.Msg, message.WParam, message.LParam);
      break;
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      break;
    case WM_LBUTTONDOWN:
      MouseDown(TMouseButton::mbLeft, shift, x, y);
      break;
    case WM_LBUTTONUP:
      MouseUp(TMouseButton::mbLeft, shift, x, y);
      break;
    default:
      break;
  }
}

void TControl::Changed() {
  Perform(CM_CHANGED, 0, reinterpret_cast<intptr_t>(this));
}

void TControl::Click() {
  if (Loading()) return;
  if (fAction && !OnClick) {
    fAction->Execute();
  } else if (OnClick) {
    OnClick(this);
  }
}

void TControl::DblClick() {
  if (OnDblClick && !Loading()) OnDblClick(this);
}

void TControl::Resize() {
  if (OnResize && !Loading()) OnResize(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::DescribeState(TComponentState& out) const {
  if (!fHint.empty()) out.hint = fHint;
}

void TControl::CheckUserAction(const char* action) const {
  if (!Showing()) {
    throw EInvalidOperation(DisplayName() + ": cannot " + action + " a hidden control");
  }
  if (!EnabledChain()) {
    throw EInvalidOperation(DisplayName() + ": cannot " + action + " a disabled control");
  }
}

// Moving the focus may raise from the exit handler of the control that had it; the click then does
// not happen.
void TControl::UserClick() {
  CheckUserAction("click");
  UserFocus();
  DoUserClick();
}

// The ordinary click comes first, so OnClick fires before OnDblClick.
void TControl::UserDblClick() {
  CheckUserAction("double-click");
  UserFocus();
  DoUserClick();
  DblClick();
}

void TControl::UserMouseMove(int x, int y) {
  CheckUserAction("move the mouse over");
  bool entered = Application->MouseMovedOver(this, ClientToScreen({x, y}));
  TFreeWatch watch;
  watch.Watch(this);
  Perform(WM_MOUSEMOVE, 0, MakeMouseLParam(x, y));
  // The OnMouseMove handler may have freed this control, and the hint check below reads its
  // members.
  if (watch.Freed(this)) return;
  // A hint such as "|Long text" has an empty short part and shows nothing.
  if (entered && ShowHint() && !GetShortHint(fHint).empty()) {
    Application->ActivateHint(Application->CursorPos());
  }
}

void TControl::UserDrag(int fromX, int fromY, TControl* target, int toX, int toY) {
  CheckUserAction("drag from");
  // Both ends are checked before the focus moves or an event fires, so a refused drag has no
  // effects.
  if (target) target->CheckUserAction("drop onto");
  UserFocus();
  TFreeWatch watch;
  watch.Watch(this);
  watch.Watch(target);
  TShiftState left{TShiftKey::ssLeft};
  Application->SetCursorPos(ClientToScreen({fromX, fromY}));
  // Overwrites any request left from outside a drag. In automatic mode the press alone starts the
  // drag; otherwise OnMouseDown must call BeginDrag.
  fDragRequested = fDragMode == TDragMode::dmAutomatic;
  Perform(WM_LBUTTONDOWN, left.Bits(), MakeMouseLParam(fromX, fromY));
  if (watch.Freed(this)) return;
  bool drag = fDragRequested;
  fDragRequested = false;
  // Without a request this is a press and a release at the starting point, and the target gets no
  // event.
  if (!drag) {
    Perform(WM_LBUTTONUP, 0, MakeMouseLParam(fromX, fromY));
    return;
  }

  fDragging = true;
  TDragObject* dragObject = nullptr;
  std::unique_ptr<TDragObject> autoFree;
  // Clears fDragging on every way out, exceptions included, unless a handler freed the source. It
  // is declared after the watch and so runs while the watch still exists.
  struct TDragEnd {
    TControl* source;
    const TFreeWatch& watch;
    ~TDragEnd() {
      if (!watch.Freed(source)) source->fDragging = false;
    }
  } dragEnd{this, watch};

  if (OnStartDrag) OnStartDrag(this, dragObject);
  // Held until the function ends, so the object still exists while OnEndDrag runs.
  if (dragObject && dragObject->AutoFree()) autoFree.reset(dragObject);
  TObject* source = dragObject ? static_cast<TObject*>(dragObject) : this;

  bool accepted = false;
  if (target && !watch.Freed(target)) {
    Application->SetCursorPos(target->ClientToScreen({toX, toY}));
    if (dragObject) {
      dragObject->fDragPos = Application->CursorPos();
      dragObject->fTarget = target;
    }
    accepted = DragOver(target, source, toX, toY, TDragState::dsDragEnter);
    // The answer to the move replaces the answer to the enter: a target that refuses first and
    // then accepts gets the drop.
    if (!watch.Freed(target)) accepted = DragOver(target, source, toX, toY, TDragState::dsDragMove);
    if (accepted && !watch.Freed(target) && target->OnDragDrop) {
      target->OnDragDrop(target, source, toX, toY);
    }
  }
  // Acceptance alone counts as dropped, even when the target has no OnDragDrop.
  if (dragObject) dragObject->fDropped = accepted;
  if (watch.Freed(this)) return;
  // OnEndDrag gets nullptr when the drop was refused, there was no target or the target has been
  // freed; a freed source gets no OnEndDrag.
  TObject* dropTarget = accepted && !watch.Freed(target) ? target : nullptr;
  if (OnEndDrag) OnEndDrag(this, dropTarget, toX, toY);
}

void TControl::UserMenuClick(TMenuItem& item, int x, int y) {
  CheckUserAction("open the popup menu of");
  if (!fPopupMenu || !fPopupMenu->Items().Contains(&item)) {
    throw EInvalidOperation(DisplayName() + ": '" + item.Name() +
                            "' is not an item of the control's popup menu");
  }
  if (!item.Visible() || !item.Enabled()) {
    throw EInvalidOperation(DisplayName() + ": menu item '" + item.Name() +
                            "' is hidden or disabled");
  }
  TPoint screen = ClientToScreen({x, y});
  Application->SetCursorPos(screen);
  // Set before the menu opens, so handlers run by the popup or the click can ask which control it
  // belongs to.
  fPopupMenu->SetPopupComponent(this);
  fPopupMenu->Popup(screen.X, screen.Y);
  item.Click();
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Each deleted child takes itself out of fControls through RemoveControl, which is what ends the
// loop.
TWinControl::~TWinControl() {
  fAligning = true;  // no layout while the children go
  while (!fControls.empty()) delete fControls.back();
}

void TWinControl::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  fFocused = nullptr;  // a control that gets a parent no longer is a top-level focus holder
  TControl::SetParent(parent);
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) {
    throw EInvalidOperation(DisplayName() + ": control index out of bounds (" +
                            std::to_string(index) + ")");
  }
  return fControls[index];
}

bool TWinControl::ContainsControl(const TControl* control) const {
  return control && (control == this || control->HasAncestor(this));
}

void TWinControl::InsertControl(TControl* control) {
  fControls.push_back(control);
  if (TWinControl* win = control->AsWinControl()) fTabList.push_back(win);
}

void TWinControl::RemoveControl(TControl* control) {
  TWinControl* root = FocusRoot();
  // The focus is dropped without CM_EXIT when the control, or one below it, leaves the tree, so
  // the root does not keep a pointer to a control it no longer contains.
  if (root->fFocused &&
      (root->fFocused == control || root->fFocused->HasAncestor(control->AsWinControl()))) {
    root->fFocused = nullptr;
  }
  EraseLast(fControls, control);
  if (TWinControl* win = control->AsWinControl()) EraseLast(fTabList, win);
  if (control->Align() != TAlign::alNone) AlignControls();
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->fTabList;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& list = Parent()->fTabList;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Clamped after the control was taken out, so the largest position is the end: moving A of A, B,
  // C to 5 gives B, C, A.
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

TWinControl* TWinControl::FocusRoot() {
  TWinControl* root = this;
  while (root->Parent()) root = root->Parent();
  return root;
}

const TWinControl* TWinControl::FocusRoot() const {
  return const_cast<TWinControl*>(this)->FocusRoot();
}

bool TWinControl::Focused() const {
  return FocusRoot()->fFocused == this;
}

TWinControl* TWinControl::FocusedControl() const {
  return FocusRoot()->fFocused;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) {
    throw EInvalidOperation(DisplayName() + ": cannot focus a disabled or invisible window");
  }
  TWinControl* root = FocusRoot();
  if (root->fFocused == this) return;
  // fFocused still names the old control here, so an exception from its exit handler leaves the
  // focus where it was.
  if (TWinControl* old = root->fFocused) old->Perform(CM_EXIT);
  // Set before CM_ENTER, so OnEnter already sees this control as focused.
  root->fFocused = this;
  Perform(CM_ENTER);
}

void TWinControl::DropFocus() {
  TWinControl* root = FocusRoot();
  TWinControl* old = root->fFocused;
  if (!old) return;
  old->Perform(CM_EXIT);
  // The exit handler may have moved the focus to another control; that one keeps it.
  if (root->fFocused == old) root->fFocused = nullptr;
}

void TWinControl::DoEnter() {
  if (OnEnter && !Loading()) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit && !Loading()) OnExit(this);
}

void TWinControl::UserEnter() {
  CheckUserAction("enter");
  SetFocus();
}

void TWinControl::UserExit() {
  CheckUserAction("exit");
  // Entering first makes the exit complete: a control without the focus gets CM_ENTER before its
  // CM_EXIT.
  SetFocus();
  Perform(CM_EXIT);
  TWinControl* root = FocusRoot();
  if (root->fFocused == this) root->fFocused = nullptr;
}

void TWinControl::UserFocus() {
  // A control that is no tab stop leaves the focus where it is, though it still gets the click or
  // key.
  if (fTabStop && !Focused()) SetFocus();
}

void TWinControl::UserKeyPress(char32_t key) {
  CheckUserAction("type into");
  // Asked before the focus moves, so a refused key has no effects.
  CheckUserKey(0, key);
  UserFocus();
  Perform(WM_CHAR, static_cast<intptr_t>(key));
}

namespace {

// The character a pressed key types, or 0.
char32_t KeyChar(uint16_t key) {
  // These keys have the same number as key code and as character; Enter is 13 in both. Tab is left
  // out because UserKeyDown turns it into a focus move.
  switch (key) {
    case VK_BACK:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
      return key;
    default:
      return 0;
  }
}

}  // namespace

void TWinControl::UserKeyDown(uint16_t key, TShiftState shift) {
  CheckUserAction("press a key in");
  CheckUserKey(key, KeyChar(key));
  UserFocus();
  TFreeWatch watch;
  watch.Watch(this);
  // WndProc returns the key as the handlers left it: 0 means it was used up, and a changed key
  // goes on as the new one.
  const auto kept = static_cast<uint16_t>(Perform(WM_KEYDOWN, key, shift.Bits()));
  if (kept == 0 || watch.Freed(this)) return;
  if (kept == VK_TAB) {
    FocusRoot()->SelectNext(this, !shift.Contains(TShiftKey::ssShift));
  } else if (char32_t ch = KeyChar(kept)) {
    Perform(WM_CHAR, static_cast<intptr_t>(ch));
  }
}

int NavigatedIndex(uint16_t key, int current, int count, int page) {
  // A page keeps one line in view: with 10 lines showing it moves by 9, and with 1 or 0 it still
  // moves by 1.
  const int pageStep = std::max(1, page - 1);
  int to = current;
  switch (key) {
    case VK_UP:
      to = current - 1;
      break;
    case VK_DOWN:
      to = current + 1;
      break;
    case VK_PRIOR:
      to = current - pageStep;
      break;
    case VK_NEXT:
      to = current + pageStep;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = count - 1;
      break;
    default:
      return current;
  }
  // Must come before the clamp, whose upper limit would be -1 for an empty list.
  if (count == 0) return current;
  // Page Down from 7 with a page of 5 aims at 11, which becomes 9 in a list of 10. Without a
  // current line, End still goes to the last line and the other navigation keys go to 0.
  return current < 0 && key != VK_END ? 0 : std::clamp(to, 0, count - 1);
}

void TWinControl::AddTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* child : fTabList) {
    list.push_back(child);
    child->AddTabOrderList(list);
  }
}

void TWinControl::SelectNext(TWinControl* current, bool forward) {
  std::vector<TWinControl*> list;
  AddTabOrderList(list);
  const int count = static_cast<int>(list.size());
  if (count == 0) return;
  const int at = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
  // Going back is a step of count - 1 modulo count, which keeps the index from turning negative:
  // in a list of 5, (2 + 4) % 5 is 1.
  const int step = forward ? 1 : count - 1;
  // When current is not in the list, the start is chosen so that the first step lands on the first
  // control going forward, or on the last going back.
  int index = at < count ? at : (forward ? count - 1 : 0);
  for (int i = 0; i < count; ++i) {
    index = (index + step) % count;
    TWinControl* next = list[index];
    // Back at the start, no other control could take the focus, so it stays.
    if (next == current) return;
    if (next->TabStop() && next->CanFocus()) return next->SetFocus();
  }
}

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_ENTER:
      DoEnter();
      break;
    case CM_EXIT:
      DoExit();
      break;
    case WM_CHAR: {
      char32_t key = static_cast<char32_t>(message.WParam);
      // The handler gets the key by reference: it can replace the character, or set it to 0 to
      // keep KeyPress from running.
      if (OnKeyPress) OnKeyPress(this, key);
      if (key != 0) KeyPress(key);
      break;
    }
    case WM_KEYDOWN: {
      auto key = static_cast<uint16_t>(message.WParam);
      // Key messages carry the shift state in LParam, as WParam holds the key; mouse messages
      // carry it in WParam.
      const TShiftState shift = TShiftState::FromBits(static_cast<uint32_t>(message.LParam));
      if (OnKeyDown) OnKeyDown(this, key, shift);
      if (key != 0) KeyDown(key, shift);
      message.Result = key;
      break;
    }
    default:
      TControl::WndProc(message);
  }
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  // Each child that follows its parent's font copies it, and a window child passes the change on
  // the same way.
  for (TControl* control : fControls) control->ParentFontChanged();
}

void TWinControl::Realign() {
  AlignControls();
}

void TWinControl::AlignControls() {
  // Placing a child can lead back here, for instance through an OnResize handler that moves an
  // aligned sibling. Such a nested request is dropped, not queued.
  if (fAligning) return;
  fAligning = true;
  struct TReset {
    bool& flag;
    ~TReset() { flag = false; }
  } reset{fAligning};

  // Anchors handle the unaligned children and skip the rest. An alCustom child is placed neither
  // here nor by the passes below.
  for (TControl* control : fControls) control->ApplyAnchors();

  // Each pass cuts its strips off this rectangle, so the order of passes decides who gets the
  // corners. In 200 by 100, a top control of 20 and a left one of 50 leave 150 by 80 for alClient.
  TRect rect = AlignRect();
  auto placeAll = [&](TAlign align, auto before, auto place) {
    std::vector<TControl*> aligned;
    for (TControl* control : fControls) {
      if (control->fAlign == align && control->fVisible) aligned.push_back(control);
    }
    // Controls at the same position keep their creation order.
    std::stable_sort(aligned.begin(), aligned.end(), before);
    for (TControl* control : aligned) place(*control);
  };
  placeAll(
      TAlign::alTop, [](TControl* a, TControl* b) { return a->fTop < b->fTop; },
      [&](TControl& c) {
        c.PlaceBounds(rect.Left, rect.Top, std::max(0, rect.Width()), c.fHeight);
        // Uses the height after placing, because the constraints may have changed it.
        rect.Top += c.fHeight;
      });
  placeAll(
      TAlign::alBottom,
      [](TControl* a, TControl* b) { return a->fTop + a->fHeight > b->fTop + b->fHeight; },
      [&](TControl& c) {
        c.PlaceBounds(rect.Left, rect.Bottom - c.fHeight, std::max(0, rect.Width()), c.fHeight);
        rect.Bottom -= c.fHeight;
      });
  placeAll(
      TAlign::alLeft, [](TControl* a, TControl* b) { return a->fLeft < b->fLeft; },
      [&](TControl& c) {
        c.PlaceBounds(rect.Left, rect.Top, c.fWidth, std::max(0, rect.Height()));
        rect.Left += c.fWidth;
      });
  placeAll(
      TAlign::alRight,
      [](TControl* a, TControl* b) { return a->fLeft + a->fWidth > b->fLeft + b->fWidth; },
      [&](TControl& c) {
        c.PlaceBounds(rect.Right - c.fWidth, rect.Top, c.fWidth, std::max(0, rect.Height()));
        rect.Right -= c.fWidth;
      });
  // Nothing is cut off here, so several alClient controls all get the same rectangle.
  placeAll(
      TAlign::alClient, [](TControl*, TControl*) { return false; },
      [&](TControl& c) {
        c.PlaceBounds(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
      });
}

// --- TImageList ---

int TImageList::Add(const std::string& name, std::string data) {
  fImages.push_back({name, std::move(data)});
  return Count() - 1;
}

int TImageList::IndexOf(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    // Add accepts duplicate names; the first match is the one found.
    if (SameText(fImages[i].name, name)) return i;
  }
  return -1;
}

const TImageList::TImage& TImageList::At(int index) const {
  if (index < 0 || index >= Count()) {
    throw EInvalidOperation((Name().empty() ? ClassName() : Name()) +
                            ": image index out of bounds (" + std::to_string(index) + ")");
  }
  return fImages[index];
}

const std::string& TImageList::ImageName(int index) const {
  return At(index).name;
}

const std::string& TImageList::ImageData(int index) const {
  return At(index).data;
}

void TImageList::SetImageData(int index, std::string data) {
  // The const_cast lets the write share the range check in At; this method is not const, so the
  // list may be changed.
  const_cast<TImage&>(At(index)).data = std::move(data);
}

// --- free functions ---

std::string GetShortHint(const std::string& hint) {
  size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
  size_t bar = hint.find('|');
  // Splits at the first bar only: "a|b|c" gives "b|c".
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

std::string StripHotkey(const std::string& caption) {
  std::string shown;
  for (size_t i = 0; i < caption.size(); ++i) {
    // Skips the mark and takes the next character as it is, so "&Save && Exit" becomes "Save &
    // Exit". An "&" at the very end has nothing to mark and is kept.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

TForm* GetParentForm(TControl* control) {
  if (!control) return nullptr;
  TControl* top = control;
  while (top->Parent()) top = top->Parent();
  // Only the topmost parent is considered: a form inside another control is not returned, and a
  // top that is no form gives nullptr.
  return dynamic_cast<TForm*>(top);
}
