// The host's list frame: a tool bar of insert, copy, edit and delete actions over a data grid
// of a data set. The frame deletes records itself; what inserting, copying and editing do is
// the owner's, bound to the actions' OnExecute. Used by the grid editor (editors/GridControl.h).
#pragma once

#include <string>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Sets.h"

class IClientObject;
class TNDataSet;
class TNDBGrid;
class TPanel;

enum class TListAction { laInsert, laEdit, laDelete };
using TListActions = TSet<TListAction>;

class Tfr_List : public TFrame {
 public:
  explicit Tfr_List(TComponent* owner);
  ~Tfr_List() override;
  std::string ClassName() const override { return "Tfr_List"; }

  TPanel* ToolBar = nullptr;
  TNDBGrid* Grid = nullptr;
  TActionList* ActionList = nullptr;
  TAction* NewAction = nullptr;
  TAction* NewCopyAction = nullptr;
  TAction* EditAction = nullptr;
  TAction* DeleteAction = nullptr;

  // The data set the grid shows and the actions work on (borrowed).
  TNDataSet* DataSet() const { return fDataSet; }
  void SetDataSet(TNDataSet* dataSet);

  // Which actions the owner allows; all three by default. Copying counts as inserting.
  TListActions AllowedActions() const { return fAllowedActions; }
  void SetAllowedActions(TListActions actions);
  // Off: no inserting, copying or deleting; editing stays, for looking at a record.
  bool EditEnabled() const { return fEditEnabled; }
  void SetEditEnabled(bool value);

  // What InitListFrame sets up.
  struct TListFrameSettings {
    std::string ObjectName;  // the host object the list shows
    IClientObject* Client = nullptr;
    std::string KeyFieldName;
    std::string VersionFieldName;
    bool Ready = false;  // turns the actions on
  };
  void InitListFrame(const TListFrameSettings& Settings);
  const std::string& ObjectName() const { return fObjectName; }
  const std::string& KeyFieldName() const { return fKeyFieldName; }
  const std::string& VersionFieldName() const { return fVersionFieldName; }
  IClientObject* Client() const { return fClient; }

  // Sets every action's enabled state from the allowed set, the edit switch and the records.
  void UpdateActions();

  // The user deleted a record.
  TNotifyEvent OnChange;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // Asks "Удалить запись?", deletes the current record and fires OnChange.
  void DeleteActionExecute(TObject* Sender);
  void GridDblClick(TObject* Sender);

  TNDataSet* fDataSet = nullptr;     // borrowed, cleared by free notification
  IClientObject* fClient = nullptr;  // borrowed
  TListActions fAllowedActions{TListAction::laInsert, TListAction::laEdit, TListAction::laDelete};
  bool fEditEnabled = true;
  bool fReady = false;
  std::string fObjectName;
  std::string fKeyFieldName;
  std::string fVersionFieldName;
};
