// The host's list frame: insert, copy, edit and delete actions over a data grid.
#include "host/fr_List.h"

#include "host/NDBGrid.h"
#include "host/NDataSet.h"
#include "host/ResModule.h"  // the resource takes its images from ResModule.TreeImages
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormLoader.h"

namespace {

// Maps the set elements' names in form resources to enum values; the AllowedActions property below
// is read through it.
const TFormNames<TListAction> kListActionNames = {{"laInsert", TListAction::laInsert},
                                                  {"laEdit", TListAction::laEdit},
                                                  {"laDelete", TListAction::laDelete}};

// The constant exists for its initialiser, which registers the class and its properties with the
// form loader during static initialisation.
const bool registered = [] {
  RegisterComponentClass("Tfr_List", [](TComponent* owner) { return new Tfr_List(owner); });
  RegisterComponentProperties<Tfr_List>("Tfr_List")
      .Ref("DataSet", &Tfr_List::SetDataSet)
      .Set("AllowedActions", &Tfr_List::SetAllowedActions, kListActionNames)
      .Bool("EditEnabled", &Tfr_List::SetEditEnabled)
      .Event("OnChange", &Tfr_List::OnChange);
  return true;
}();

}  // namespace

// The child names must match those in the fr_List resource, since the members are filled by name.
// The closing UpdateActions disables all four actions, because fReady is still false until
// InitListFrame.
Tfr_List::Tfr_List(TComponent* owner) : TFrame(owner, "fr_List") {
  ToolBar = FindChild<TPanel>("ToolBar");
  Grid = FindChild<TNDBGrid>("Grid");
  ActionList = FindChild<TActionList>("ActionList");
  NewAction = FindChild<TAction>("NewAction");
  NewCopyAction = FindChild<TAction>("NewCopyAction");
  EditAction = FindChild<TAction>("EditAction");
  DeleteAction = FindChild<TAction>("DeleteAction");
  PublishHandler("ActionUpdate", [this](TObject*) { UpdateActions(); });
  PublishHandler("DeleteActionExecute", [this](TObject* sender) { DeleteActionExecute(sender); });
  PublishHandler("GridDblClick", [this](TObject* sender) { GridDblClick(sender); });
  UpdateActions();
}

Tfr_List::~Tfr_List() {
  // The data set is borrowed and may outlive the frame; its handler captures this and would
  // otherwise call into a destroyed object.
  if (fDataSet) fDataSet->OnDataChange = nullptr;
}

void Tfr_List::SetDataSet(TNDataSet* dataSet) {
  // The old data set is let go first, so its changes and its destruction no longer reach this
  // frame. Passing null just detaches.
  if (fDataSet) {
    fDataSet->OnDataChange = nullptr;
    RemoveFreeNotification(fDataSet);
  }
  fDataSet = dataSet;
  Grid->SetDataSet(dataSet);
  if (fDataSet) {
    FreeNotification(fDataSet);
    fDataSet->OnDataChange = [this](TObject*) { UpdateActions(); };
  }
  UpdateActions();
}

void Tfr_List::SetAllowedActions(TListActions actions) {
  fAllowedActions = actions;
  UpdateActions();
}

void Tfr_List::SetEditEnabled(bool value) {
  fEditEnabled = value;
  UpdateActions();
}

void Tfr_List::InitListFrame(const TListFrameSettings& Settings) {
  fObjectName = Settings.ObjectName;
  fClient = Settings.Client;
  fKeyFieldName = Settings.KeyFieldName;
  fVersionFieldName = Settings.VersionFieldName;
  fReady = Settings.Ready;
  UpdateActions();
}

// With a ready frame, all actions allowed, one record and EditEnabled off, only EditAction stays
// enabled. With EditEnabled on and no records, only NewAction is.
void Tfr_List::UpdateActions() {
  const bool hasRecord = fDataSet && !fDataSet->IsEmpty();
  const bool insert = fReady && fEditEnabled && fAllowedActions.Contains(TListAction::laInsert);
  NewAction->SetEnabled(insert);
  NewCopyAction->SetEnabled(insert && hasRecord);
  EditAction->SetEnabled(fReady && hasRecord && fAllowedActions.Contains(TListAction::laEdit));
  DeleteAction->SetEnabled(fReady && fEditEnabled && hasRecord &&
                           fAllowedActions.Contains(TListAction::laDelete));
}

void Tfr_List::DeleteActionExecute(TObject*) {
  if (MessageDlg("Удалить запись?", TMsgDlgType::mtConfirmation,
                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
    return;
  // fDataSet is used without a check: UpdateActions enables DeleteAction only when there is a data
  // set with a record. OnChange fires afterwards, so its handler sees the data without the record.
  fDataSet->Delete();
  if (OnChange) OnChange(this);
}

void Tfr_List::GridDblClick(TObject*) {
  // Double-clicking obeys the same conditions as the edit button, so it does nothing on an empty
  // list.
  if (EditAction->Enabled()) EditAction->Execute();
}

void Tfr_List::Notification(TComponent* component, TOperation operation) {
  TFrame::Notification(component, operation);
  // Forgetting the dying data set keeps the destructor and SetDataSet from touching it later.
  if (operation == TOperation::opRemove && component == fDataSet) fDataSet = nullptr;
}
