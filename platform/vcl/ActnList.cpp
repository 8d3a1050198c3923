// Actions and action lists, and how controls follow their action's state.
#include "platform/vcl/ActnList.h"

#include <algorithm>

#include "platform/vcl/Forms.h"

TAction::TAction(TComponent* owner) : TComponent(owner) {}

TAction::~TAction() {
  // Without this the list would keep a pointer to a freed action.
  SetActionList(nullptr);
  // Clients hear of the free through the free notification and drop the link.
}

void TAction::SetCaption(const std::string& caption) {
  // Setting the value it already has notifies no client, so an OnUpdate handler may assign the
  // same state on every run at no cost. The other setters do the same.
  if (caption == fCaption) return;
  fCaption = caption;
  Changed();
}

void TAction::SetEnabled(bool value) {
  if (value == fEnabled) return;
  fEnabled = value;
  Changed();
}

void TAction::SetHint(const std::string& hint) {
  if (hint == fHint) return;
  fHint = hint;
  Changed();
}

void TAction::SetImageIndex(int index) {
  if (index == fImageIndex) return;
  fImageIndex = index;
  Changed();
}

void TAction::SetVisible(bool value) {
  if (value == fVisible) return;
  fVisible = value;
  Changed();
}

void TAction::SetChecked(bool value) {
  if (value == fChecked) return;
  fChecked = value;
  Changed();
}

// Both sides of the link change here: the action leaves its old list before joining the new one,
// always at the end. Passing the current list returns early and so keeps the action's position.
void TAction::SetActionList(TActionList* list) {
  if (list == fActionList) return;
  if (fActionList) {
    auto& actions = fActionList->fActions;
    actions.erase(std::remove(actions.begin(), actions.end(), this), actions.end());
  }
  fActionList = list;
  if (fActionList) fActionList->fActions.push_back(this);
}

int TAction::Index() const {
  if (!fActionList) return -1;
  const auto& actions = fActionList->fActions;
  return static_cast<int>(std::find(actions.begin(), actions.end(), this) - actions.begin());
}

bool TAction::Execute() {
  // OnUpdate goes first because it may change fEnabled, which the next line tests.
  Update();
  if (!fEnabled || !OnExecute || Loading()) return false;
  OnExecute(this);
  return true;
}

void TAction::DescribeState(TComponentState& out) const {
  // An empty caption or hint leaves the field of out untouched.
  if (!fCaption.empty()) out.caption = fCaption;
  if (!fHint.empty()) out.hint = fHint;
  out.checked = fChecked;
  out.extra.emplace_back("enabled", fEnabled ? "true" : "false");
  out.extra.emplace_back("visible", fVisible ? "true" : "false");
}

bool TAction::Update() {
  if (!OnUpdate || Loading()) return false;
  OnUpdate(this);
  return true;
}

void TAction::RegisterClient(TControl* control) {
  // A control listed twice would get ActionChange twice for one change.
  if (std::find(fClients.begin(), fClients.end(), control) != fClients.end()) return;
  fClients.push_back(control);
  FreeNotification(control);
}

void TAction::UnregisterClient(TControl* control) {
  fClients.erase(std::remove(fClients.begin(), fClients.end(), control), fClients.end());
}

void TAction::Notification(TComponent* component, TOperation operation) {
  if (operation != TOperation::opRemove) return;
  // The pointer is only compared, never used as a control, and a component that is no client
  // removes nothing.
  fClients.erase(std::remove(fClients.begin(), fClients.end(), component), fClients.end());
}

void TAction::Changed() {
  // The loop runs over a copy because a client's ActionChange may register or unregister controls,
  // which would invalidate iterators into fClients.
  std::vector<TControl*> clients = fClients;
  for (TControl* client : clients) client->ActionChange(*this);
}

TActionList::TActionList(TComponent* owner) : TComponent(owner) {
  Application->RegisterActionList(this);
}

// SetActionList(nullptr) erases the action from fActions, which is what ends the loop. The actions
// themselves live on without a list.
TActionList::~TActionList() {
  Application->UnregisterActionList(this);
  while (!fActions.empty()) fActions.back()->SetActionList(nullptr);
}

TAction* TActionList::Actions(int index) const {
  // With three actions, 0 to 2 are valid; -1 and 3 raise.
  if (index < 0 || index >= ActionCount()) {
    throw EInvalidOperation("Action index out of range (" + std::to_string(index) + ")");
  }
  return fActions[index];
}

void TActionList::SetImages(TImageList* images) {
  fImages = images;
  if (images) FreeNotification(images);
}

void TActionList::UpdateActions() {
  // A handler may move actions between lists, so the loop uses a copy and skips an action that an
  // earlier handler has taken out of this list.
  std::vector<TAction*> actions = fActions;
  for (TAction* action : actions) {
    if (action->ActionList() == this) action->Update();
  }
}

void TActionList::Notification(TComponent* component, TOperation operation) {
  // Comparing with fImages ignores the removal of other components, including an image list that
  // has since been replaced.
  if (operation == TOperation::opRemove && component == fImages) fImages = nullptr;
}
