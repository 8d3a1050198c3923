// The "grid" editor: a table of records described by the parameter's REPFIELD columns, whose
// value is a list of <row> elements. Records are added, copied and edited through the host's
// record form ("REPFORMPARAMS"), fed with the server's preview of the columns; reference
// columns show names looked up in their reference, coded columns the code's name.
#pragma once

#include <string>

#include "host/CustomFieldEditor.h"
#include "package/common/FrameFieldEditor.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"
#include "platform/xml/XmlDom.h"

class IClientObject;
class TField;
class TLabel;
class TLargeintField;
class TNDataSet;
class TNDataStore;
class TNIndexDef;
class Tfr_List;
enum class TIndexViolationAction;

// The reference behind one reference column.
class TRefField : public TObject {
 public:
  std::string RefName;
  std::string RefParams;
  std::string RefKeyFields;    // the reference field(s) holding the stored key
  std::string RefResultField;  // the reference field shown
};

// One cached display text of one value of one column.
class TTextValues : public TObject {
 public:
  std::string Text;
};

class TframeGridControl : public TFrame {
 public:
  // aOwner becomes owner and parent; aParams is the editor element of the description; Obj is
  // borrowed and must outlive the frame.
  TframeGridControl(TWinControl* aOwner, const IXMLDOMElementPtr& aParams, IClientObject* Obj);
  ~TframeGridControl() override;
  std::string ClassName() const override { return "TframeGridControl"; }

  TLabel* lblCaption = nullptr;
  Tfr_List* fr_List = nullptr;
  TNDataSet* cds = nullptr;
  TLargeintField* cdsID = nullptr;
  TNDataStore* DataStore = nullptr;

  // Writes every record under Element as a <row>.
  void GetValue(const IXMLDOMElementPtr& Element);
  // Replaces the records by the <row> children of Element (null: nothing changes). A bad row
  // raises and leaves the records as they were. No change notification.
  void SetValue(const IXMLDOMElementPtr& Element);
  void SetReadOnly(bool Value);
  // The record form round trip: a new record, the current one edited, or a copy of it.
  void CreateOrEditRecord(bool Edit, bool Copy);
  // CM_CHANGED to the host, with the frame's parent as LParam.
  void NotifyChanged();

  void fr_ListNewActionExecute(TObject* Sender);
  void fr_ListEditActionExecute(TObject* Sender);
  void fr_ListNewCopyActionExecute(TObject* Sender);
  void FOnRefGetText(TField* Sender, std::string& Text, bool DisplayText);
  void DataStoreIndexViolation(TNIndexDef* Index, TIndexViolationAction& Action);

 private:
  // "parameter NAME": the start of every error message of this frame, which the host then
  // leaves as it is.
  std::string Where() const;
  void AddColumn(const IXMLDOMElementPtr& field);
  void ReadCodeList(const std::string& fieldName, const IXMLDOMElementPtr& field);
  // The display text of a reference column's value: each key's looked-up name, ", " between.
  std::string LookUp(const std::string& value, const std::string& instanceName,
                     const TRefField& ref);
  // Sends the columns with their DEF_VALUE to the server; the PREVIEW element of its answer.
  IXMLDOMElementPtr RequestPreview(const IXMLDOMDocumentPtr& request, bool Edit, bool Copy);
  // The row of the record form's result; fills the display cache of its reference values.
  IXMLDOMElementPtr ResultRow(const IXMLDOMDocumentPtr& request, const std::string& result,
                              bool Edit);
  // Adds the cache entry of key for a reference column and fills it by the look-up.
  const std::string& CacheLookUp(const std::string& key, const std::string& value,
                                 const std::string& fieldName, const TRefField& ref);

  IClientObject* FObj;  // borrowed
  std::string FParamName;
  std::string FCaptionStr;
  THashedStringList FRefs{true};        // field name -> TRefField, owned
  THashedStringList FTextValues{true};  // field name + value -> TTextValues, owned
  IXMLDOMElementPtr FRepFormXml;        // LINES with copies of the REPFIELD elements
  bool FReadOnly = false;
};

// Its task is an element named ParamName holding the rows (the base editor's XML value task).
class TGridControlRuntime : public TFrameFieldEditor<TframeGridControl>, public IXmlValue {
 public:
  using TFrameFieldEditor::TFrameFieldEditor;

  // Always raises "Not implemented yet.": the value is XML only (GetValueXML).
  Variant GetValue() override;
  // Null or "" empties the table and notifies; anything else is ignored.
  void SetValue(const Variant& Value) override;
  void SetDefault() override;

  void GetValueXML(const IXMLDOMElementPtr& Element) override;
  void SetValueXML(const IXMLDOMElementPtr& Element) override;

  // The frame; before CreateEditor a clear error naming the parameter and call.
  TframeGridControl* Frame(const char* call = "Frame") const { return BuiltFrame(call); }

 protected:
  TframeGridControl* BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                                const IXMLDOMElementPtr& AParamElement) override;
};
