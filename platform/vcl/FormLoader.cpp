// Applies a parsed form resource to a root component: components, properties and handlers.
#include "platform/vcl/FormLoader.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormParser.h"
#include "platform/vcl/FormResources.h"
#include "platform/vcl/FormTree.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"

// The state of one load.
struct TFormLoad {
  // Owns the components this load creates, and is the first place where references are looked up.
  TComponent& root;
  // Begins the error messages, before the line number.
  std::string source;
  // Property setters ask for it through TPropertyUse::Deferred; the loading steps themselves do
  // not depend on it.
  THandlerBinding binding;
  std::vector<std::function<void()>> fixups;  // references and indexes, after all exist
  // A component is listed once, because an inherited one is added only while its loading flag is
  // still off. The root is not listed; LoadFormTree handles it separately.
  std::vector<TComponent*> loaded;            // created or filled, in text order
};

namespace {

// Properties the form notation writes that mean nothing without a window system; they are
// accepted and dropped. Prefixes end with ".".
const char* const kIgnoredProperties[] = {"TextHeight",
                                          "PixelsPerInch",
                                          "Ctl3D",
                                          "ParentCtl3D",
                                          "OldCreateOrder",
                                          "DesignSize",
                                          "ExplicitLeft",
                                          "ExplicitTop",
                                          "ExplicitWidth",
                                          "ExplicitHeight",
                                          "ParentBiDiMode",
                                          "BiDiMode",
                                          "ImeName",
                                          "ImeMode",
                                          "ParentBackground",
                                          "DoubleBuffered",
                                          "ParentDoubleBuffered",
                                          "HelpContext",
                                          "HelpType",
                                          "HelpKeyword",
                                          "Cursor",
                                          "DragCursor",
                                          "DragKind",
                                          "Scaled",
                                          "Position",
                                          "FormStyle",
                                          "BorderIcons",
                                          "ShortCut",
                                          "Category",
                                          "TabPosition",
                                          "MultiLine",
                                          "TabHeight",
                                          "TabWidth",
                                          "HotTrack",
                                          "Columns",
                                          "IntegralHeight",
                                          "ExtendedSelect",
                                          "Bitmap",
                                          "DrawingStyle",
                                          "ImageType",
                                          "Masked",
                                          "AllocBy",
                                          "BkColor",
                                          "BlendColor",
                                          "Device",
                                          "AutoHotkeys",
                                          "AutoLineReduction",
                                          "MenuAnimation",
                                          "OwnerDraw",
                                          "GroupIndex",
                                          "RadioItem",
                                          "FullRepaint",
                                          "Locked",
                                          "UseDockManager",
                                          "DockSite",
                                          "TabIndex",
                                          "HorzScrollBar.",
                                          "VertScrollBar.",
                                          "Margins.",
                                          "Padding."};

// This table and those after it pair the names a form text may use with the model's values. Most
// are handed to the property tables in BuildTables; the font ones serve ApplyFontProperty.
const TFormNames<TAlign> kAlignNames = {
    {"alNone", TAlign::alNone},    {"alTop", TAlign::alTop},     {"alBottom", TAlign::alBottom},
    {"alLeft", TAlign::alLeft},    {"alRight", TAlign::alRight}, {"alClient", TAlign::alClient},
    {"alCustom", TAlign::alCustom}};
const TFormNames<TAnchorKind> kAnchorNames = {{"akLeft", TAnchorKind::akLeft},
                                              {"akTop", TAnchorKind::akTop},
                                              {"akRight", TAnchorKind::akRight},
                                              {"akBottom", TAnchorKind::akBottom}};
const TFormNames<TAlignment> kAlignmentNames = {{"taLeftJustify", TAlignment::taLeftJustify},
                                                {"taRightJustify", TAlignment::taRightJustify},
                                                {"taCenter", TAlignment::taCenter}};
const TFormNames<TTextLayout> kLayoutNames = {{"tlTop", TTextLayout::tlTop},
                                              {"tlCenter", TTextLayout::tlCenter},
                                              {"tlBottom", TTextLayout::tlBottom}};
const TFormNames<TBevelCut> kBevelCutNames = {{"bvNone", TBevelCut::bvNone},
                                              {"bvLowered", TBevelCut::bvLowered},
                                              {"bvRaised", TBevelCut::bvRaised},
                                              {"bvSpace", TBevelCut::bvSpace}};
const TFormNames<TBevelKind> kBevelKindNames = {{"bkNone", TBevelKind::bkNone},
                                                {"bkTile", TBevelKind::bkTile},
                                                {"bkSoft", TBevelKind::bkSoft},
                                                {"bkFlat", TBevelKind::bkFlat}};
const TFormNames<TBorderStyle> kBorderStyleNames = {{"bsNone", TBorderStyle::bsNone},
                                                    {"bsSingle", TBorderStyle::bsSingle}};
const TFormNames<TEditCharCase> kCharCaseNames = {{"ecNormal", TEditCharCase::ecNormal},
                                                  {"ecUpperCase", TEditCharCase::ecUpperCase},
                                                  {"ecLowerCase", TEditCharCase::ecLowerCase}};
const TFormNames<TCheckBoxState> kCheckStateNames = {{"cbUnchecked", TCheckBoxState::cbUnchecked},
                                                     {"cbChecked", TCheckBoxState::cbChecked},
                                                     {"cbGrayed", TCheckBoxState::cbGrayed}};
const TFormNames<TComboBoxStyle> kComboStyleNames = {
    {"csDropDown", TComboBoxStyle::csDropDown},
    {"csSimple", TComboBoxStyle::csSimple},
    {"csDropDownList", TComboBoxStyle::csDropDownList},
    {"csOwnerDrawFixed", TComboBoxStyle::csOwnerDrawFixed},
    {"csOwnerDrawVariable", TComboBoxStyle::csOwnerDrawVariable}};
const TFormNames<TListBoxStyle> kListStyleNames = {
    {"lbStandard", TListBoxStyle::lbStandard},
    {"lbOwnerDrawFixed", TListBoxStyle::lbOwnerDrawFixed},
    {"lbOwnerDrawVariable", TListBoxStyle::lbOwnerDrawVariable},
    {"lbVirtual", TListBoxStyle::lbVirtual}};
const TFormNames<TScrollStyle> kScrollStyleNames = {{"ssNone", TScrollStyle::ssNone},
                                                    {"ssHorizontal", TScrollStyle::ssHorizontal},
                                                    {"ssVertical", TScrollStyle::ssVertical},
                                                    {"ssBoth", TScrollStyle::ssBoth}};
const TFormNames<TDragMode> kDragModeNames = {{"dmManual", TDragMode::dmManual},
                                              {"dmAutomatic", TDragMode::dmAutomatic}};
const TFormNames<TButtonLayout> kButtonLayoutNames = {
    {"blGlyphLeft", TButtonLayout::blGlyphLeft},
    {"blGlyphRight", TButtonLayout::blGlyphRight},
    {"blGlyphTop", TButtonLayout::blGlyphTop},
    {"blGlyphBottom", TButtonLayout::blGlyphBottom}};
const TFormNames<TBitBtnKind> kBitBtnKindNames = {
    {"bkCustom", TBitBtnKind::bkCustom}, {"bkOK", TBitBtnKind::bkOK},
    {"bkCancel", TBitBtnKind::bkCancel}, {"bkHelp", TBitBtnKind::bkHelp},
    {"bkYes", TBitBtnKind::bkYes},       {"bkNo", TBitBtnKind::bkNo},
    {"bkClose", TBitBtnKind::bkClose},   {"bkAbort", TBitBtnKind::bkAbort},
    {"bkRetry", TBitBtnKind::bkRetry},   {"bkIgnore", TBitBtnKind::bkIgnore},
    {"bkAll", TBitBtnKind::bkAll}};
const TFormNames<TFontStyle> kFontStyleNames = {{"fsBold", TFontStyle::fsBold},
                                                {"fsItalic", TFontStyle::fsItalic},
                                                {"fsUnderline", TFontStyle::fsUnderline},
                                                {"fsStrikeOut", TFontStyle::fsStrikeOut}};
const TFormNames<TFontPitch> kFontPitchNames = {{"fpDefault", TFontPitch::fpDefault},
                                                {"fpVariable", TFontPitch::fpVariable},
                                                {"fpFixed", TFontPitch::fpFixed}};
// Holds plain integers, which ApplyFontProperty casts to TFontCharset. A charset without a name
// here can still be written as a number.
const TFormNames<int> kCharsetNames = {{"ANSI_CHARSET", 0},         {"DEFAULT_CHARSET", 1},
                                       {"SYMBOL_CHARSET", 2},       {"RUSSIAN_CHARSET", 204},
                                       {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255}};
const TFormNames<TOpenOption> kOpenOptionNames = {
    {"ofReadOnly", TOpenOption::ofReadOnly},
    {"ofOverwritePrompt", TOpenOption::ofOverwritePrompt},
    {"ofHideReadOnly", TOpenOption::ofHideReadOnly},
    {"ofNoChangeDir", TOpenOption::ofNoChangeDir},
    {"ofShowHelp", TOpenOption::ofShowHelp},
    {"ofNoValidate", TOpenOption::ofNoValidate},
    {"ofAllowMultiSelect", TOpenOption::ofAllowMultiSelect},
    {"ofExtensionDifferent", TOpenOption::ofExtensionDifferent},
    {"ofPathMustExist", TOpenOption::ofPathMustExist},
    {"ofFileMustExist", TOpenOption::ofFileMustExist},
    {"ofCreatePrompt", TOpenOption::ofCreatePrompt},
    {"ofShareAware", TOpenOption::ofShareAware},
    {"ofNoReadOnlyReturn", TOpenOption::ofNoReadOnlyReturn},
    {"ofNoTestFileCreate", TOpenOption::ofNoTestFileCreate},
    {"ofNoNetworkButton", TOpenOption::ofNoNetworkButton},
    {"ofNoLongNames", TOpenOption::ofNoLongNames},
    {"ofOldStyleDialog", TOpenOption::ofOldStyleDialog},
    {"ofNoDereferenceLinks", TOpenOption::ofNoDereferenceLinks},
    {"ofEnableIncludeNotify", TOpenOption::ofEnableIncludeNotify},
    {"ofEnableSizing", TOpenOption::ofEnableSizing},
    {"ofDontAddToRecent", TOpenOption::ofDontAddToRecent},
    {"ofForceShowHidden", TOpenOption::ofForceShowHidden}};
const TFormNames<TFontDialogOption> kFontOptionNames = {
    {"fdAnsiOnly", TFontDialogOption::fdAnsiOnly},
    {"fdTrueTypeOnly", TFontDialogOption::fdTrueTypeOnly},
    {"fdEffects", TFontDialogOption::fdEffects},
    {"fdFixedPitchOnly", TFontDialogOption::fdFixedPitchOnly},
    {"fdForceFontExist", TFontDialogOption::fdForceFontExist},
    {"fdNoFaceSel", TFontDialogOption::fdNoFaceSel},
    {"fdNoOEMFonts", TFontDialogOption::fdNoOEMFonts},
    {"fdNoSimulations", TFontDialogOption::fdNoSimulations},
    {"fdNoSizeSel", TFontDialogOption::fdNoSizeSel},
    {"fdNoStyleSel", TFontDialogOption::fdNoStyleSel},
    {"fdNoVectorFonts", TFontDialogOption::fdNoVectorFonts},
    {"fdShowHelp", TFontDialogOption::fdShowHelp},
    {"fdWysiwyg", TFontDialogOption::fdWysiwyg},
    {"fdLimitSize", TFontDialogOption::fdLimitSize},
    {"fdScalableOnly", TFontDialogOption::fdScalableOnly},
    {"fdApplyButton", TFontDialogOption::fdApplyButton}};

// An entry ending in "." stands for all properties beginning with it, so "Margins." covers
// Margins.Left and Margins.Top; other entries must match the whole name. Resolve asks this only
// after the property tables, so an entry here does not hide a property that a table declares for
// the component.
bool IsIgnored(const std::string& name) {
  for (const char* ignored : kIgnoredProperties) {
    std::string entry = ignored;
    bool prefix = entry.back() == '.';
    if (prefix ? StartsWith(name, entry, true) : SameFormName(name, entry)) return true;
  }
  return false;
}

std::string Where(const TFormLoad& load, int line) {
  return load.source + ": line " + std::to_string(line) + ": ";
}

[[noreturn]] void Fail(const TFormLoad& load, int line, const std::string& what) {
  throw EFormLoadError(Where(load, line) + what);
}

// The map is a local static, so it exists from the first call on, even when that call comes from a
// static initialiser in another source file. It holds functions rather than components: a module
// can be registered before it is created, and is asked for only when a reference names it.
std::map<std::string, std::function<TComponent*()>, TFormNameLess>& GlobalComponents() {
  static std::map<std::string, std::function<TComponent*()>, TFormNameLess> modules;
  return modules;
}

// The component a reference names; see TPropertyUse::Referenced.
TComponent& Referenced(TFormLoad& load, const std::string& name, int line) {
  // Splits the name at its dots: "Data.Images" gives {"Data", "Images"}. There is at least one
  // part even for an empty name, so parts[0] below is valid.
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    size_t dot = name.find('.', start);
    // Without a further dot the count is far larger than the rest of the name, and substr stops at
    // the end, which gives the last part.
    parts.push_back(name.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  TComponent* found = nullptr;
  // The first part is tried as the root's own name, then as a component of the root, then as a
  // global module. The order matters: a component of the root hides a module of the same name.
  if (SameFormName(parts[0], load.root.Name())) {
    found = &load.root;
  } else if (TComponent* own = load.root.FindComponent(parts[0])) {
    found = own;
  } else if (parts.size() > 1) {
    // Only a dotted name gets here. A module's name alone is not a valid reference; it can only
    // begin a path to something inside the module.
    auto it = GlobalComponents().find(parts[0]);
    if (it != GlobalComponents().end()) found = it->second();
  }
  // Each further part is looked up in the component found so far. The walk stops at the first
  // null, also when the module's function returned it, and the failure then quotes the whole name
  // rather than the part that was missing.
  for (size_t i = 1; found && i < parts.size(); ++i) found = found->FindComponent(parts[i]);
  if (!found) Fail(load, line, "unknown component '" + name + "'");
  return *found;
}

// Setting the bit 0x20 folds upper case onto lower case: 'B' (0x42) becomes 'b' (0x62), which
// gives 1 + 10 = 11. Nothing is checked here, so the caller must pass a hexadecimal digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// Glyph.Data: the picture's byte count (4 bytes, least significant first), then its BMP file.
std::string GlyphFile(const TPropertyUse& use) {
  const std::string bytes = use.Bytes();
  // Has to come first: with fewer than four bytes the loop below would read past the end, and the
  // unsigned bytes.size() - 4 would wrap around to a huge number.
  if (bytes.size() < 4) use.Fail("is not a bitmap");
  uint32_t size = 0;
  // Goes from the fourth byte down to the first, so that the first ends up lowest: 36 01 00 00
  // gives 0x136 = 310. The cast keeps a byte of 0x80 or more from being sign-extended where char
  // is signed, which would set all the higher bits.
  for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<uint8_t>(bytes[i]);
  // The lengths must agree exactly, so both cut-off data and extra bytes at the end are refused,
  // and the message gives both numbers.
  if (size != bytes.size() - 4) {
    use.Fail("announces " + std::to_string(size) + " bytes of bitmap and holds " +
             std::to_string(bytes.size() - 4));
  }
  return bytes.substr(4);
}

}  // namespace

// --- TPropertyUse ---

TPropertyUse::TPropertyUse(TComponent& component, const TFormProperty& property, TFormLoad& load,
                           std::string label)
    : fComponent(component), fProperty(property), fLoad(load), fLabel(std::move(label)) {}

int TPropertyUse::Integer() const {
  if (Value().kind != TFormValue::Kind::Integer) Fail("expects an integer");
  return static_cast<int>(Value().integer);
}

// The words arrive as identifiers, not as a kind of their own. A quoted 'True', the number 1 and
// any other identifier all end in the same failure.
bool TPropertyUse::Boolean() const {
  if (Value().kind == TFormValue::Kind::Identifier) {
    if (SameFormName(Value().text, "True")) return true;
    if (SameFormName(Value().text, "False")) return false;
  }
  Fail("expects True or False");
}

const std::string& TPropertyUse::String() const {
  if (Value().kind != TFormValue::Kind::String) Fail("expects a string");
  return Value().text;
}

const std::string& TPropertyUse::Identifier() const {
  if (Value().kind != TFormValue::Kind::Identifier) Fail("expects a name");
  return Value().text;
}

// A number is taken as the colour itself. Anything else has to be an identifier, so a string fails
// in Identifier(), and UnknownValue is left for names that IdentToColor does not know.
TColor TPropertyUse::Color() const {
  if (Value().kind == TFormValue::Kind::Integer) return static_cast<TColor>(Integer());
  TColor color = 0;
  if (!IdentToColor(Identifier(), color)) UnknownValue(Value().text);
  return color;
}

std::string TPropertyUse::Bytes() const {
  if (Value().kind != TFormValue::Kind::Binary) Fail("expects binary data");
  const std::string& hex = Value().text;  // the parser checked the digits and their count
  // Two digits make one byte, the first being the high half: "1F8B" gives the two bytes 0x1F and
  // 0x8B.
  std::string bytes(hex.size() / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(HexDigit(hex[2 * i]) << 4 | HexDigit(hex[2 * i + 1]));
  return bytes;
}

// Replaces the strings instead of adding to them, so a list that was filled before, by a
// constructor or an earlier form text, does not keep its old lines. A value that is no list fails
// before anything is cleared.
void TPropertyUse::AssignStrings(TStrings& strings) const {
  if (Value().kind != TFormValue::Kind::List) Fail("expects a list of strings");
  strings.Clear();
  for (const TFormValue& item : Value().list) {
    if (item.kind != TFormValue::Kind::String) Fail("expects a list of strings");
    strings.Add(item.text);
  }
}

// Gives the properties of each item as uses of the same component, because an item is no component
// itself. Labels grow into a path: the property Width inside Sections is labelled Sections.Width,
// which is how errors name it. An item without properties still gives an empty entry, so positions
// match those in the text.
std::vector<std::vector<TPropertyUse>> TPropertyUse::Items() const {
  if (Value().kind != TFormValue::Kind::Collection) Fail("expects a collection of items");
  std::vector<std::vector<TPropertyUse>> items;
  for (const std::vector<TFormProperty>& item : Value().items) {
    // This reference is good only until the next emplace_back on items, which may move the
    // vectors; it is therefore taken anew for each item.
    std::vector<TPropertyUse>& uses = items.emplace_back();
    for (const TFormProperty& property : item)
      uses.emplace_back(fComponent, property, fLoad, Label() + "." + property.name);
  }
  return items;
}

// The text passed in continues a sentence: "expects an integer" becomes "property 'Left' of TPanel
// expects an integer". Use FailAt for a message that is complete in itself. Callers such as
// Boolean have no return after this call, so it must throw.
void TPropertyUse::Fail(const std::string& what) const {
  FailAt("property '" + Label() + "' of " + fComponent.ClassName() + " " + what);
}

void TPropertyUse::UnknownValue(const std::string& value) const {
  FailAt("unknown value '" + value + "' of " + Label());
}

void TPropertyUse::FailAt(const std::string& message) const {
  ::Fail(fLoad, fProperty.line, message);
}

// Queues a step for the time when the whole tree has been built, when references to components
// further down in the text can be resolved. LoadFormTree runs the steps in the order they were
// queued.
void TPropertyUse::AfterLoad(std::function<void()> step) const {
  // The use that setters receive is a local of ApplyProperty and is gone when the step runs, so
  // the step keeps a copy to report errors with. The load it refers to is still alive then, since
  // the steps run inside LoadFormTree.
  TPropertyUse use = *this;
  fLoad.fixups.push_back([use, step] {
    try {
      step();
    } catch (const EFormLoadError&) {
      // Already carries a source and a line; wrapping it again would put a second position in
      // front of the message.
      throw;
    } catch (const Exception& e) {
      // Other exceptions know nothing of the form text, so they are given the line of the property
      // that queued the step.
      use.FailAt(e.Message());
    }
  });
}

TComponent& TPropertyUse::Referenced(const std::string& name) const {
  return ::Referenced(fLoad, name, fProperty.line);
}

TComponent& TPropertyUse::Root() const {
  return fLoad.root;
}

bool TPropertyUse::Deferred() const {
  return fLoad.binding == THandlerBinding::Deferred;
}

std::string TPropertyUse::Where() const {
  return ::Where(fLoad, fProperty.line);
}

// The part is the name without the font property's own prefix, Height for Font.Height, and is
// compared exactly as spelled here. The error uses the full label instead, so that it shows what
// the text says.
void ApplyFontProperty(TFont& font, const std::string& part, TPropertyUse& use) {
  if (part == "Name") {
    font.SetName(use.String());
  } else if (part == "Height") {
    font.SetHeight(use.Integer());
  } else if (part == "Size") {
    font.SetSize(use.Integer());
  } else if (part == "Color") {
    font.SetColor(use.Color());
  } else if (part == "Style") {
    font.SetStyle(use.Set(kFontStyleNames));
  } else if (part == "Pitch") {
    font.SetPitch(use.Enum(kFontPitchNames));
  } else if (part == "Charset") {
    // RUSSIAN_CHARSET and 204 set the same value: a number is used directly, a name goes through
    // the table.
    int charset =
        use.Value().kind == TFormValue::Kind::Integer ? use.Integer() : use.Enum(kCharsetNames);
    font.SetCharset(static_cast<TFontCharset>(charset));
  } else {
    use.FailAt("unknown property '" + use.Label() + "' of " + use.Component().ClassName());
  }
}

namespace vcl_detail {

namespace {

using TTables = std::vector<std::unique_ptr<TClassProperties>>;

// Tables of classes registered from outside the model.
TTables& ExternalTables() {
  // The tables are held by unique_ptr, so each keeps its address when the vector grows. The index
  // in Declarations and the class resolutions store plain pointers to them and depend on that.
  static TTables tables;
  return tables;
}

// Changes whenever a table is added, so that what was found from the old tables is not used.
std::atomic<unsigned> gTablesGeneration{0};

}  // namespace

// Raising the number is all that is needed: Declarations and ApplyProperty compare it with the one
// they last saw and drop what they kept.
void TablesChanged() {
  ++gTablesGeneration;
}

void AddClassProperties(std::unique_ptr<TClassProperties> properties) {
  // The replacement below destroys the old table, to which the name index and the class
  // resolutions may still point. The new generation makes them forget it before their next use.
  TablesChanged();
  for (auto& table : ExternalTables()) {
    // A second registration for a class takes the place of the first. If both stayed, every name
    // they share would be reported by Resolve as declared twice.
    if (SameText(table->ClassName(), properties->ClassName())) {
      table = std::move(properties);
      return;
    }
  }
  ExternalTables().push_back(std::move(properties));
}

// Walks the ownership tree depth first, by the components each one owns and not by visual parents.
// The root counts as part of its own tree; a null component is not found.
bool InTree(const TComponent& root, const TComponent* component) {
  if (component == &root) return true;
  for (int i = 0; i < root.ComponentCount(); ++i)
    if (InTree(*root.Components(i), component)) return true;
  return false;
}

}  // namespace vcl_detail

namespace {

// --- the model's property tables, most specific first ---

struct TTableList {
  // Collects the tables in the order they are added, which becomes the order in which Resolve
  // tries the model's own tables.
  vcl_detail::TTables tables;
  template <class C>
  TPropertyTable<C>& Add(const char* className) {
    auto properties = std::make_unique<vcl_detail::TClassPropertiesOf<C>>(className);
    // Taken before the move, after which properties is null. The table itself stays where it is on
    // the heap, so the chained calls in BuildTables keep writing to the right object while further
    // tables are added.
    TPropertyTable<C>& table = properties->table;
    tables.push_back(std::move(properties));
    return table;
  }
};

// A property is declared at the class that introduces it, and derived classes reach it there: a
// TPanel finds BevelWidth in its own table and TabOrder in that of TWinControl. Resolve stops at
// the first of these tables that applies, so if a class and its base declare the same name, the
// derived class must be added first.
vcl_detail::TTables BuildTables() {
  TTableList list;
  list.Add<TSpinEdit>("TSpinEdit")
      .Int("MinValue", &TSpinEdit::SetMinValue)
      .Int("MaxValue", &TSpinEdit::SetMaxValue)
      .Int("Value", &TSpinEdit::SetValue)
      .Int("Increment", &TSpinEdit::SetIncrement)
      .Bool("EditorEnabled", &TSpinEdit::SetEditorEnabled);
  list.Add<TMaskEdit>("TMaskEdit").Str("EditMask", &TMaskEdit::SetEditMask);
  list.Add<TMemo>("TMemo")
      .Strings("Lines.Strings", &TMemo::Lines)
      .Bool("WordWrap", &TMemo::SetWordWrap)
      .Enum("ScrollBars", &TMemo::SetScrollBars, kScrollStyleNames);
  list.Add<TCustomEdit>("TCustomEdit")
      .Int("MaxLength", &TCustomEdit::SetMaxLength)
      .Bool("ReadOnly", &TCustomEdit::SetReadOnly)
      .Bool("AutoSelect", &TCustomEdit::SetAutoSelect)
      .Enum("CharCase", &TCustomEdit::SetCharCase, kCharCaseNames)
      .Custom("PasswordChar",
              [](TCustomEdit& c, TPropertyUse& use) {
                // Counted in decoded characters, not bytes, so a character that takes several
                // bytes in UTF-8 is still one. An empty string sets 0.
                std::u32string chars = Utf8Decode(use.String());
                if (chars.size() > 1) use.Fail("expects one character");
                c.SetPasswordChar(chars.empty() ? 0 : chars[0]);
              })
      .Enum("BorderStyle", &TCustomEdit::SetBorderStyle, kBorderStyleNames)
      .Enum("BevelInner", &TCustomEdit::SetBevelInner, kBevelCutNames)
      .Enum("BevelOuter", &TCustomEdit::SetBevelOuter, kBevelCutNames)
      .Enum("BevelKind", &TCustomEdit::SetBevelKind, kBevelKindNames)
      .Event("OnChange", &TCustomEdit::OnChange);
  list.Add<TLabel>("TLabel")
      .Enum("Alignment", &TLabel::SetAlignment, kAlignmentNames)
      .Enum("Layout", &TLabel::SetLayout, kLayoutNames)
      .Bool("Transparent", &TLabel::SetTransparent)
      .Bool("WordWrap", &TLabel::SetWordWrap)
      .Bool("ShowAccelChar", &TLabel::SetShowAccelChar)
      .Ref("FocusControl", &TLabel::SetFocusControl);
  list.Add<TCheckBox>("TCheckBox")
      .Bool("Checked", &TCheckBox::SetChecked)
      .Enum("State", &TCheckBox::SetState, kCheckStateNames)
      .Bool("AllowGrayed", &TCheckBox::SetAllowGrayed)
      .Enum("Alignment", &TCheckBox::SetAlignment, kAlignmentNames);
  list.Add<TCheckListBox>("TCheckListBox")
      .Bool("AllowGrayed", &TCheckListBox::SetAllowGrayed)
      .Bool("Flat", &TCheckListBox::SetFlat)
      .Event("OnClickCheck", &TCheckListBox::OnClickCheck);
  // ItemIndex is a late property because it selects among items: the text may give it before
  // Items.Strings, when the list is still empty. A new property that depends on another one's
  // value needs the same treatment.
  list.Add<TCustomListBox>("TCustomListBox")
      .Strings("Items.Strings", &TCustomListBox::Items)
      .Int("ItemHeight", &TCustomListBox::SetItemHeight)
      .LateInt("ItemIndex", &TCustomListBox::SetItemIndex)
      .Bool("MultiSelect", &TCustomListBox::SetMultiSelect)
      .Bool("Sorted", &TCustomListBox::SetSorted)
      .Enum("Style", &TCustomListBox::SetStyle, kListStyleNames)
      .Enum("BorderStyle", &TCustomListBox::SetBorderStyle, kBorderStyleNames);
  list.Add<TComboBox>("TComboBox")
      .Strings("Items.Strings", &TComboBox::Items)
      .LateInt("ItemIndex", &TComboBox::SetItemIndex)
      .Enum("Style", &TComboBox::SetStyle, kComboStyleNames)
      .Int("DropDownCount", &TComboBox::SetDropDownCount)
      .Bool("Sorted", &TComboBox::SetSorted)
      .Int("ItemHeight", &TComboBox::SetItemHeight)
      .Event("OnChange", &TComboBox::OnChange)
      .Event("OnSelect", &TComboBox::OnSelect);
  list.Add<TBitBtn>("TBitBtn").Enum("Kind", &TBitBtn::SetKind, kBitBtnKindNames);
  list.Add<TButton>("TButton")
      .Int("ModalResult", &TButton::SetModalResult)
      .Bool("Default", &TButton::SetDefault)
      .Bool("Cancel", &TButton::SetCancel);
  list.Add<TSpeedButton>("TSpeedButton")
      .Bool("Flat", &TSpeedButton::SetFlat)
      .Bool("Down", &TSpeedButton::SetDown)
      .Bool("AllowAllUp", &TSpeedButton::SetAllowAllUp);
  list.Add<TButtonGlyph>("TButtonGlyph")
      .Int("NumGlyphs", &TButtonGlyph::SetNumGlyphs)
      .Enum("Layout", &TButtonGlyph::SetLayout, kButtonLayoutNames)
      .Int("Spacing", &TButtonGlyph::SetSpacing)
      .Int("Margin", &TButtonGlyph::SetMargin)
      .Int("ImageIndex", &TButtonGlyph::SetImageIndex)
      .Custom("Glyph.Data", [](TButtonGlyph& c, TPropertyUse& use) {
        // Decoded into a temporary, so the button keeps its glyph unless the data proves to be a
        // picture. A width of 0 after SetData is taken as data that could not be read.
        TBitmap glyph;
        glyph.SetData(GlyphFile(use));
        if (glyph.Width() == 0) use.Fail("is not a bitmap");
        c.Glyph().Assign(glyph);
      });
  list.Add<TPanel>("TPanel")
      .Enum("Alignment", &TPanel::SetAlignment, kAlignmentNames)
      .Enum("BevelInner", &TPanel::SetBevelInner, kBevelCutNames)
      .Enum("BevelOuter", &TPanel::SetBevelOuter, kBevelCutNames)
      .Int("BevelWidth", &TPanel::SetBevelWidth)
      .Int("BorderWidth", &TPanel::SetBorderWidth)
      .Enum("BorderStyle", &TPanel::SetBorderStyle, kBorderStyleNames);
  list.Add<TScrollBox>("TScrollBox")
      .Enum("BorderStyle", &TScrollBox::SetBorderStyle, kBorderStyleNames);
  list.Add<TScrollingWinControl>("TScrollingWinControl")
      .Bool("AutoScroll", &TScrollingWinControl::SetAutoScroll);
  // The setter does nothing, so a form's border style is accepted and dropped. An entry in
  // kIgnoredProperties would do so for every component without a BorderStyle of its own, where it
  // now fails as an unknown property.
  list.Add<TForm>("TForm").Custom("BorderStyle", [](TForm&, TPropertyUse&) {});
  list.Add<TTabSheet>("TTabSheet")
      .Bool("TabVisible", &TTabSheet::SetTabVisible)
      .Int("ImageIndex", &TTabSheet::SetImageIndex)
      .Int("PageIndex", &TTabSheet::SetPageIndex)
      .Ref("PageControl", &TTabSheet::SetPageControl);
  list.Add<TPageControl>("TPageControl")
      .Ref("ActivePage", &TPageControl::SetActivePage)
      .Ref("Images", &TPageControl::SetImages)
      .Event("OnChange", &TPageControl::OnChange)
      .Event("OnChanging", &TPageControl::OnChanging);
  list.Add<TWinControl>("TWinControl")
      .Int("TabOrder", &TWinControl::SetTabOrder)
      .Bool("TabStop", &TWinControl::SetTabStop)
      .Event("OnEnter", &TWinControl::OnEnter)
      .Event("OnExit", &TWinControl::OnExit)
      .Event("OnKeyPress", &TWinControl::OnKeyPress)
      .Event("OnKeyDown", &TWinControl::OnKeyDown);
  list.Add<TControl>("TControl")
      .Int("Left", &TControl::SetLeft)
      .Int("Top", &TControl::SetTop)
      .Int("Width", &TControl::SetWidth)
      .Int("Height", &TControl::SetHeight)
      .Int("ClientWidth", &TControl::SetClientWidth)
      .Int("ClientHeight", &TControl::SetClientHeight)
      .Bool("Visible", &TControl::SetVisible)
      .Bool("Enabled", &TControl::SetEnabled)
      .Str("Caption", &TControl::SetCaption)
      .Str("Text", &TControl::SetText)
      .Str("Hint", &TControl::SetHint)
      .Bool("ShowHint", &TControl::SetShowHint)
      .Bool("ParentShowHint", &TControl::SetParentShowHint)
      .Color("Color", &TControl::SetColor)
      .Bool("ParentColor", &TControl::SetParentColor)
      .Bool("ParentFont", &TControl::SetParentFont)
      .FontOf("Font", [](TControl& c) -> TFont& { return c.Font(); })
      .Enum("Align", &TControl::SetAlign, kAlignNames)
      .Set("Anchors", &TControl::SetAnchors, kAnchorNames)
      .Bool("AutoSize", &TControl::SetAutoSize)
      .Custom("Constraints.MinWidth",
              [](TControl& c, TPropertyUse& use) { c.Constraints().SetMinWidth(use.Integer()); })
      .Custom("Constraints.MaxWidth",
              [](TControl& c, TPropertyUse& use) { c.Constraints().SetMaxWidth(use.Integer()); })
      .Custom("Constraints.MinHeight",
              [](TControl& c, TPropertyUse& use) { c.Constraints().SetMinHeight(use.Integer()); })
      .Custom("Constraints.MaxHeight",
              [](TControl& c, TPropertyUse& use) { c.Constraints().SetMaxHeight(use.Integer()); })
      .Ref("PopupMenu", &TControl::SetPopupMenu)
      .Ref("Action", &TControl::SetAction)
      .Enum("DragMode", &TControl::SetDragMode, kDragModeNames)
      .Event("OnClick", &TControl::OnClick)
      .Event("OnDblClick", &TControl::OnDblClick)
      .Event("OnResize", &TControl::OnResize)
      .Event("OnMouseDown", &TControl::OnMouseDown)
      .Event("OnMouseUp", &TControl::OnMouseUp)
      .Event("OnMouseMove", &TControl::OnMouseMove)
      .Event("OnStartDrag", &TControl::OnStartDrag)
      .Event("OnDragOver", &TControl::OnDragOver)
      .Event("OnDragDrop", &TControl::OnDragDrop)
      .Event("OnEndDrag", &TControl::OnEndDrag);
  // Menu items and actions are not controls, so the TControl table does not apply to them;
  // Caption, Enabled, Visible and Hint have to be declared again here and for TAction.
  list.Add<TMenuItem>("TMenuItem")
      .Str("Caption", &TMenuItem::SetCaption)
      .Bool("Enabled", &TMenuItem::SetEnabled)
      .Bool("Visible", &TMenuItem::SetVisible)
      .Bool("Checked", &TMenuItem::SetChecked)
      .Str("Hint", &TMenuItem::SetHint)
      .Int("ImageIndex", &TMenuItem::SetImageIndex)
      .Event("OnClick", &TMenuItem::OnClick);
  list.Add<TPopupMenu>("TPopupMenu")
      .Ref("Images", &TPopupMenu::SetImages)
      .Bool("AutoPopup", &TPopupMenu::SetAutoPopup)
      .Event("OnPopup", &TPopupMenu::OnPopup);
  list.Add<TAction>("TAction")
      .Str("Caption", &TAction::SetCaption)
      .Bool("Enabled", &TAction::SetEnabled)
      .Str("Hint", &TAction::SetHint)
      .Int("ImageIndex", &TAction::SetImageIndex)
      .Bool("Visible", &TAction::SetVisible)
      .Bool("Checked", &TAction::SetChecked)
      .Event("OnExecute", &TAction::OnExecute)
      .Event("OnUpdate", &TAction::OnUpdate);
  list.Add<TActionList>("TActionList").Ref("Images", &TActionList::SetImages);
  list.Add<TImageList>("TImageList")
      .Int("Width", &TImageList::SetWidth)
      .Int("Height", &TImageList::SetHeight);
  list.Add<TOpenDialog>("TOpenDialog")
      .Str("Filter", &TOpenDialog::SetFilter)
      .Int("FilterIndex", &TOpenDialog::SetFilterIndex)
      .Str("FileName", &TOpenDialog::SetFileName)
      .Str("InitialDir", &TOpenDialog::SetInitialDir)
      .Str("Title", &TOpenDialog::SetTitle)
      .Str("DefaultExt", &TOpenDialog::SetDefaultExt)
      .Set("Options", &TOpenDialog::SetOptions, kOpenOptionNames);
  list.Add<TFontDialog>("TFontDialog")
      .FontOf("Font", [](TFontDialog& c) -> TFont& { return c.Font(); })
      .Set("Options", &TFontDialog::SetOptions, kFontOptionNames)
      .Int("MinFontSize", &TFontDialog::SetMinFontSize)
      .Int("MaxFontSize", &TFontDialog::SetMaxFontSize);
  // TComponent is the base of everything that can be loaded, so Tag is available on every
  // component, and the table comes last as the most general one.
  list.Add<TComponent>("TComponent").Int("Tag", &TComponent::SetTag);
  // The vector is a member of the local object, so a plain return would try to copy it, which
  // unique_ptr elements do not allow.
  return std::move(list.tables);
}

const vcl_detail::TTables& BuiltInTables() {
  // Built on first use and left unchanged afterwards, so pointers into these tables stay good for
  // the rest of the program; only external tables come and go.
  static const vcl_detail::TTables tables = BuildTables();
  return tables;
}

// --- the class registry ---

std::map<std::string, TComponentFactory, TFormNameLess>& ClassRegistry() {
  // Filled by a lambda that runs once, when the map is first used. The model's classes are
  // therefore present before the first RegisterComponentClass call, and a host that registers one
  // of their names replaces the entry.
  static std::map<std::string, TComponentFactory, TFormNameLess> registry = [] {
    std::map<std::string, TComponentFactory, TFormNameLess> classes;
    // The null pointer passed to add only carries the class as a type, from which C is deduced; it
    // is never dereferenced. Each factory creates a C with the given owner and hands back a plain
    // pointer, and the owner is what keeps the component.
    auto add = [&classes]<class C>(const char* name, C*) {
      classes[name] = [](TComponent* owner) -> TComponent* { return new C(owner); };
    };
    add("TLabel", (TLabel*)nullptr);
    add("TEdit", (TEdit*)nullptr);
    add("TMaskEdit", (TMaskEdit*)nullptr);
    add("TMemo", (TMemo*)nullptr);
    add("TButton", (TButton*)nullptr);
    add("TCheckBox", (TCheckBox*)nullptr);
    add("TComboBox", (TComboBox*)nullptr);
    add("TListBox", (TListBox*)nullptr);
    add("TCheckListBox", (TCheckListBox*)nullptr);
    add("TGroupBox", (TGroupBox*)nullptr);
    add("TPanel", (TPanel*)nullptr);
    add("TScrollBox", (TScrollBox*)nullptr);
    add("TPageControl", (TPageControl*)nullptr);
    add("TTabSheet", (TTabSheet*)nullptr);
    add("TBitBtn", (TBitBtn*)nullptr);
    add("TSpeedButton", (TSpeedButton*)nullptr);
    add("TSpinEdit", (TSpinEdit*)nullptr);
    add("TPopupMenu", (TPopupMenu*)nullptr);
    add("TMenuItem", (TMenuItem*)nullptr);
    add("TActionList", (TActionList*)nullptr);
    add("TAction", (TAction*)nullptr);
    add("TImageList", (TImageList*)nullptr);
    add("TOpenDialog", (TOpenDialog*)nullptr);
    add("TFontDialog", (TFontDialog*)nullptr);
    add("TFrame", (TFrame*)nullptr);
    return classes;
  }();
  return registry;
}

// --- applying the tree ---

// A table that declares a name, and whether it is one of the external tables.
struct TDeclaration {
  // A view, not a copy: the text must live as long as the entry, which is discarded when the
  // generation changes.
  std::string_view name;
  const vcl_detail::TClassProperties* table;
  bool external;
};

// Sorting and searching share this order; with two different ones equal_range could miss entries.
// Only the names count, so declarations of one name by several tables compare equal and stay in
// the order they were added.
bool NameBefore(const TDeclaration& a, const TDeclaration& b) {
  return TFormNameLess()(a.name, b.name);
}

// The tables that declare a name, in the order they are consulted: the external tables, then
// the model's own. The index of every name of every table is built again when they change.
std::span<const TDeclaration> Declarations(const std::string& name) {
  // Each thread has its own index, so a rebuild in one does not disturb a span that another is
  // reading. Within a thread, the returned span holds until the next rebuild.
  thread_local std::vector<TDeclaration> index;
  thread_local unsigned generation = 0;
  // The test for an empty index covers the first call in a thread: when no external table was ever
  // added, the generation is still 0 and equal to the starting value here.
  if (generation != vcl_detail::gTablesGeneration || index.empty()) {
    index.clear();
    generation = vcl_detail::gTablesGeneration;
    const auto add = [](const vcl_detail::TClassProperties& table, bool external) {
      table.ForEachName([&](std::string_view declared) {
        index.push_back({declared, &table, external});
      });
    };
    // External tables go in before the model's own, and the stable sort keeps that order among
    // equal names. Resolve relies on it to let an external table override the model and to know
    // when no more external ones can follow.
    for (const auto& table : vcl_detail::ExternalTables()) add(*table, true);
    for (const auto& table : BuiltInTables()) add(*table, false);
    std::stable_sort(index.begin(), index.end(), NameBefore);
  }
  // Only the name of the search key is compared; its other two fields play no part. For a name
  // that no table declares the range is empty, and Resolve goes on to the ignored properties.
  const auto [first, last] =
      std::equal_range(index.begin(), index.end(), TDeclaration{name, nullptr, false}, NameBefore);
  return {first, last};
}

// What is known of a class of component: which tables apply to it (asked when a name they
// declare is first met) and the setter each property name (as spelled) resolved to; an empty
// setter is an ignored property. Forgotten when the tables change.
struct TClassResolution {
  // Starting at 0 is harmless even if tables were added earlier: the maps are still empty, and the
  // first ApplyProperty brings the number up to date.
  unsigned generation = 0;
  std::unordered_map<const vcl_detail::TClassProperties*, bool> applies;
  std::unordered_map<std::string, vcl_detail::TBoundSetter> resolved;

  bool Applies(const vcl_detail::TClassProperties& table, TComponent& component) {
    // Asks the table only once for each class. One object can answer for all others, because a
    // resolution is kept for a single dynamic class.
    const auto [it, added] = applies.try_emplace(&table, false);
    if (added) it->second = table.AppliesTo(component);
    return it->second;
  }
};

// Kept per class (and thread), for as long as the program runs, rather than found for every
// property of every component.
TClassResolution& ResolutionFor(TComponent& component) {
  // typeid on the reference gives the object's actual class, so a TPanel and a TLabel get separate
  // entries although both arrive as TComponent. References into an unordered_map survive
  // insertions, so LoadObject can hold on to its entry while a nested load adds other classes.
  thread_local std::unordered_map<std::type_index, TClassResolution> found;
  return found[std::type_index(typeid(component))];
}

// The setter of a property of the use's component; empty for an ignored property. An unknown
// property, or one two external tables declare, fails.
vcl_detail::TBoundSetter Resolve(TClassResolution& resolution, const TPropertyUse& use) {
  const std::string& name = use.Property().name;
  TComponent& component = use.Component();
  // The table chosen so far. While the loop goes on it can only be an external one, since a match
  // in the model's tables ends the search at once.
  const vcl_detail::TClassProperties* foundIn = nullptr;
  for (const TDeclaration& declaration : Declarations(name)) {
    // All external declarations come first, so one of them has won and no second one can follow.
    // The model's declaration of the same name is overridden.
    if (foundIn && !declaration.external) break;
    if (!resolution.Applies(*declaration.table, component)) continue;
    // Two external tables apply to this component and declare the same property. Neither has
    // precedence, so the load fails and names both instead of letting the order of registration
    // decide.
    if (foundIn) {
      use.FailAt("property '" + name + "' of " + component.ClassName() + " is declared by both " +
                 foundIn->ClassName() + " and " + declaration.table->ClassName());
    }
    foundIn = declaration.table;
    // The first of the model's tables that applies is the most specific one; the tables of base
    // classes further on are not consulted.
    if (!declaration.external) break;
  }
  if (foundIn) return foundIn->Bind(name);
  // Asked last, so the list of ignored names takes nothing away from a class that does declare
  // one: if a registered table declares TabWidth for its class, it is set there and dropped
  // elsewhere.
  if (!IsIgnored(name)) use.FailAt("unknown property '" + name + "' of " + component.ClassName());
  return {};
}

void ApplyProperty(TClassResolution& resolution, TComponent& component,
                   const TFormProperty& property, TFormLoad& load) {
  TPropertyUse use(component, property, load);
  // Compared for every property and not once per object, because a setter may have registered
  // tables in the meantime. Both maps go together: one is keyed by pointers to tables, the other
  // holds setters obtained from them.
  if (resolution.generation != vcl_detail::gTablesGeneration) {
    resolution.applies.clear();
    resolution.resolved.clear();
    resolution.generation = vcl_detail::gTablesGeneration;
  }
  auto it = resolution.resolved.find(property.name);
  // Nothing is stored when Resolve fails, so a later load with the same unknown property gets the
  // error again.
  if (it == resolution.resolved.end())
    it = resolution.resolved.emplace(property.name, Resolve(resolution, use)).first;
  // A copy: a nested load may change the tables while the setter runs.
  const vcl_detail::TBoundSetter set = it->second;
  // An ignored property was stored with an empty setter, so further components of the class skip
  // it without another search. Calling the empty setter would throw.
  if (!set) return;
  try {
    set(use);
  } catch (const EFormLoadError&) {
    // Comes from the checks of TPropertyUse or from a load started inside the setter, and already
    // names its own source and line.
    throw;
  } catch (const Exception& e) {
    use.FailAt(property.name + ": " + e.Message());
  }
}

// Places a new component in the container its object is nested in.
void PlaceIn(TComponent& component, TComponent& container, const TFormObject& object,
             TFormLoad& load) {
  // The kind of the component decides what it may be nested in: a control needs a windowed
  // control, a menu item needs a popup menu or another item. An action joins the list it is nested
  // in. Other kinds, such as dialogs, are accepted anywhere and have no tie to the container, only
  // to their owner.
  if (auto* control = dynamic_cast<TControl*>(&component)) {
    auto* parent = dynamic_cast<TWinControl*>(&container);
    if (!parent) {
      Fail(
          load, object.line,
          object.className + " '" + object.name + "' cannot be placed in " + container.ClassName());
    }
    control->SetParent(parent);
  } else if (auto* item = dynamic_cast<TMenuItem*>(&component)) {
    if (auto* menu = dynamic_cast<TPopupMenu*>(&container)) {
      menu->Items().Add(item);
    } else if (auto* parentItem = dynamic_cast<TMenuItem*>(&container)) {
      parentItem->Add(item);
    } else {
      Fail(load, object.line,
           "TMenuItem '" + object.name + "' must be placed in a menu, not in " +
               container.ClassName());
    }
  } else if (auto* action = dynamic_cast<TAction*>(&component)) {
    if (auto* list = dynamic_cast<TActionList*>(&container)) action->SetActionList(list);
  }
}

void LoadObject(TComponent& component, const TFormObject& object, TComponent& scope,
                TFormLoad& load);

// scope owns the components that inherited objects name: the root, or the inline frame the
// object is nested in.
void LoadChild(TComponent& container, const TFormObject& object, TComponent& scope,
               TFormLoad& load) {
  TComponent* component = nullptr;
  if (object.inherited) {
    // An inherited object creates nothing; it names a component that exists already and whose
    // properties and children are now adjusted.
    component = scope.FindComponent(object.name);
    if (!component) {
      Fail(load, object.line, "inherited component '" + object.name + "' does not exist");
    }
    // The properties that follow were written for the class in the text, so a component of the
    // same name but another class is refused before any of them is applied.
    if (!SameFormName(component->ClassName(), object.className)) {
      Fail(load, object.line,
           "inherited component '" + object.name + "' is a " + component->ClassName() + ", not a " +
               object.className);
    }
    // The flag tells whether this load has met the component before. One that appears twice in the
    // tree is listed once and so gets a single Loaded() call.
    if (!component->Loading()) {
      component->SetLoading(true);
      load.loaded.push_back(component);
    }
  } else {
    auto it = ClassRegistry().find(object.className);
    if (it == ClassRegistry().end()) {
      Fail(load, object.line, "unknown class '" + object.className + "'");
    }
    // Checked before the component is created, so that a duplicate name leaves nothing behind in
    // the root.
    if (load.root.FindComponent(object.name)) {
      Fail(load, object.line, "a component named " + object.name + " already exists");
    }
    // The root owns every new component, however deeply it is nested, which is why names have to
    // be unique across the whole root. Nesting decides only the container, set by PlaceIn.
    component = it->second(&load.root);
    // Set after the constructor has run: a constructor that loads a form of its own would clear
    // the flag at the end of that load. From here on, naming, placing and the property setters all
    // see the component as loading.
    component->SetLoading(true);
    load.loaded.push_back(component);
    try {
      // SetName can refuse a name but does not know where it came from, so its message is given
      // the object's line.
      component->SetName(object.name);
    } catch (const Exception& e) {
      Fail(load, object.line, e.Message());
    }
    // Done before the properties are applied, so their setters run with the parent already in
    // place.
    PlaceIn(*component, container, object, load);
  }
  // An inline object becomes the scope for everything beneath it: inherited names there mean
  // components of that frame, not components of the root that happen to have the same name.
  LoadObject(*component, object, object.isInline ? *component : scope, load);
}

void LoadObject(TComponent& component, const TFormObject& object, TComponent& scope,
                TFormLoad& load) {
  // An object's own properties are applied before its children are created, so a container has its
  // size and settings when they are placed in it. A property that needs the children has to wait
  // through AfterLoad.
  if (!object.properties.empty()) {
    TClassResolution& resolution = ResolutionFor(component);
    for (const TFormProperty& property : object.properties)
      ApplyProperty(resolution, component, property, load);
  }
  // Children follow in text order, and each is listed in load.loaded before its own children, so
  // Loaded() later reaches a new container before what is nested in it.
  for (const auto& child : object.children) LoadChild(component, *child, scope, load);
}

// Clears the loading state of everything loaded, also when the load fails.
struct TLoadingScope {
  TFormLoad& load;
  // Runs during unwinding too. Components created before a failure remain with the root, and
  // without this they would go on behaving as if the load were still under way.
  ~TLoadingScope() {
    load.root.SetLoading(false);
    for (TComponent* component : load.loaded) component->SetLoading(false);
  }
};

void LoadFormTree(TComponent& root, const TFormObject& tree, const std::string& source,
                  THandlerBinding binding) {
  TFormLoad load{root, source, binding, {}, {}};
  {
    // The inner block exists for this object: its destructor has to clear the loading flags before
    // the Loaded() calls below, which would otherwise find them still set.
    TLoadingScope scope{load};
    root.SetLoading(true);
    LoadObject(root, tree, root, load);
    // Goes by index and reads the size each time, because a step may queue another one through
    // AfterLoad. The vector can then grow and move, which an iterator would not survive, and the
    // new step is still run.
    for (size_t i = 0; i < load.fixups.size(); ++i) load.fixups[i]();
  }
  // Reached only when the tree and the late steps all succeeded; after an exception no component
  // gets Loaded(). The root comes last, so its own Loaded() finds the parts finished.
  for (TComponent* component : load.loaded) component->Loaded();
  root.Loaded();
}

// A registered resource is read once: every frame of its kind is built from the same tree,
// the one the build compiled or else the text's. Keyed by the text itself, so a resource
// registered again under its name is read anew.
const TFormObject& ParsedResource(const char* text, const std::string& resourceName) {
  // The key is compared as an address, not by its characters, so a registered text has to stay
  // where it is. The trees are kept until the program ends, and the returned reference stays good
  // when nested loads add entries.
  static std::map<const char*, std::unique_ptr<TFormObject>> parsed;
  // Creates an empty entry on first use. If reading the tree throws, the entry stays empty and the
  // next call tries again.
  std::unique_ptr<TFormObject>& tree = parsed[text];
  if (!tree) {
    // An empty view means that no compiled tree exists under this name, and the text is parsed
    // instead.
    const std::string_view compiled = FindFormTree(resourceName);
    tree =
        compiled.empty() ? ParseFormText(text, resourceName) : ReadFormTree(compiled, resourceName);
  }
  return *tree;
}

}  // namespace

void LoadFormText(TComponent& root, const std::string& text, const std::string& source,
                  THandlerBinding binding) {
  // Parses the text on each call, without the cache that resources have. The tree is a temporary
  // that lives until LoadFormTree has returned, so the late steps can still use its properties.
  LoadFormTree(root, *ParseFormText(text, source), source, binding);
}

void LoadFormResource(TComponent& root, const std::string& resourceName, THandlerBinding binding) {
  // Looked up even when a compiled tree will be used, because the text's address is the key under
  // which ParsedResource keeps the tree.
  const char* text = FindFormResource(resourceName);
  if (!text) throw EFormLoadError("form resource '" + resourceName + "' is not registered");
  LoadFormTree(root, ParsedResource(text, resourceName), resourceName, binding);
}

// LoadChild calls the factory with the root as owner and uses the result at once, so a factory
// must return a component and not null. An earlier entry of the same name is replaced, also one of
// the model's own classes.
void RegisterComponentClass(const std::string& className, TComponentFactory factory) {
  ClassRegistry()[className] = std::move(factory);
}

// True for the model's own classes as well, since they share the registry.
bool IsComponentClassRegistered(const std::string& className) {
  return ClassRegistry().count(className) != 0;
}

// The function is called for each reference that begins with this name, and its result is not
// kept, so it may return a different component later. While the module does not exist it can
// return null, which makes the reference fail as unknown.
void RegisterGlobalComponent(const std::string& name, std::function<TComponent*()> module) {
  GlobalComponents()[name] = std::move(module);
}
