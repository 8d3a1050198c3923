#include "platform/vcl/FormLoader.h"

#include <map>
#include <memory>
#include <type_traits>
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
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"

namespace {

struct TCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return CompareText(a, b) < 0;
  }
};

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

bool IsIgnored(const std::string& name) {
  for (const char* ignored : kIgnoredProperties) {
    std::string entry = ignored;
    bool prefix = entry.back() == '.';
    if (prefix ? StartsWith(name, entry, true) : SameText(name, entry)) return true;
  }
  return false;
}

// --- the state of one load ---

struct TLoadContext {
  TComponent& root;
  std::string source;
  THandlerBinding binding;
  std::vector<std::function<void()>> fixups;  // references and indexes, after all exist
  std::vector<TComponent*> loaded;            // in creation order
};

std::string Where(const TLoadContext& context, int line) {
  return context.source + ": line " + std::to_string(line) + ": ";
}

[[noreturn]] void Fail(const TLoadContext& context, int line, const std::string& what) {
  throw EFormLoadError(Where(context, line) + what);
}

struct TPropertyUse {
  TComponent& component;
  const TFormProperty& property;
  TLoadContext& context;

  [[noreturn]] void Fail(const std::string& what) const {
    ::Fail(context, property.line,
           "property '" + property.name + "' of " + component.ClassName() + " " + what);
  }
  const TFormValue& Value() const { return property.value; }
  int Integer() const {
    if (Value().kind != TFormValue::Kind::Integer) Fail("expects an integer");
    return static_cast<int>(Value().integer);
  }
  bool Boolean() const {
    if (Value().kind == TFormValue::Kind::Identifier) {
      if (SameText(Value().text, "True")) return true;
      if (SameText(Value().text, "False")) return false;
    }
    Fail("expects True or False");
  }
  const std::string& String() const {
    if (Value().kind != TFormValue::Kind::String) Fail("expects a string");
    return Value().text;
  }
  const std::string& Identifier() const {
    if (Value().kind != TFormValue::Kind::Identifier) Fail("expects a name");
    return Value().text;
  }
  [[noreturn]] void UnknownValue(const std::string& value) const {
    ::Fail(context, property.line, "unknown value '" + value + "' of " + property.name);
  }
};

using TSetter = std::function<void(TPropertyUse&)>;

template <class E>
using TNames = std::vector<std::pair<const char*, E>>;

template <class E>
E EnumValue(const TPropertyUse& use, const std::string& text, const TNames<E>& names) {
  for (const auto& [name, value] : names) {
    if (SameText(text, name)) return value;
  }
  use.UnknownValue(text);
}

template <class E>
TSet<E> SetValue(const TPropertyUse& use, const TNames<E>& names) {
  if (use.Value().kind != TFormValue::Kind::Set) use.Fail("expects a set");
  TSet<E> set;
  for (const std::string& item : use.Value().set) set.Include(EnumValue(use, item, names));
  return set;
}

TColor ColorValue(const TPropertyUse& use) {
  if (use.Value().kind == TFormValue::Kind::Integer) return static_cast<TColor>(use.Integer());
  TColor color = 0;
  if (!IdentToColor(use.Identifier(), color)) use.UnknownValue(use.Value().text);
  return color;
}

void AssignStrings(const TPropertyUse& use, TStrings& strings) {
  if (use.Value().kind != TFormValue::Kind::List) use.Fail("expects a list of strings");
  strings.Clear();
  for (const TFormValue& item : use.Value().list) {
    if (item.kind != TFormValue::Kind::String) use.Fail("expects a list of strings");
    strings.Add(item.text);
  }
}

// The component a reference names: the root itself or one of its components.
TComponent* Referenced(TLoadContext& context, const std::string& name, int line) {
  if (SameText(name, context.root.Name())) return &context.root;
  if (TComponent* found = context.root.FindComponent(name)) return found;
  Fail(context, line, "unknown component '" + name + "'");
}

// Binds event member of target to the root's handler named by the property.
template <class E>
void BindEvent(TPropertyUse& use, E& member) {
  const std::string name = use.Identifier();
  TLoadContext& context = use.context;
  TComponent& root = context.root;
  std::string where = Where(context, use.property.line);
  std::string event = use.property.name;
  if (const E* handler = root.template FindHandler<E>(name)) {
    member = *handler;
    return;
  }
  if (root.HasHandler(name)) {
    Fail(context, use.property.line, "handler '" + name + "' does not fit " + event);
  }
  if (context.binding == THandlerBinding::Strict) {
    Fail(context, use.property.line,
         "unknown handler '" + name + "' for " + event + " of " + use.component.ClassName());
  }
  // Deferred: a stub that reports the missing handler until the root publishes it.
  member = [where, name](auto&&...) -> void {
    throw EFormLoadError(where + "handler '" + name + "' was never published");
  };
  TComponent* target = &use.component;
  E* slot = &member;
  root.AddPendingHandler(name, [&root, target, slot, where, name, event](const std::any& stored) {
    bool alive = target == &root;
    for (int i = 0; i < root.ComponentCount() && !alive; ++i) alive = root.Components(i) == target;
    if (!alive) return;
    const E* handler = std::any_cast<E>(&stored);
    if (!handler) throw EFormLoadError(where + "handler '" + name + "' does not fit " + event);
    *slot = *handler;
  });
}

// --- property tables, one group per class, most specific first ---

struct TPropertyGroup {
  std::function<bool(TComponent&)> applies;
  std::map<std::string, TSetter, TCaseLess> setters;
};

template <class C>
class TGroup {
 public:
  explicit TGroup(TPropertyGroup& group) : fGroup(group) {
    fGroup.applies = [](TComponent& c) {
      if constexpr (std::is_same_v<C, TComponent>) {
        return true;
      } else {
        return dynamic_cast<C*>(&c) != nullptr;
      }
    };
  }
  TGroup& Custom(const char* name, std::function<void(C&, TPropertyUse&)> set) {
    fGroup.setters[name] = [set](TPropertyUse& use) {
      set(*dynamic_cast<C*>(&use.component), use);
    };
    return *this;
  }
  template <class B>
  TGroup& Int(const char* name, void (B::*set)(int)) {
    return Custom(name, [set](C& c, TPropertyUse& use) { (c.*set)(use.Integer()); });
  }
  template <class B>
  TGroup& Bool(const char* name, void (B::*set)(bool)) {
    return Custom(name, [set](C& c, TPropertyUse& use) { (c.*set)(use.Boolean()); });
  }
  template <class B>
  TGroup& Str(const char* name, void (B::*set)(const std::string&)) {
    return Custom(name, [set](C& c, TPropertyUse& use) { (c.*set)(use.String()); });
  }
  template <class B>
  TGroup& Color(const char* name, void (B::*set)(TColor)) {
    return Custom(name, [set](C& c, TPropertyUse& use) { (c.*set)(ColorValue(use)); });
  }
  template <class B, class E>
  TGroup& Enum(const char* name, void (B::*set)(E), const TNames<E>& names) {
    return Custom(name, [set, &names](C& c, TPropertyUse& use) {
      (c.*set)(EnumValue(use, use.Identifier(), names));
    });
  }
  template <class B, class E>
  TGroup& Set(const char* name, void (B::*set)(TSet<E>), const TNames<E>& names) {
    return Custom(name, [set, &names](C& c, TPropertyUse& use) { (c.*set)(SetValue(use, names)); });
  }
  template <class B>
  TGroup& Strings(const char* name, TStrings& (B::*get)()) {
    return Custom(name, [get](C& c, TPropertyUse& use) { AssignStrings(use, (c.*get)()); });
  }
  // A component reference, set once every component of the resource exists.
  template <class B, class T>
  TGroup& Ref(const char* name, void (B::*set)(T*)) {
    return Custom(name, [set](C& c, TPropertyUse& use) {
      std::string target = use.Identifier();
      int line = use.property.line;
      TLoadContext& context = use.context;
      std::string property = use.property.name;
      context.fixups.push_back([&c, set, target, line, &context, property] {
        TComponent* found = Referenced(context, target, line);
        T* typed = dynamic_cast<T*>(found);
        if (!typed) {
          Fail(context, line,
               "'" + target + "' (a " + found->ClassName() + ") cannot be the " + property);
        }
        (c.*set)(typed);
      });
    });
  }
  // An integer applied after the whole resource, when the lists it indexes are filled.
  template <class B>
  TGroup& LateInt(const char* name, void (B::*set)(int)) {
    return Custom(name, [set](C& c, TPropertyUse& use) {
      int value = use.Integer();
      int line = use.property.line;
      TLoadContext& context = use.context;
      context.fixups.push_back([&c, set, value, line, &context] {
        try {
          (c.*set)(value);
        } catch (const Exception& e) {
          Fail(context, line, e.Message());
        }
      });
    });
  }
  template <class B, class E>
  TGroup& Event(const char* name, E B::*member) {
    return Custom(name, [member](C& c, TPropertyUse& use) { BindEvent(use, c.*member); });
  }
  // Font.Name, Font.Style ... of the font get gives.
  TGroup& FontOf(const char* prefix, std::function<TFont&(C&)> get);

 private:
  TPropertyGroup& fGroup;
};

const TNames<TAlign> kAlignNames = {{"alNone", TAlign::alNone},     {"alTop", TAlign::alTop},
                                    {"alBottom", TAlign::alBottom}, {"alLeft", TAlign::alLeft},
                                    {"alRight", TAlign::alRight},   {"alClient", TAlign::alClient},
                                    {"alCustom", TAlign::alCustom}};
const TNames<TAnchorKind> kAnchorNames = {{"akLeft", TAnchorKind::akLeft},
                                          {"akTop", TAnchorKind::akTop},
                                          {"akRight", TAnchorKind::akRight},
                                          {"akBottom", TAnchorKind::akBottom}};
const TNames<TAlignment> kAlignmentNames = {{"taLeftJustify", TAlignment::taLeftJustify},
                                            {"taRightJustify", TAlignment::taRightJustify},
                                            {"taCenter", TAlignment::taCenter}};
const TNames<TTextLayout> kLayoutNames = {{"tlTop", TTextLayout::tlTop},
                                          {"tlCenter", TTextLayout::tlCenter},
                                          {"tlBottom", TTextLayout::tlBottom}};
const TNames<TBevelCut> kBevelCutNames = {{"bvNone", TBevelCut::bvNone},
                                          {"bvLowered", TBevelCut::bvLowered},
                                          {"bvRaised", TBevelCut::bvRaised},
                                          {"bvSpace", TBevelCut::bvSpace}};
const TNames<TBevelKind> kBevelKindNames = {{"bkNone", TBevelKind::bkNone},
                                            {"bkTile", TBevelKind::bkTile},
                                            {"bkSoft", TBevelKind::bkSoft},
                                            {"bkFlat", TBevelKind::bkFlat}};
const TNames<TBorderStyle> kBorderStyleNames = {{"bsNone", TBorderStyle::bsNone},
                                                {"bsSingle", TBorderStyle::bsSingle}};
const TNames<TEditCharCase> kCharCaseNames = {{"ecNormal", TEditCharCase::ecNormal},
                                              {"ecUpperCase", TEditCharCase::ecUpperCase},
                                              {"ecLowerCase", TEditCharCase::ecLowerCase}};
const TNames<TCheckBoxState> kCheckStateNames = {{"cbUnchecked", TCheckBoxState::cbUnchecked},
                                                 {"cbChecked", TCheckBoxState::cbChecked},
                                                 {"cbGrayed", TCheckBoxState::cbGrayed}};
const TNames<TComboBoxStyle> kComboStyleNames = {
    {"csDropDown", TComboBoxStyle::csDropDown},
    {"csSimple", TComboBoxStyle::csSimple},
    {"csDropDownList", TComboBoxStyle::csDropDownList},
    {"csOwnerDrawFixed", TComboBoxStyle::csOwnerDrawFixed},
    {"csOwnerDrawVariable", TComboBoxStyle::csOwnerDrawVariable}};
const TNames<TListBoxStyle> kListStyleNames = {
    {"lbStandard", TListBoxStyle::lbStandard},
    {"lbOwnerDrawFixed", TListBoxStyle::lbOwnerDrawFixed},
    {"lbOwnerDrawVariable", TListBoxStyle::lbOwnerDrawVariable},
    {"lbVirtual", TListBoxStyle::lbVirtual}};
const TNames<TScrollStyle> kScrollStyleNames = {{"ssNone", TScrollStyle::ssNone},
                                                {"ssHorizontal", TScrollStyle::ssHorizontal},
                                                {"ssVertical", TScrollStyle::ssVertical},
                                                {"ssBoth", TScrollStyle::ssBoth}};
const TNames<TDragMode> kDragModeNames = {{"dmManual", TDragMode::dmManual},
                                          {"dmAutomatic", TDragMode::dmAutomatic}};
const TNames<TButtonLayout> kButtonLayoutNames = {{"blGlyphLeft", TButtonLayout::blGlyphLeft},
                                                  {"blGlyphRight", TButtonLayout::blGlyphRight},
                                                  {"blGlyphTop", TButtonLayout::blGlyphTop},
                                                  {"blGlyphBottom", TButtonLayout::blGlyphBottom}};
const TNames<TBitBtnKind> kBitBtnKindNames = {
    {"bkCustom", TBitBtnKind::bkCustom}, {"bkOK", TBitBtnKind::bkOK},
    {"bkCancel", TBitBtnKind::bkCancel}, {"bkHelp", TBitBtnKind::bkHelp},
    {"bkYes", TBitBtnKind::bkYes},       {"bkNo", TBitBtnKind::bkNo},
    {"bkClose", TBitBtnKind::bkClose},   {"bkAbort", TBitBtnKind::bkAbort},
    {"bkRetry", TBitBtnKind::bkRetry},   {"bkIgnore", TBitBtnKind::bkIgnore},
    {"bkAll", TBitBtnKind::bkAll}};
const TNames<TFontStyle> kFontStyleNames = {{"fsBold", TFontStyle::fsBold},
                                            {"fsItalic", TFontStyle::fsItalic},
                                            {"fsUnderline", TFontStyle::fsUnderline},
                                            {"fsStrikeOut", TFontStyle::fsStrikeOut}};
const TNames<TFontPitch> kFontPitchNames = {{"fpDefault", TFontPitch::fpDefault},
                                            {"fpVariable", TFontPitch::fpVariable},
                                            {"fpFixed", TFontPitch::fpFixed}};
const TNames<int> kCharsetNames = {{"ANSI_CHARSET", 0},         {"DEFAULT_CHARSET", 1},
                                   {"SYMBOL_CHARSET", 2},       {"RUSSIAN_CHARSET", 204},
                                   {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255}};
const TNames<TOpenOption> kOpenOptionNames = {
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
const TNames<TFontDialogOption> kFontOptionNames = {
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

template <class C>
TGroup<C>& TGroup<C>::FontOf(const char* prefix, std::function<TFont&(C&)> get) {
  std::string p = prefix;
  Custom((p + ".Name").c_str(), [get](C& c, TPropertyUse& use) { get(c).SetName(use.String()); });
  Custom((p + ".Height").c_str(),
         [get](C& c, TPropertyUse& use) { get(c).SetHeight(use.Integer()); });
  Custom((p + ".Size").c_str(), [get](C& c, TPropertyUse& use) { get(c).SetSize(use.Integer()); });
  Custom((p + ".Color").c_str(),
         [get](C& c, TPropertyUse& use) { get(c).SetColor(ColorValue(use)); });
  Custom((p + ".Style").c_str(),
         [get](C& c, TPropertyUse& use) { get(c).SetStyle(SetValue(use, kFontStyleNames)); });
  Custom((p + ".Pitch").c_str(), [get](C& c, TPropertyUse& use) {
    get(c).SetPitch(EnumValue(use, use.Identifier(), kFontPitchNames));
  });
  Custom((p + ".Charset").c_str(), [get](C& c, TPropertyUse& use) {
    int charset = use.Value().kind == TFormValue::Kind::Integer
                      ? use.Integer()
                      : EnumValue(use, use.Identifier(), kCharsetNames);
    get(c).SetCharset(static_cast<TFontCharset>(charset));
  });
  return *this;
}

std::vector<TPropertyGroup> BuildGroups() {
  std::vector<TPropertyGroup> groups;
  auto group = [&groups]<class C>(C*) {
    groups.emplace_back();
    return TGroup<C>(groups.back());
  };
  // TGroup keeps a reference into the vector: reserve so that it never moves.
  groups.reserve(32);

  group((TSpinEdit*)nullptr)
      .Int("MinValue", &TSpinEdit::SetMinValue)
      .Int("MaxValue", &TSpinEdit::SetMaxValue)
      .Int("Value", &TSpinEdit::SetValue)
      .Int("Increment", &TSpinEdit::SetIncrement)
      .Bool("EditorEnabled", &TSpinEdit::SetEditorEnabled);
  group((TMaskEdit*)nullptr).Str("EditMask", &TMaskEdit::SetEditMask);
  group((TMemo*)nullptr)
      .Strings("Lines.Strings", &TMemo::Lines)
      .Bool("WordWrap", &TMemo::SetWordWrap)
      .Enum("ScrollBars", &TMemo::SetScrollBars, kScrollStyleNames);
  group((TCustomEdit*)nullptr)
      .Int("MaxLength", &TCustomEdit::SetMaxLength)
      .Bool("ReadOnly", &TCustomEdit::SetReadOnly)
      .Bool("AutoSelect", &TCustomEdit::SetAutoSelect)
      .Enum("CharCase", &TCustomEdit::SetCharCase, kCharCaseNames)
      .Custom("PasswordChar",
              [](TCustomEdit& c, TPropertyUse& use) {
                std::u32string chars = Utf8Decode(use.String());
                if (chars.size() > 1) use.Fail("expects one character");
                c.SetPasswordChar(chars.empty() ? 0 : chars[0]);
              })
      .Enum("BorderStyle", &TCustomEdit::SetBorderStyle, kBorderStyleNames)
      .Enum("BevelInner", &TCustomEdit::SetBevelInner, kBevelCutNames)
      .Enum("BevelOuter", &TCustomEdit::SetBevelOuter, kBevelCutNames)
      .Enum("BevelKind", &TCustomEdit::SetBevelKind, kBevelKindNames)
      .Event("OnChange", &TCustomEdit::OnChange);
  group((TLabel*)nullptr)
      .Enum("Alignment", &TLabel::SetAlignment, kAlignmentNames)
      .Enum("Layout", &TLabel::SetLayout, kLayoutNames)
      .Bool("Transparent", &TLabel::SetTransparent)
      .Bool("WordWrap", &TLabel::SetWordWrap)
      .Bool("ShowAccelChar", &TLabel::SetShowAccelChar)
      .Ref("FocusControl", &TLabel::SetFocusControl);
  group((TCheckBox*)nullptr)
      .Bool("Checked", &TCheckBox::SetChecked)
      .Enum("State", &TCheckBox::SetState, kCheckStateNames)
      .Bool("AllowGrayed", &TCheckBox::SetAllowGrayed)
      .Enum("Alignment", &TCheckBox::SetAlignment, kAlignmentNames);
  group((TCheckListBox*)nullptr)
      .Bool("AllowGrayed", &TCheckListBox::SetAllowGrayed)
      .Bool("Flat", &TCheckListBox::SetFlat)
      .Event("OnClickCheck", &TCheckListBox::OnClickCheck);
  group((TCustomListBox*)nullptr)
      .Strings("Items.Strings", &TCustomListBox::Items)
      .Int("ItemHeight", &TCustomListBox::SetItemHeight)
      .LateInt("ItemIndex", &TCustomListBox::SetItemIndex)
      .Bool("MultiSelect", &TCustomListBox::SetMultiSelect)
      .Bool("Sorted", &TCustomListBox::SetSorted)
      .Enum("Style", &TCustomListBox::SetStyle, kListStyleNames)
      .Enum("BorderStyle", &TCustomListBox::SetBorderStyle, kBorderStyleNames);
  group((TComboBox*)nullptr)
      .Strings("Items.Strings", &TComboBox::Items)
      .LateInt("ItemIndex", &TComboBox::SetItemIndex)
      .Enum("Style", &TComboBox::SetStyle, kComboStyleNames)
      .Int("DropDownCount", &TComboBox::SetDropDownCount)
      .Bool("Sorted", &TComboBox::SetSorted)
      .Int("ItemHeight", &TComboBox::SetItemHeight)
      .Event("OnChange", &TComboBox::OnChange)
      .Event("OnSelect", &TComboBox::OnSelect);
  group((TBitBtn*)nullptr).Enum("Kind", &TBitBtn::SetKind, kBitBtnKindNames);
  group((TButton*)nullptr)
      .Int("ModalResult", &TButton::SetModalResult)
      .Bool("Default", &TButton::SetDefault)
      .Bool("Cancel", &TButton::SetCancel);
  group((TSpeedButton*)nullptr)
      .Bool("Flat", &TSpeedButton::SetFlat)
      .Bool("Down", &TSpeedButton::SetDown)
      .Bool("AllowAllUp", &TSpeedButton::SetAllowAllUp);
  group((TButtonGlyph*)nullptr)
      .Int("NumGlyphs", &TButtonGlyph::SetNumGlyphs)
      .Enum("Layout", &TButtonGlyph::SetLayout, kButtonLayoutNames)
      .Int("Spacing", &TButtonGlyph::SetSpacing)
      .Int("Margin", &TButtonGlyph::SetMargin)
      .Int("ImageIndex", &TButtonGlyph::SetImageIndex)
      .Custom("Glyph.Data", [](TButtonGlyph& c, TPropertyUse& use) {
        if (use.Value().kind != TFormValue::Kind::Binary) use.Fail("expects binary data");
        c.Glyph().SetData(use.Value().text);
      });
  group((TPanel*)nullptr)
      .Enum("Alignment", &TPanel::SetAlignment, kAlignmentNames)
      .Enum("BevelInner", &TPanel::SetBevelInner, kBevelCutNames)
      .Enum("BevelOuter", &TPanel::SetBevelOuter, kBevelCutNames)
      .Int("BevelWidth", &TPanel::SetBevelWidth)
      .Int("BorderWidth", &TPanel::SetBorderWidth)
      .Enum("BorderStyle", &TPanel::SetBorderStyle, kBorderStyleNames);
  group((TScrollBox*)nullptr).Enum("BorderStyle", &TScrollBox::SetBorderStyle, kBorderStyleNames);
  group((TScrollingWinControl*)nullptr).Bool("AutoScroll", &TScrollingWinControl::SetAutoScroll);
  group((TForm*)nullptr).Custom("BorderStyle", [](TForm&, TPropertyUse&) {});
  group((TTabSheet*)nullptr)
      .Bool("TabVisible", &TTabSheet::SetTabVisible)
      .Int("ImageIndex", &TTabSheet::SetImageIndex)
      .Int("PageIndex", &TTabSheet::SetPageIndex)
      .Ref("PageControl", &TTabSheet::SetPageControl);
  group((TPageControl*)nullptr)
      .Ref("ActivePage", &TPageControl::SetActivePage)
      .Ref("Images", &TPageControl::SetImages)
      .Event("OnChange", &TPageControl::OnChange)
      .Event("OnChanging", &TPageControl::OnChanging);
  group((TWinControl*)nullptr)
      .Int("TabOrder", &TWinControl::SetTabOrder)
      .Bool("TabStop", &TWinControl::SetTabStop)
      .Event("OnEnter", &TWinControl::OnEnter)
      .Event("OnExit", &TWinControl::OnExit)
      .Event("OnKeyPress", &TWinControl::OnKeyPress)
      .Event("OnKeyDown", &TWinControl::OnKeyDown);
  group((TControl*)nullptr)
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
  group((TMenuItem*)nullptr)
      .Str("Caption", &TMenuItem::SetCaption)
      .Bool("Enabled", &TMenuItem::SetEnabled)
      .Bool("Visible", &TMenuItem::SetVisible)
      .Bool("Checked", &TMenuItem::SetChecked)
      .Str("Hint", &TMenuItem::SetHint)
      .Int("ImageIndex", &TMenuItem::SetImageIndex)
      .Event("OnClick", &TMenuItem::OnClick);
  group((TPopupMenu*)nullptr)
      .Ref("Images", &TPopupMenu::SetImages)
      .Bool("AutoPopup", &TPopupMenu::SetAutoPopup)
      .Event("OnPopup", &TPopupMenu::OnPopup);
  group((TAction*)nullptr)
      .Str("Caption", &TAction::SetCaption)
      .Bool("Enabled", &TAction::SetEnabled)
      .Str("Hint", &TAction::SetHint)
      .Int("ImageIndex", &TAction::SetImageIndex)
      .Bool("Visible", &TAction::SetVisible)
      .Bool("Checked", &TAction::SetChecked)
      .Event("OnExecute", &TAction::OnExecute)
      .Event("OnUpdate", &TAction::OnUpdate);
  group((TActionList*)nullptr).Ref("Images", &TActionList::SetImages);
  group((TImageList*)nullptr)
      .Int("Width", &TImageList::SetWidth)
      .Int("Height", &TImageList::SetHeight);
  group((TOpenDialog*)nullptr)
      .Str("Filter", &TOpenDialog::SetFilter)
      .Int("FilterIndex", &TOpenDialog::SetFilterIndex)
      .Str("FileName", &TOpenDialog::SetFileName)
      .Str("InitialDir", &TOpenDialog::SetInitialDir)
      .Str("Title", &TOpenDialog::SetTitle)
      .Str("DefaultExt", &TOpenDialog::SetDefaultExt)
      .Set("Options", &TOpenDialog::SetOptions, kOpenOptionNames);
  group((TFontDialog*)nullptr)
      .FontOf("Font", [](TFontDialog& c) -> TFont& { return c.Font(); })
      .Set("Options", &TFontDialog::SetOptions, kFontOptionNames)
      .Int("MinFontSize", &TFontDialog::SetMinFontSize)
      .Int("MaxFontSize", &TFontDialog::SetMaxFontSize);
  group((TComponent*)nullptr).Int("Tag", &TComponent::SetTag);
  return groups;
}

const std::vector<TPropertyGroup>& Groups() {
  static const std::vector<TPropertyGroup> groups = BuildGroups();
  return groups;
}

// --- the class registry ---

std::map<std::string, TComponentFactory, TCaseLess>& ClassRegistry() {
  static std::map<std::string, TComponentFactory, TCaseLess> registry = [] {
    std::map<std::string, TComponentFactory, TCaseLess> classes;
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

void ApplyProperty(TComponent& component, const TFormProperty& property, TLoadContext& context) {
  TPropertyUse use{component, property, context};
  for (const TPropertyGroup& group : Groups()) {
    if (!group.applies(component)) continue;
    auto it = group.setters.find(property.name);
    if (it == group.setters.end()) continue;
    try {
      it->second(use);
    } catch (const EFormLoadError&) {
      throw;
    } catch (const Exception& e) {
      Fail(context, property.line, property.name + ": " + e.Message());
    }
    return;
  }
  if (IsIgnored(property.name)) return;
  Fail(context, property.line,
       "unknown property '" + property.name + "' of " + component.ClassName());
}

// Places a new component in the container its object is nested in.
void PlaceIn(TComponent& component, TComponent& container, const TFormObject& object,
             TLoadContext& context) {
  if (auto* control = dynamic_cast<TControl*>(&component)) {
    auto* parent = dynamic_cast<TWinControl*>(&container);
    if (!parent) {
      Fail(
          context, object.line,
          object.className + " '" + object.name + "' cannot be placed in " + container.ClassName());
    }
    control->SetParent(parent);
  } else if (auto* item = dynamic_cast<TMenuItem*>(&component)) {
    if (auto* menu = dynamic_cast<TPopupMenu*>(&container)) {
      menu->Items().Add(item);
    } else if (auto* parentItem = dynamic_cast<TMenuItem*>(&container)) {
      parentItem->Add(item);
    } else {
      Fail(context, object.line,
           "TMenuItem '" + object.name + "' must be placed in a menu, not in " +
               container.ClassName());
    }
  } else if (auto* action = dynamic_cast<TAction*>(&component)) {
    if (auto* list = dynamic_cast<TActionList*>(&container)) action->SetActionList(list);
  }
}

void LoadObject(TComponent& component, const TFormObject& object, TLoadContext& context);

void LoadChild(TComponent& container, const TFormObject& object, TLoadContext& context) {
  TComponent* component = nullptr;
  if (object.inherited) {
    component = context.root.FindComponent(object.name);
    if (!component) {
      Fail(context, object.line, "inherited component '" + object.name + "' does not exist");
    }
  } else {
    auto it = ClassRegistry().find(object.className);
    if (it == ClassRegistry().end()) {
      Fail(context, object.line, "unknown class '" + object.className + "'");
    }
    if (context.root.FindComponent(object.name)) {
      Fail(context, object.line, "a component named " + object.name + " already exists");
    }
    component = it->second(&context.root);
    component->SetLoading(true);
    context.loaded.push_back(component);
    try {
      component->SetName(object.name);
    } catch (const Exception& e) {
      Fail(context, object.line, e.Message());
    }
    PlaceIn(*component, container, object, context);
  }
  LoadObject(*component, object, context);
}

void LoadObject(TComponent& component, const TFormObject& object, TLoadContext& context) {
  for (const TFormProperty& property : object.properties) {
    ApplyProperty(component, property, context);
  }
  for (const auto& child : object.children) LoadChild(component, *child, context);
}

// Clears the loading state of everything loaded, also when the load fails.
struct TLoadingScope {
  TLoadContext& context;
  ~TLoadingScope() {
    context.root.SetLoading(false);
    for (TComponent* component : context.loaded) component->SetLoading(false);
  }
};

}  // namespace

void LoadFormText(TComponent& root, const std::string& text, const std::string& source,
                  THandlerBinding binding) {
  std::unique_ptr<TFormObject> tree = ParseFormText(text, source);
  TLoadContext context{root, source, binding, {}, {}};
  {
    TLoadingScope scope{context};
    root.SetLoading(true);
    LoadObject(root, *tree, context);
    for (size_t i = 0; i < context.fixups.size(); ++i) context.fixups[i]();
  }
  for (TComponent* component : context.loaded) component->Loaded();
  root.Loaded();
}

void LoadFormResource(TComponent& root, const std::string& resourceName, THandlerBinding binding) {
  const char* text = FindFormResource(resourceName);
  if (!text) throw EFormLoadError("form resource '" + resourceName + "' is not registered");
  LoadFormText(root, text, resourceName, binding);
}

void RegisterComponentClass(const std::string& className, TComponentFactory factory) {
  ClassRegistry()[className] = std::move(factory);
}

bool IsComponentClassRegistered(const std::string& className) {
  return ClassRegistry().count(className) != 0;
}
