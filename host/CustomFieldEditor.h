// The host's editor framework: the base class of every parameter editor of a report form, the
// captioned variant with a label above the control, and the interfaces an editor sees of its
// factory (IFieldEditorFactory) and of XML-valued editors (IXmlValue).
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/xml/XmlDom.h"

class TControl;
class TWinControl;
class TLabel;
class IClientObject;

// What an editor asks of the factory that made it.
class IFieldEditorFactory {
 public:
  virtual ~IFieldEditorFactory() = default;
  virtual int GetCharWidth() = 0;                 // pixels of one character of the form's font
  virtual int GetLineHeight() = 0;                // pixels of one text line
  virtual THashedStringList* GetCacheList() = 0;  // shared cache of the form's editors
  virtual TStringList* GetParamList() = 0;        // the host's NAME=VALUE parameters
};

// Editors whose value is XML: they write it into, and read it from, an element they are given.
class IXmlValue {
 public:
  virtual ~IXmlValue() = default;
  virtual void GetValueXML(const IXMLDOMElementPtr& Element) = 0;
  virtual void SetValueXML(const IXMLDOMElementPtr& Element) = 0;
};

struct TSize {
  int cx = 0;
  int cy = 0;
};

// Events an editor can pass to the host's other editors through Notify.
enum class TEvent { evChanged, evExit };

// The component-name prefix of a parameter's controls: the name with every character (code point)
// other than an ASCII letter or digit replaced by one "_", and "_" put first when it starts with a
// digit or is empty. Distinct names can give the same prefix ("ДАТА" and "ДЕНЬ" both give "____").
std::string prepareName(const std::string& ParamName);

class TCustomFieldEditor {
 public:
  // The virtual constructor: the factory builds every editor through it.
  TCustomFieldEditor(TWinControl* AParent, IClientObject* AClientObject,
                     IXMLDOMElementPtr AParamElement, IFieldEditorFactory* AFactory);
  virtual ~TCustomFieldEditor();
  TCustomFieldEditor(const TCustomFieldEditor&) = delete;
  TCustomFieldEditor& operator=(const TCustomFieldEditor&) = delete;

  // Filled by the host before CreateEditor.
  std::string ParamName;
  std::string Caption;
  Variant DefaultValue = Variant::Null();
  int WidthChars = 0;   // 0 = not set; the editor may fill it
  int HeightLines = 0;  // below 1 = not set
  IXMLDOMElementPtr ParamElement;
  IXMLDOMElementPtr DefaultXml;            // may be null
  TControl* EditorControl = nullptr;       // what CreateEditor builds; owned by the parent control
  IFieldEditorFactory* Factory = nullptr;  // borrowed

  virtual Variant GetValue();
  virtual void SetValue(const Variant& Value);
  virtual TSize GetSize();
  virtual void SetSize(const TSize& Size);
  virtual std::string GetText();
  virtual void SetText(const std::string& Text);
  virtual void CreateEditor(TWinControl* AParent, IClientObject* AClientObject,
                            const IXMLDOMElementPtr& AParamElement);
  virtual void SetHeight(int Height);
  virtual void RestoreDefWidth();
  virtual bool GetReadOnly();
  virtual void SetReadOnly(bool Value);
  virtual void EditorExit();
  virtual void EditorChanged();
  virtual void SetDefault();
  virtual void SetupSettings();
  virtual void UpdateEditorSettings();
  virtual void PutParams(TStringList* Params);
  virtual void Move(TWinControl* AParent, int X, int Y);
  virtual bool UpdateXMLTask(const IXMLDOMElementPtr& Element);
  virtual bool UpdateReportProfileTask(const IXMLDOMElementPtr& Element);
  virtual bool LoadFromReportProfileTask(const IXMLDOMElementPtr& Element);
  virtual void NotifyEvent(TEvent Event);
  virtual void Notify(TCustomFieldEditor* Sender, TEvent Event, const IXMLDOMElementPtr& Element);

  IClientObject* ClientObject() const { return fClientObject; }
  TStringList* Params() const { return fParams; }

 protected:
  // Creates the profile's <field name=ParamName> element through Element's document and
  // appends it to Element.
  IXMLDOMElementPtr AppendProfileField(const IXMLDOMElementPtr& Element) const;
  // Sends CM_CHANGED to the editor's control with the control's parent as LParam, so that the
  // host hears it at the parameter's parent control.
  void SendChanged(TControl* control);
  // Raises a clear error naming the parameter and call unless CreateEditor has built the
  // editor's control.
  void RequireControl(const char* call) const;

  bool FReadOnly = false;

 private:
  TWinControl* fParent;            // borrowed
  IClientObject* fClientObject;    // borrowed
  TStringList* fParams = nullptr;  // borrowed, from PutParams
};

// An editor with a caption label above its control. The label's line is 19 pixels high
// (CaptionLineHeight); the control starts below it.
class TCaptionedFieldEditor : public TCustomFieldEditor {
 public:
  using TCustomFieldEditor::TCustomFieldEditor;
  ~TCaptionedFieldEditor() override;

  static constexpr int CaptionLineHeight = 19;

  void CreateEditor(TWinControl* AParent, IClientObject* AClientObject,
                    const IXMLDOMElementPtr& AParamElement) override;
  TSize GetSize() override;
  void SetSize(const TSize& Size) override;
  void SetReadOnly(bool Value) override;
  void Move(TWinControl* AParent, int X, int Y) override;

 private:
  TLabel* fCaptionLabel = nullptr;  // owned by the parent control, freed with the editor
};

// An editor whose operations all need the control CreateEditor builds: before that, each is a
// clear error naming the parameter and the call, never a step on a control that does not exist.
// The framework's own steps are guarded here; the editor guards its value operations where it
// reaches its control (RequireControl).
template <class TBase>
class TGuardedFieldEditor : public TBase {
 public:
  using TBase::TBase;

  void SetHeight(int Height) override {
    this->RequireControl("SetHeight");
    TBase::SetHeight(Height);
  }
  void UpdateEditorSettings() override {
    this->RequireControl("UpdateEditorSettings");
    TBase::UpdateEditorSettings();
  }
  void PutParams(TStringList* Params) override {
    this->RequireControl("PutParams");
    TBase::PutParams(Params);
  }
  void SetDefault() override {
    this->RequireControl("SetDefault");
    TBase::SetDefault();
  }
  bool UpdateXMLTask(const IXMLDOMElementPtr& Element) override {
    this->RequireControl("UpdateXMLTask");
    return TBase::UpdateXMLTask(Element);
  }
  bool UpdateReportProfileTask(const IXMLDOMElementPtr& Element) override {
    this->RequireControl("UpdateReportProfileTask");
    return TBase::UpdateReportProfileTask(Element);
  }
  bool LoadFromReportProfileTask(const IXMLDOMElementPtr& Element) override {
    this->RequireControl("LoadFromReportProfileTask");
    return TBase::LoadFromReportProfileTask(Element);
  }
};

// A class reference of the framework: how the factory makes an editor of a registered class.
struct TFieldEditorClass {
  const char* ClassName = nullptr;
  std::unique_ptr<TCustomFieldEditor> (*Create)(TWinControl*, IClientObject*, IXMLDOMElementPtr,
                                                IFieldEditorFactory*) = nullptr;
};

template <class T>
TFieldEditorClass EditorClassOf(const char* className) {
  return {className,
          [](TWinControl* parent, IClientObject* client, IXMLDOMElementPtr element,
             IFieldEditorFactory* factory) -> std::unique_ptr<TCustomFieldEditor> {
            return std::make_unique<T>(parent, client, std::move(element), factory);
          }};
}
