// Scroll boxes, frames built from form resources, forms and the application object.
#include "platform/vcl/Forms.h"

#include <algorithm>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FormLoader.h"

TApplication* const Application = new TApplication();

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
  SetBounds(0, 0, 185, 41);
}

TFrame::TFrame(TComponent* owner) : TScrollingWinControl(owner) {
  SetBounds(0, 0, 320, 240);
}

TFrame::TFrame(TComponent* owner, const std::string& resourceName) : TFrame(owner) {
  LoadFormResource(*this, resourceName, THandlerBinding::Deferred);
}

TForm::TForm(TComponent* owner) : TScrollingWinControl(owner) {
  SetColor(clBtnFace);
  SetVisible(false);
  SetBounds(0, 0, 320, 240);
}

void TForm::SetActiveControl(TWinControl* control) {
  if (control) {
    control->SetFocus();
  } else {
    DropFocus();
  }
}

// The form is shown while the provider runs it, so that the user (or a script) can act on its
// controls, and hidden again afterwards, also when the provider raises.
TModalResult TForm::ShowModal() {
  fModalResult = mrNone;
  Show();
  bool ok = false;
  try {
    ok = DialogsProvider().ShowModalForm(*this);
  } catch (...) {
    Hide();
    throw;
  }
  Hide();
  if (fModalResult == mrNone) fModalResult = ok ? mrOk : mrCancel;
  return fModalResult;
}

namespace {

// The names of component's owners below root and its own, joined by ".": a name that finds it.
std::string OwnerPath(const TComponent& root, const TComponent& component) {
  std::string path = component.Name();
  for (const TComponent* owner = component.Owner(); owner && owner != &root; owner = owner->Owner())
    if (!owner->Name().empty()) path = owner->Name() + "." + path;
  return path;
}

}  // namespace

void TForm::DescribeState(TComponentState& out) const {
  TScrollingWinControl::DescribeState(out);
  out.caption = Caption();
  if (TWinControl* focused = ActiveControl())
    out.extra.emplace_back("activeControl", OwnerPath(*this, *focused));
  if (Application->HintShowing())
    out.extra.emplace_back("hintWindow", Application->HintWindowText());
}

// --- TApplication ---

void TApplication::ActivateHint(TPoint pos) {
  std::string hint = fHintControl ? GetShortHint(fHintControl->Hint()) : std::string();
  if (hint.empty()) {
    CancelHint();
  } else {
    ActivateHint(hint, pos.X, pos.Y);
  }
}

void TApplication::ActivateHint(const std::string& text, int x, int y) {
  if (!fShowHint) return;
  fHintShowing = true;
  fHintText = text;
  fHintPos = {x, y};
}

void TApplication::CancelHint() {
  fHintShowing = false;
  fHintText.clear();
}

void TApplication::SetShowHint(bool value) {
  fShowHint = value;
  if (!value) CancelHint();
}

bool TApplication::MouseMovedOver(TControl* control, TPoint screenPos) {
  fCursorPos = screenPos;
  if (control == fHintControl) return false;
  CancelHint();
  fHintControl = control;
  return true;
}

void TApplication::ControlDestroyed(TControl* control) {
  if (control != fHintControl) return;
  fHintControl = nullptr;
  CancelHint();
}

void TApplication::UpdateActions() {
  // A handler may free lists; walk a copy and skip the ones gone meanwhile.
  std::vector<TActionList*> lists = fActionLists;
  for (TActionList* list : lists) {
    if (std::find(fActionLists.begin(), fActionLists.end(), list) != fActionLists.end()) {
      list->UpdateActions();
    }
  }
}

void TApplication::RegisterActionList(TActionList* list) {
  fActionLists.push_back(list);
}

void TApplication::UnregisterActionList(TActionList* list) {
  fActionLists.erase(std::remove(fActionLists.begin(), fActionLists.end(), list),
                     fActionLists.end());
}
