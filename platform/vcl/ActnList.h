// Actions and action lists: an action carries a caption, enabled state, hint and image shared
// by the controls linked to it (TControl::SetAction), and the code run by all of them.
// UpdateActions runs each action's OnUpdate, as the application does when it is idle.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class TActionList;

class TAction : public TComponent {
 public:
  explicit TAction(TComponent* owner);
  ~TAction() override;
  std::string ClassName() const override { return "TAction"; }

  const std::string& Caption() const { return fCaption; }
  void SetCaption(const std::string& caption);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool value);
  const std::string& Hint() const { return fHint; }
  void SetHint(const std::string& hint);
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int index);
  bool Visible() const { return fVisible; }
  void SetVisible(bool value);
  bool Checked() const { return fChecked; }
  void SetChecked(bool value);

  TActionList* ActionList() const { return fActionList; }
  void SetActionList(TActionList* list);
  int Index() const;  // position in the action list, -1 without one

  // Runs OnUpdate, then OnExecute when the action is enabled; true when OnExecute ran.
  virtual bool Execute();
  // Runs OnUpdate; true when there is one.
  bool Update();

  void RegisterClient(TControl* control);
  void UnregisterClient(TControl* control);
  int ClientCount() const { return static_cast<int>(fClients.size()); }
  void DescribeState(TComponentState& out) const override;

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void Changed();
  std::string fCaption;
  std::string fHint;
  bool fEnabled = true;
  bool fVisible = true;
  bool fChecked = false;
  int fImageIndex = -1;
  TActionList* fActionList = nullptr;  // borrowed; the list detaches its actions when freed
  std::vector<TControl*> fClients;     // borrowed, removed by free notification
};

class TActionList : public TComponent {
 public:
  explicit TActionList(TComponent* owner);
  ~TActionList() override;
  std::string ClassName() const override { return "TActionList"; }

  int ActionCount() const { return static_cast<int>(fActions.size()); }
  TAction* Actions(int index) const;  // raises EInvalidOperation out of range
  TImageList* Images() const { return fImages; }
  void SetImages(TImageList* images);
  // Runs every action's OnUpdate, in list order.
  void UpdateActions();

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TAction;
  std::vector<TAction*> fActions;  // borrowed (owned by their owners)
  TImageList* fImages = nullptr;   // borrowed, cleared by free notification
};
