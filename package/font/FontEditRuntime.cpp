// The "fontedit" editor: a font shown in its own face and picked through the font dialog.
#include "package/font/FontEditRuntime.h"

#include <cstdlib>

#include "host/KsLabel.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// An integer attribute of a FONT element, or fallback when it is absent.
int IntAttribute(const IXMLDOMElementPtr& element, const std::string& name, int fallback) {
  // Null means the attribute is absent, and only then does the fallback apply. An attribute that
  // is present but holds no integer raises.
  const Variant value = element->getAttribute(name);
  if (value.IsNull()) return fallback;
  const std::string text = value.AsString();
  int result = 0;
  if (!TryStrToInt(text, result))
    throw EConvertError("FONT attribute " + name + ": '" + text + "' is not a valid integer value");
  return result;
}

// A FONT element holds only what the font dialog can give: sizes and colours beyond that
// would make a value no dialog answer can reach and that the next load would refuse.
int FontSizeAttribute(const IXMLDOMElementPtr& element) {
  // The range check covers the fallback too, so the default of 8 points must itself lie between
  // the dialog's limits. Both limits are allowed sizes.
  const int size = IntAttribute(element, "FSIZE", kFontEditDefaultSize);
  if (size < kFontDialogMinSize || size > kFontDialogMaxSize)
    throw EConvertError("FONT attribute FSIZE: " + std::to_string(size) + " is not a font size (" +
                        std::to_string(kFontDialogMinSize) + " to " +
                        std::to_string(kFontDialogMaxSize) + " points)");
  return size;
}

// Works like the size: a missing FCI gives colour 0, and a number outside the accepted colours
// raises before the frame has changed anything.
TColor FontColorAttribute(const IXMLDOMElementPtr& element) {
  const int color = IntAttribute(element, "FCI", kFontEditDefaultColor);
  if (!IsFontDialogColor(color))
    throw EConvertError("FONT attribute FCI: " + std::to_string(color) +
                        " is not a colour (0 to 16777215, 0x00BBGGRR, or a system colour)");
  return color;
}

// A text of the plain value, or fallback when the key is absent or empty.
std::string ValueOr(const TStringList& pairs, const std::string& key, const std::string& fallback) {
  // An absent key and an empty one both arrive as empty text, so "SIZE=" gives the default just as
  // leaving SIZE out does.
  const std::string value = pairs.Values(key);
  return value.empty() ? fallback : value;
}

}  // namespace

// Bold with underline gives 1 | 4 = 5. FontStyleFromBits must use the same bits, since the number
// is what the FONT element keeps.
int FontStyleToBits(TFontStyles style) {
  return (style.Contains(TFontStyle::fsBold) ? 1 : 0) |
         (style.Contains(TFontStyle::fsItalic) ? 2 : 0) |
         (style.Contains(TFontStyle::fsUnderline) ? 4 : 0) |
         (style.Contains(TFontStyle::fsStrikeOut) ? 8 : 0);
}

// Tests each bit alone: 5 gives bold and underline, and so does 21, whose bit 16 is dropped.
TFontStyles FontStyleFromBits(int bits) {
  TFontStyles style;
  if (bits & 1) style.Include(TFontStyle::fsBold);
  if (bits & 2) style.Include(TFontStyle::fsItalic);
  if (bits & 4) style.Include(TFontStyle::fsUnderline);
  if (bits & 8) style.Include(TFontStyle::fsStrikeOut);
  return style;
}

// --- TfrmFontEdit ---

TfrmFontEdit::TfrmFontEdit(TComponent* AOwner) : TFrame(AOwner, "FontEditRuntime") {
  GrBox = FindChild<TGroupBox>("GrBox");
  lblFont = FindChild<TKsLabel>("lblFont");
  btnFontChange = FindChild<TBitBtn>("btnFontChange");
  FontDialog = FindChild<TFontDialog>("FontDialog");
  PublishHandler("btnFontChangeClick", [this](TObject* Sender) { btnFontChangeClick(Sender); });
}

// Reads the dialog's font and not the label's, because AfterFontChange may have reduced the
// label's copy to fit.
void TfrmFontEdit::GetValue(const IXMLDOMElementPtr& fontElement) {
  const TFont& font = FontDialog->Font();
  fontElement->setAttribute("FN", Variant(font.Name()));
  fontElement->setAttribute("FSIZE", Variant(font.Size()));
  fontElement->setAttribute("FST", Variant(FontStyleToBits(font.Style())));
  fontElement->setAttribute("FCI", Variant(static_cast<int>(font.Color())));
}

// Every attribute is read before any is taken, so that a bad one changes nothing.
void TfrmFontEdit::SetValue(const IXMLDOMElementPtr& fontElement) {
  // The name is taken as any text; size, style and colour below can raise.
  const Variant name = fontElement->getAttribute("FN");
  const int size = FontSizeAttribute(fontElement);
  const int style = IntAttribute(fontElement, "FST", kFontEditDefaultStyle);
  const TColor color = FontColorAttribute(fontElement);
  fFontElement = fontElement;
  TFont& font = FontDialog->Font();
  font.SetName(name.IsNull() ? kFontEditDefaultName : name.AsString());
  font.SetSize(size);
  font.SetStyle(FontStyleFromBits(style));
  font.SetColor(color);
  // A load therefore ends as a pick in the dialog does: the label is redrawn and the parent is
  // told.
  AfterFontChange();
}

void TfrmFontEdit::SetReadOnly(bool Value) {
  // Blocks only the user's way to the dialog; SetValue still changes the font and the label.
  btnFontChange->SetEnabled(!Value);
}

void TfrmFontEdit::btnFontChangeClick(TObject*) {
  // A cancelled dialog returns false, so the label stays as it was and no change is reported.
  if (FontDialog->Execute()) AfterFontChange();
}

void TfrmFontEdit::AfterFontChange() {
  const TFont& font = FontDialog->Font();
  lblFont->SetCaption(font.Name() + "/" + std::to_string(font.Size()));
  lblFont->Font().Assign(font);
  // A font height can be negative (character height) or positive (cell height), hence the absolute
  // value. With a label 20 pixels high, a height of -32 becomes 20. Only the label's copy shrinks;
  // the caption and the dialog keep the chosen size.
  if (std::abs(lblFont->Font().Height()) > lblFont->Height())
    lblFont->Font().SetHeight(lblFont->Height());
  if (Parent()) Parent()->Perform(CM_CHANGED, 0, 0);
}

// --- TFontEditRuntime ---

Variant TFontEditRuntime::GetValue() {
  // Called for its check: without a frame, the error names the parameter and this call.
  GetEditor("GetValue");
  throw Exception("Not implemented yet.");
}

void TFontEditRuntime::SetValue(const Variant& Value) {
  TfrmFontEdit* editor = GetEditor("SetValue");
  TStringList pairs;
  pairs.SetCommaText(Value.AsString());
  IXMLDOMElementPtr font = GetFontElement(ParamElement);
  font->setAttribute("FN", Variant(ValueOr(pairs, "NAME", kFontEditDefaultName)));
  // The texts are stored unparsed; the frame's SetValue at the end converts them and checks their
  // ranges, so plain and XML values pass the same tests.
  font->setAttribute("FSIZE", Variant(ValueOr(pairs, "SIZE", "8")));
  font->setAttribute("FCI", Variant(ValueOr(pairs, "COLOR", "0")));
  TFontStyles style;
  // Only the exact text "1" switches a style on; a missing key or "true" leaves it off.
  if (pairs.Values("BOLD") == "1") style.Include(TFontStyle::fsBold);
  if (pairs.Values("ITALIC") == "1") style.Include(TFontStyle::fsItalic);
  if (pairs.Values("UNDERLINE") == "1") style.Include(TFontStyle::fsUnderline);
  if (pairs.Values("STRIKEOUT") == "1") style.Include(TFontStyle::fsStrikeOut);
  font->setAttribute("FST", Variant(FontStyleToBits(style)));
  editor->SetValue(font);
}

TfrmFontEdit* TFontEditRuntime::BuildFrame(TWinControl* AParent, IClientObject*,
                                           const IXMLDOMElementPtr&) {
  auto* frame = new TfrmFontEdit(AParent);
  frame->SetName(prepareName(ParamName) + "FontEdit");
  frame->SetParent(AParent);
  frame->GrBox->SetCaption(Caption);
  return frame;
}

void TFontEditRuntime::GetValueXML(const IXMLDOMElementPtr& Element) {
  // Reading may change Element: without a FONT in it, one is appended to take the attributes.
  GetEditor("GetValueXML")->GetValue(GetFontElement(Element));
}

void TFontEditRuntime::SetValueXML(const IXMLDOMElementPtr& Element) {
  // An element without a FONT gets an empty one, which then loads as the defaults: Times New
  // Roman, size 8, no styles, colour 0.
  GetEditor("SetValueXML")->SetValue(GetFontElement(Element));
}

IXMLDOMElementPtr TFontEditRuntime::GetFontElement(const IXMLDOMElementPtr& Element) {
  if (!Element) throw Exception("font parameter " + ParamName + ": no element for the FONT value");
  return SelfOrElementByTagName(Element, "FONT");
}
