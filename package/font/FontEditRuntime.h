// The "fontedit" editor: a group box with a label that spells the chosen font in itself and a
// button that opens the font dialog. Its value is a FONT element (FN, FSIZE, FST, FCI) exchanged
// through IXmlValue; SetValue also takes KEY=VALUE comma text. Registered by TEditorFactoryEx.
#pragma once

#include <string>

#include "host/CustomFieldEditor.h"
#include "package/common/FrameFieldEditor.h"
#include "platform/vcl/Forms.h"

class TGroupBox;
class TKsLabel;
class TBitBtn;
class TFontDialog;

// The defaults of a FONT element's missing attributes and of the plain value's missing keys.
inline const std::string kFontEditDefaultName = "Times New Roman";
inline constexpr int kFontEditDefaultSize = 8;
inline constexpr int kFontEditDefaultStyle = 0;
inline constexpr int kFontEditDefaultColor = 0;

// FST of a style: 1 bold, 2 italic, 4 underline, 8 strikeout; and back (other bits ignored).
int FontStyleToBits(TFontStyles style);
TFontStyles FontStyleFromBits(int bits);

class TfrmFontEdit : public TFrame {
 public:
  explicit TfrmFontEdit(TComponent* AOwner);
  std::string ClassName() const override { return "TfrmFontEdit"; }

  // Writes the dialog font's FN, FSIZE, FST and FCI into fontElement.
  void GetValue(const IXMLDOMElementPtr& fontElement);
  // Loads the dialog font from fontElement (defaults for missing attributes), then shows it.
  void SetValue(const IXMLDOMElementPtr& fontElement);
  void SetReadOnly(bool Value);
  // The label spells and wears the dialog font; the parent control hears CM_CHANGED.
  void AfterFontChange();

  // The FONT element last loaded, or null.

  TGroupBox* GrBox;
  TKsLabel* lblFont;
  TBitBtn* btnFontChange;
  TFontDialog* FontDialog;

 private:
  void btnFontChangeClick(TObject* Sender);

  IXMLDOMElementPtr fFontElement;
};

class TFontEditRuntime : public TFrameFieldEditor<TfrmFontEdit>, public IXmlValue {
 public:
  using TFrameFieldEditor::TFrameFieldEditor;

  // Raises "Not implemented yet.": the value is taken through GetValueXML.
  Variant GetValue() override;
  // Comma text of NAME, SIZE, COLOR, BOLD, ITALIC, UNDERLINE, STRIKEOUT (keys in any case),
  // written into the parameter element's FONT and loaded from there.
  void SetValue(const Variant& Value) override;

  void GetValueXML(const IXMLDOMElementPtr& Element) override;
  void SetValueXML(const IXMLDOMElementPtr& Element) override;

  // The frame; before CreateEditor a clear error naming the parameter and call.
  TfrmFontEdit* GetEditor(const char* call = "GetEditor") const { return BuiltFrame(call); }
  // Element itself when it is a FONT element, else the first FONT below it, or a new one
  // appended to it.
  IXMLDOMElementPtr GetFontElement(const IXMLDOMElementPtr& Element);

 protected:
  TfrmFontEdit* BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                           const IXMLDOMElementPtr& AParamElement) override;
};
