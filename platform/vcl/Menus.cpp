// Popup menus and their items.
#include "platform/vcl/Menus.h"

#include <algorithm>

#include "platform/rtl/Strings.h"

// Builds a tree of menu items and hangs it under a popup menu. Insert and Remove keep each child
// list and the child's fParent in step, so other methods can walk either way. TPopupMenu owns a
// root item and only refers to its popup component and images, which Notification clears.
TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Each deleted child removes itself from fItems through its own fParent, which is what ends this
// loop.
TMenuItem::~TMenuItem() {
  while (!fItems.empty()) delete fItems.back();
  if (fParent) fParent->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) {
    throw EInvalidOperation("Menu index out of range (" + std::to_string(index) + ")");
  }
  return fItems[index];
}

void TMenuItem::Add(TMenuItem* item) {
  Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
  // Refusing an ancestor keeps the tree free of cycles, on which the parent walk in Contains
  // depends.
  if (!item || item == this || item->Contains(this)) {
    throw EInvalidOperation("Menu item cannot be inserted into itself");
  }
  // Detaching comes before the clamp because a move within one parent shrinks Count(): with three
  // items, Insert(3, first) ends at index 2.
  if (item->fParent) item->fParent->Remove(item);
  index = std::clamp(index, 0, Count());
  fItems.insert(fItems.begin() + index, item);
  item->fParent = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  // Removal only detaches; the item is not deleted, and one that is not a direct child is ignored.
  auto it = std::find(fItems.begin(), fItems.end(), item);
  if (it == fItems.end()) return;
  fItems.erase(it);
  item->fParent = nullptr;
}

int TMenuItem::MenuIndex() const {
  if (!fParent) return -1;
  const auto& list = fParent->fItems;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

TMenuItem* TMenuItem::Find(const std::string& caption) const {
  for (TMenuItem* item : fItems) {
    if (SameText(StripHotkey(item->fCaption), StripHotkey(caption))) return item;
  }
  return nullptr;
}

bool TMenuItem::Contains(const TMenuItem* item) const {
  for (const TMenuItem* p = item ? item->fParent : nullptr; p; p = p->fParent) {
    if (p == this) return true;
  }
  return false;
}

void TMenuItem::Click() {
  if (fEnabled && OnClick && !Loading()) OnClick(this);
}

void TMenuItem::DescribeState(TComponentState& out) const {
  out.caption = fCaption;
  out.checked = fChecked;
  out.extra.emplace_back("enabled", fEnabled ? "true" : "false");
}

TPopupMenu::TPopupMenu(TComponent* owner)
    : TComponent(owner), fItems(std::make_unique<TMenuItem>(nullptr)) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::SetPopupComponent(TComponent* component) {
  fPopupComponent = component;
  // Asking for the notice lets Notification null the pointer when the component is removed.
  if (component) FreeNotification(component);
}

void TPopupMenu::SetImages(TImageList* images) {
  fImages = images;
  if (images) FreeNotification(images);
}

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  if (operation != TOperation::opRemove) return;
  if (component == fPopupComponent) fPopupComponent = nullptr;
  if (component == fImages) fImages = nullptr;
}
