// Reference filter frames: one labelled row of the expense filter in which the user picks
// records of a host reference (expense blanks, budget recipients, expense-blank kinds), with an
// optional "кроме" (except) switch. The expense filter frame (ExpenseFilter) creates them from
// its parameter string; each writes its selection into the report task and the profile.
#pragma once

#include <string>

#include "package/common/ParamStrings.h"
#include "package/common/RunTimeControlEx.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"

class IClientObject;
class TCheckBox;
class TLabel;
class TReferenceEdit;

class TRefEditEx : public TFrame, public IRunTimeControlEx {
 public:
  // aParams: the frame's own options (WO, DEF), borrowed and read only by initRefEdit.
  TRefEditEx(TComponent* aOwner, IClientObject* aClientObj, TStringList* aParams);
  std::string ClassName() const override { return "TRefEditEx"; }

  // The host's shared parameter list (may be null); call before initRefEdit.
  void PutParams(TStringList* aParamList) { FParamList = aParamList; }
  // Configures the frame; it must already have a parent inside a form.
  void initRefEdit(bool aReadOnly);

  // The built-in caption, reference name, key field, result field, reference options and the
  // parameter name of the frame's kind.
  virtual void getRefEditParams(std::string& aCaption, std::string& aRefName,
                                std::string& aKeyField, std::string& aResultField,
                                std::string& aRefParams, std::string& aParamName) = 0;
  // Does nothing while the host's list locks the frame (READONLY_CONTROLS).
  void SetReadOnly(const bool Value) override;
  // Task, profile and profile loading of every kind; the estimate frame's subordinate-blanks box
  // (DownsBox) is written between the selection and the except box.
  void fillTaskElem(const IXMLDOMElementPtr& aElem) override { writeTask(aElem, DownsBox()); }
  void fillProfileElem(const IXMLDOMElementPtr& aElem) override { writeProfile(aElem, DownsBox()); }
  void loadFromProfileElem(const IXMLDOMElementPtr& aElem) override {
    readProfile(aElem, DownsBox());
  }

  // The selection's keys as text; "" when nothing is selected.
  std::string getRef();
  std::string getText();
  // The shown text, or EMPTY_RP_VALUE when it is empty.
  std::string GetValueEx();
  // Shows the text (EMPTY_RP_VALUE as empty) and looks its records up.
  void SetValueEx(const std::string& s);

  bool MasterReadOnly() const { return FMasterReadOnly; }

  TLabel* lblCaption;
  TReferenceEdit* edtDict;
  TCheckBox* fCheckWo;

 protected:
  // The subordinate-blanks box of the kind; none but the estimate frame's.
  virtual TCheckBox* DownsBox() const { return nullptr; }
  void writeTask(const IXMLDOMElementPtr& aElem, TCheckBox* aDowns);
  void writeProfile(const IXMLDOMElementPtr& aElem, TCheckBox* aDowns);
  void readProfile(const IXMLDOMElementPtr& aElem, TCheckBox* aDowns);

  IClientObject* FClientObj;  // borrowed, not counted
  TStringList* FParams;       // borrowed until the end of initRefEdit, then null
  bool FReadOnly = false;
  bool FMasterReadOnly = false;
  TStringList* FParamList = nullptr;  // borrowed, may be null

 private:
  // The parameter name of the kind (ESTIMATE, RECIPIENT, ESTKIND): names the task attributes
  // and profile elements. Taken by initRefEdit.
  std::string fParamName;
};

class TEstimateRefEdit : public TRefEditEx {
 public:
  // Grows the frame by the reference edit's height, room for the subordinate-blanks box.
  TEstimateRefEdit(TComponent* aOwner, IClientObject* aClientObj, TStringList* aParams);
  std::string ClassName() const override { return "TEstimateRefEdit"; }

  void getRefEditParams(std::string& aCaption, std::string& aRefName, std::string& aKeyField,
                        std::string& aResultField, std::string& aRefParams,
                        std::string& aParamName) override;
  void SetReadOnly(const bool Value) override;

  // The subordinate-blanks box; null until initRefEdit.
  TCheckBox* fCheckDowns = nullptr;

 protected:
  TCheckBox* DownsBox() const override { return fCheckDowns; }

 private:
  void createCheckDowns();
};

class TRecipientRefEdit : public TRefEditEx {
 public:
  using TRefEditEx::TRefEditEx;
  std::string ClassName() const override { return "TRecipientRefEdit"; }

  void getRefEditParams(std::string& aCaption, std::string& aRefName, std::string& aKeyField,
                        std::string& aResultField, std::string& aRefParams,
                        std::string& aParamName) override;
};

class TEstKindRefEdit : public TRefEditEx {
 public:
  using TRefEditEx::TRefEditEx;
  std::string ClassName() const override { return "TEstKindRefEdit"; }

  void getRefEditParams(std::string& aCaption, std::string& aRefName, std::string& aKeyField,
                        std::string& aResultField, std::string& aRefParams,
                        std::string& aParamName) override;
};
