// Popup menus and their items. A control shows its PopupMenu when the user asks for the
// context menu (TControl::UserMenuClick); TMenuItem::Click is what picking an item does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  // Frees its sub-items and leaves its parent item.
  ~TMenuItem() override;
  std::string ClassName() const override { return "TMenuItem"; }

  const std::string& Caption() const { return fCaption; }
  void SetCaption(const std::string& caption) { fCaption = caption; }
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool value) { fEnabled = value; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool value) { fVisible = value; }
  bool Checked() const { return fChecked; }
  void SetChecked(bool value) { fChecked = value; }
  const std::string& Hint() const { return fHint; }
  void SetHint(const std::string& hint) { fHint = hint; }
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int index) { fImageIndex = index; }

  // --- sub-items ---
  int Count() const { return static_cast<int>(fItems.size()); }
  TMenuItem* Items(int index) const;  // raises EInvalidOperation out of range
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  TMenuItem* Parent() const { return fParent; }
  int MenuIndex() const;
  // The sub-item with that caption ("&" ignored), or nullptr.
  TMenuItem* Find(const std::string& caption) const;
  bool Contains(const TMenuItem* item) const;  // a sub-item at any depth

  // Fires OnClick when the item is enabled.
  virtual void Click();
  void DescribeState(TComponentState& out) const override;

  TNotifyEvent OnClick;

 private:
  std::string fCaption;
  std::string fHint;
  bool fEnabled = true;
  bool fVisible = true;
  bool fChecked = false;
  int fImageIndex = -1;
  TMenuItem* fParent = nullptr;    // borrowed
  std::vector<TMenuItem*> fItems;  // borrowed (owned by their owners), freed with the item
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;
  std::string ClassName() const override { return "TPopupMenu"; }

  // The root item; menu items are its sub-items.
  TMenuItem& Items() { return *fItems; }
  const TMenuItem& Items() const { return *fItems; }
  // The control whose context menu this is while it is shown (the last one), or nullptr.
  TComponent* PopupComponent() const { return fPopupComponent; }
  void SetPopupComponent(TComponent* component);
  TImageList* Images() const { return fImages; }
  void SetImages(TImageList* images);
  bool AutoPopup() const { return fAutoPopup; }
  void SetAutoPopup(bool value) { fAutoPopup = value; }
  // Shows the menu at the screen point: fires OnPopup.
  void Popup(int x, int y);

  TNotifyEvent OnPopup;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::unique_ptr<TMenuItem> fItems;
  TComponent* fPopupComponent = nullptr;  // borrowed, cleared by free notification
  TImageList* fImages = nullptr;          // borrowed, cleared by free notification
  bool fAutoPopup = true;
};
