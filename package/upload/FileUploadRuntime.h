// The "fileupload" editor: a read-only box of chosen file names with open and clear buttons.
// Its value is the names as comma text; the report task carries each file's content, Base64
// encoded and compressed, in a CDATA section. Registered by TEditorFactoryEx.
#pragma once

#include <string>

#include "host/CustomFieldEditor.h"
#include "package/common/FrameFieldEditor.h"
#include "platform/vcl/Forms.h"

class TLabel;
class TEdit;
class TSpeedButton;
class TActionList;
class TAction;
class TOpenDialog;

// The dialog's filter when the description's mask is absent or empty.
inline const std::string kFileUploadDefaultFilter = "Excel|*.xls;*xlsx|CSV|*.csv|All files|*.*";

class TfrmFileUpload : public TFrame {
 public:
  explicit TfrmFileUpload(TComponent* AOwner);
  std::string ClassName() const override { return "TfrmFileUpload"; }

  // The dialog's filter from the mask attribute of Params, several files with "MULTISELECT=1"
  // in its options.
  void Init(const std::string& RepFormName, const IXMLDOMElementPtr& Params);
  std::string GetValue();
  void SetValue(const std::string& aValue);
  // FILENAME of the element holds the value.
  void GetValueXML(const IXMLDOMElementPtr& fileUploadElement);
  void SetValueXML(const IXMLDOMElementPtr& fileUploadElement);
  void SetReadOnly(bool Value);

  const std::string& RepFormName() const { return FRepFormName; }

  TLabel* lblCaption;
  TEdit* edtFiles;
  TSpeedButton* btnOpen;
  TSpeedButton* btnClear;
  TActionList* actList;
  TAction* actOpen;
  TAction* actClear;
  TOpenDialog* dlgOpen;

 private:
  void actOpenExecute(TObject* Sender);
  void actClearExecute(TObject* Sender);

  std::string FRepFormName;
};

class TFileUploadRuntime : public TFrameFieldEditor<TfrmFileUpload>, public IXmlValue {
 public:
  using TFrameFieldEditor::TFrameFieldEditor;

  // The names' comma text; null when empty.
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;
  // Appends <ParamName> with one <ParamName FILENAME="..."> per listed file holding its encoded
  // content; nothing when no file is listed.
  bool UpdateXMLTask(const IXMLDOMElementPtr& aElem) override;

  void GetValueXML(const IXMLDOMElementPtr& Element) override;
  void SetValueXML(const IXMLDOMElementPtr& Element) override;

  // The frame; before CreateEditor a clear error naming the parameter and call.
  TfrmFileUpload* GetEditor(const char* call = "GetEditor") const { return BuiltFrame(call); }
  // The file's bytes as Base64 in lines of 76 characters, compressed as
  // Base64EncodeAndZipBytes does, read and packed piece by piece; "" when no file of that name
  // exists. Raises, naming the parameter and the file, when it is not a regular file, is larger
  // than the server takes (MaxBytesForBase64Lines) or cannot be read, and,
  // before it looks at the file, when the host environment confines reading to a folder of
  // uploads the file is not in.
  std::string getZipStream(const std::string& AFileName);

 protected:
  TfrmFileUpload* BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                             const IXMLDOMElementPtr& AParamElement) override;
};
