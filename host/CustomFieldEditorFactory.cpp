// The editor factory base: the table of kinds and building an editor from a <param> element.
#include "host/CustomFieldEditorFactory.h"

#include "host/EditFieldEditor.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/TextMetrics.h"
#include "platform/xml/XmlHelpers.h"

namespace {

std::string ParameterNameOf(const IXMLDOMElementPtr& element) {
  IXMLDOMNodePtr parent = element->parentNode();
  auto param = AsElement(parent);
  if (param && param->tagName() == "param") return AttributeText(param, "name");
  return AttributeText(element, "name");
}

// Widths in characters and heights in lines beyond this are no form's, and would overflow the
// editors' pixel arithmetic.
constexpr int kMaxCharsOrLines = 10000;

int IntegerAttribute(const IXMLDOMElementPtr& param, const char* name, const std::string& owner) {
  const Variant value = param->getAttribute(name);
  if (value.IsNull()) return 0;
  int result = 0;
  const std::string text = value.AsString();
  const std::string where = "parameter " + owner + ": " + name + " '" + text + "'";
  if (!TryStrToInt(text, result)) throw Exception(where + " is not an integer");
  if (result < -kMaxCharsOrLines || result > kMaxCharsOrLines)
    throw Exception(where + " is out of range (" + std::to_string(-kMaxCharsOrLines) + " to " +
                    std::to_string(kMaxCharsOrLines) + ")");
  return result;
}

// Copies what a report description's <param> says of the parameter into the editor.
void FillFromParam(TCustomFieldEditor& editor, const IXMLDOMElementPtr& param) {
  editor.ParamName = AttributeText(param, "name");
  editor.Caption = AttributeText(param, "caption");
  editor.WidthChars = IntegerAttribute(param, "width", editor.ParamName);
  editor.HeightLines = IntegerAttribute(param, "height", editor.ParamName);
  const Variant def = param->getAttribute("default");
  editor.DefaultValue = def.IsNull() ? Variant::Null() : Variant(def.AsString());
  // Only the param's own default-xml: the editor's description may hold elements of any name.
  if (IXMLDOMElementPtr defaults = FirstChildElement(param, "default-xml"))
    editor.DefaultXml = FirstChildElement(defaults);
}

}  // namespace

TCustomFieldEditorFactory::TCustomFieldEditorFactory(TWinControl* AWindowControl)
    : fWindowControl(AWindowControl) {}

TCustomFieldEditorFactory::~TCustomFieldEditorFactory() = default;

void TCustomFieldEditorFactory::fillFactoryList() {
  addFactory("edit", EditorClassOf<TEditFieldEditor>("TEditFieldEditor"));
}

void TCustomFieldEditorFactory::addFactory(const std::string& key,
                                           const TFieldEditorClass& editorClass) {
  for (auto& entry : fClasses) {
    if (entry.first == key) {
      entry.second = editorClass;
      return;
    }
  }
  fClasses.emplace_back(key, editorClass);
}

const TFieldEditorClass& TCustomFieldEditorFactory::getEditorClass(const std::string& key) const {
  for (const auto& entry : fClasses)
    if (entry.first == key) return entry.second;
  throw Exception("unknown editor kind '" + key + "'");
}

std::unique_ptr<TCustomFieldEditor> TCustomFieldEditorFactory::createFieldEditor(
    TWinControl* AParent, IClientObject* AClientObject, const IXMLDOMElementPtr& AParamElement) {
  if (!AParamElement) throw Exception("createFieldEditor: no parameter element");
  // The editor's controls are owned by the parent: without one they would belong to nobody.
  if (!AParent) throw Exception("createFieldEditor: no parent control");
  const Variant kind = AParamElement->getAttribute("kind");
  if (kind.IsNull())
    throw Exception("parameter " + ParameterNameOf(AParamElement) + ": the editor has no kind");
  const TFieldEditorClass* editorClass = nullptr;
  try {
    editorClass = &getEditorClass(kind.AsString());
  } catch (Exception& e) {
    e.SetMessage("parameter " + ParameterNameOf(AParamElement) + ": " + e.Message());
    throw;
  }
  std::unique_ptr<TCustomFieldEditor> editor =
      editorClass->Create(AParent, AClientObject, AParamElement, this);
  auto param = AsElement(AParamElement->parentNode());
  if (param && param->tagName() == "param") FillFromParam(*editor, param);
  return editor;
}

std::vector<std::string> TCustomFieldEditorFactory::Keys() const {
  std::vector<std::string> keys;
  for (const auto& entry : fClasses) keys.push_back(entry.first);
  return keys;
}

// Measured in the font of the form the editors are built on.
int TCustomFieldEditorFactory::FontSize() const {
  return fWindowControl ? fWindowControl->Font().Size() : kDefaultFontSize;
}

int TCustomFieldEditorFactory::GetCharWidth() {
  return CharWidthPx(U'0', FontSize());
}

int TCustomFieldEditorFactory::GetLineHeight() {
  return TextHeightPx(FontSize()) + 3;
}
