// The reference edit: a masked edit bound to a reference (a classification, the expense
// blanks, the recipients ...). Its text shows the selected records' result field; its value is
// their key field. The look-up button opens the reference through the client's object manager
// and lets the user pick records in a modal selection form; Enter in the field does the same.
// Used by the budget-code frames.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"
#include "platform/vcl/Mask.h"

class IClientObject;
class IReferenceObject;
class TCustomReferenceEdit;
class TSpeedButton;

// Raised when a value moves between the reference and the text. ToReference: LookupResult holds
// the text and may become the keys to look up by the result field; otherwise it holds the
// selected records' result field values (joined by ", ") and may be changed before it becomes
// the text.
using TRefToEditEvent =
    std::function<void(TCustomReferenceEdit* Sender, Variant& LookupResult, bool ToReference)>;

class TCustomReferenceEdit : public TMaskEdit {
 public:
  explicit TCustomReferenceEdit(TComponent* owner);
  std::string ClassName() const override { return "TCustomReferenceEdit"; }

  const std::string& RefName() const { return fRefName; }
  // A new reference drops the selection.
  void SetRefName(const std::string& refName);
  const std::string& KeyFieldName() const { return fKeyFieldName; }
  void SetKeyFieldName(const std::string& name) { fKeyFieldName = name; }
  const std::string& ResultFieldName() const { return fResultFieldName; }
  void SetResultFieldName(const std::string& name) { fResultFieldName = name; }
  // A text that names no record is not kept: UpdateRef rewrites the text from the selection.
  bool RefOnly() const { return fRefOnly; }
  void SetRefOnly(bool value) { fRefOnly = value; }
  // The look-up opens with the filter the user typed last time.
  bool RestoreFilter() const { return fRestoreFilter; }
  void SetRestoreFilter(bool value) { fRestoreFilter = value; }
  bool RefMultiSelect() const { return fRefMultiSelect; }
  void SetRefMultiSelect(bool value) { fRefMultiSelect = value; }
  // Options of the look-up, comma separated ("MULTISELECT=1" allows several records).
  const std::string& RefParams() const { return fRefParams; }
  void SetRefParams(const std::string& params) { fRefParams = params; }
  // Whether a typed text that names no record stays when the user leaves the field (a value
  // of its own) or is undone, the text then showing only the records it named. On by default.
  bool KeepsUnknownText() const { return fKeepsUnknownText; }
  void SetKeepsUnknownText(bool value) { fKeepsUnknownText = value; }
  // Blanks around the text are dropped when the user leaves the field and before look-ups.
  bool AutoTrim() const { return fAutoTrim; }
  void SetAutoTrim(bool value) { fAutoTrim = value; }
  // RefMultiSelect, or the option MULTISELECT=1 in RefParams.
  bool MultiSelect() const;

  IClientObject* ClientObject() const { return fClientObject; }
  void SetClientObject(IClientObject* client) { fClientObject = client; }

  // The key of the selected record, several keys as comma text; Null when nothing is selected.
  virtual Variant GetRefValue();
  // Selects the records with these keys (a string, comma text for several; Null or "" clears);
  // keys without a record are dropped. The text follows through the value transfer.
  virtual void SetRefValue(const Variant& value);
  // Makes text and selection agree: looks the text's entries up by the result field (unless
  // force is false and a selection exists). With RefOnly the text is rewritten from the result.
  virtual void UpdateRef(bool force);

  // The look-up: the user picks records in the selection form; OK transfers them. A hidden,
  // disabled or read-only field raises EInvalidOperation.
  void UserLookup();
  // The look-up button inside the field's right edge, named "btnLookup"; a click looks up.
  TSpeedButton* LookupButton() const { return fLookupButton; }

  // Leaving the field after its text changed makes text and selection agree (UpdateRef), after
  // the OnExit handlers had their say.
  void DoExit() override;
  void DescribeState(TComponentState& out) const override;

  TRefToEditEvent OnRefToEdit;

 protected:
  // A change of the text that is not a transfer drops the selection.
  void Change() override;
  // Enter opens the look-up (nothing in a read-only field); other keys edit.
  void KeyPress(char32_t key) override;

 private:
  struct TPick {
    std::string key;
    std::string result;
  };
  IClientObject& RequireClient(const std::string& purpose) const;
  // Runs step with a reference object of RefName, released afterwards.
  void WithReference(const std::function<void(IReferenceObject&)>& step);
  // Selects picks and shows their result values through the value transfer.
  void ApplyPicks(const std::vector<TPick>& picks);
  // Selects the records the text's entries name, longest runs first; rewriteText shows only
  // those records' result values.
  void SelectTextsRecords(bool rewriteText);
  // The text as keys of the result field, through the value transfer.
  std::string TextAsLookupKeys();

  std::string fRefName;
  std::string fKeyFieldName = "ID";
  std::string fResultFieldName = "CAPTION";
  bool fRefOnly = false;
  bool fRestoreFilter = false;
  bool fRefMultiSelect = false;
  std::string fRefParams;
  bool fAutoTrim = false;
  bool fKeepsUnknownText = true;
  IClientObject* fClientObject = nullptr;  // borrowed
  std::vector<std::string> fSelectedKeys;
  bool fTransferring = false;  // the text is being set from the selection
  std::string fLastFilter;
  TSpeedButton* fLookupButton;  // owned by this edit
};

class TReferenceEdit : public TCustomReferenceEdit {
 public:
  using TCustomReferenceEdit::TCustomReferenceEdit;
  std::string ClassName() const override { return "TReferenceEdit"; }
};
