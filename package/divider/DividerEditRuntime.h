// The "divideredit" editor: the unit of measure of a report's amounts (a divisor with its name)
// and the number of decimal places. Units come from the description's PARAMS (or three built-in
// ones); each user's own unit names live on the application server, per report form.
// Registered by TEditorFactoryEx.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/CustomFieldEditor.h"
#include "package/common/FrameFieldEditor.h"
#include "platform/rtl/ObjectList.h"
#include "platform/vcl/Forms.h"

class TLabel;
class TComboBox;
class TSpeedButton;
class TSpinEdit;
class TActionList;
class TAction;

class TfrmDividerEdit : public TFrame {
 public:
  explicit TfrmDividerEdit(TComponent* AOwner);
  std::string ClassName() const override { return "TfrmDividerEdit"; }

  // Client is borrowed: the connection of the server exchanges. Params may be null.
  void Init(IClientObject* Client, const std::string& RepFormName, const IXMLDOMElementPtr& Params);
  // Builds the unit list anew: built-in units, the description's, then the user's names. The
  // selected divisor stays selected when the new list has it.
  void UpdateSettings();
  void UpdateSettingsDef();
  void UpdateSettingsFromXml();
  void UpdateSettingsOfUser();

  // "DIVIDE=%d,CAPTION=%s,SCALE=%d", or "" with no unit selected.
  std::string GetValue();
  // Comma text: selects DIVIDE (1 by default; none when no unit has it) and sets SCALE
  // (2 by default) within the spin box's range.
  void SetValue(const std::string& aValue);
  void GetValueXML(const IXMLDOMElementPtr& divideElement);
  // Selects VALUE when a unit has it and sets SCALE when within range; otherwise keeps both.
  void SetValueXML(const IXMLDOMElementPtr& divideElement);
  void SetReadOnly(bool Value);
  // Stores the user's name of a divisor on the server; an empty name removes it.
  void SaveDividerName(int Divisor, const std::string& Name);

  // The divisor of item index of cmbDivider.
  int ItemDivisor(int index) const;
  const IXMLDOMElementPtr& Params() const { return FParams; }

  TLabel* lblCaption;
  TComboBox* cmbDivider;
  TSpeedButton* sbEditSave;
  TSpeedButton* sbDefValue;
  TSpinEdit* edtScale;
  TActionList* actList;
  TAction* actEdit;
  TAction* actDefValue;

 private:
  void actEditUpdate(TObject* Sender);
  void actDefValueUpdate(TObject* Sender);
  void actEditExecute(TObject* Sender);
  void actDefValueExecute(TObject* Sender);

  void AddUnit(const std::string& Caption, int Divisor);
  int IndexOfDivisor(int Divisor) const;
  // Sends a REPFORM request with the attributes given and parses the answer.
  IXMLDOMDocumentPtr Request(const std::vector<std::pair<std::string, Variant>>& attributes);

  std::string FRepFormName;
  IXMLDOMElementPtr FParams;
  IClientObject* FClientObject = nullptr;  // borrowed
  TObjectList fItemObjects;                // the items' divisors, owned here
};

class TDividerEditRuntime : public TFrameFieldEditor<TfrmDividerEdit>, public IXmlValue {
 public:
  using TFrameFieldEditor::TFrameFieldEditor;

  // The plain value; null with no unit selected.
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;
  void UpdateEditorSettings() override;

  void GetValueXML(const IXMLDOMElementPtr& Element) override;
  void SetValueXML(const IXMLDOMElementPtr& Element) override;

  // The frame; before CreateEditor a clear error naming the parameter and call.
  TfrmDividerEdit* GetEditor(const char* call = "GetEditor") const { return BuiltFrame(call); }
  // Element itself when it is a DIVIDE element, else the first DIVIDE below it, or a new one
  // appended to it.
  IXMLDOMElementPtr GetDividerElement(const IXMLDOMElementPtr& Element);

 protected:
  // Raises without a client object: the frame reaches the server through it.
  TfrmDividerEdit* BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                              const IXMLDOMElementPtr& AParamElement) override;
};
