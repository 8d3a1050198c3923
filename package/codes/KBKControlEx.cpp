// The "tabkbk" editor and its codes tab sheet: income, expense and sources filters on tabs.
#include "package/codes/KBKControlEx.h"

#include <algorithm>
#include <cmath>

#include "package/codes/ExpenseFilter.h"
#include "package/codes/KBKGroupFilter.h"
#include "package/codes/SheetValuesViewer.h"
#include "package/common/ParamStrings.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// The page control is the tallest content grown by a fifth and 10 pixels: room for the row of
// tabs and the pages' borders.
constexpr double kSheetHeightFactor = 1.2;
constexpr int kSheetExtraHeight = 10;
// The viewers' strip below the pages holds one viewer per visible tab and one line to spare,
// grown by a tenth for the gaps between them.
constexpr double kViewerStripFactor = 1.1;
// Without viewers the frame ends a little below the page control.
constexpr int kBottomMargin = 3;

// The values index the three-element seen array in CheckNamesEachTabOnce, so a new tab needs a
// larger array there.
enum class TTab { Income, Expense, Sources };

// DefaultCodes is the list used when the item gives no codes, and the list "ALL" expands to.
struct TTabKey {
  const char* Key;
  TTab Tab;
  const char* DefaultCodes;
};

// Recognised by the tab item's beginning, in this order: the _CODE keys win over their
// shorter forms.
constexpr TTabKey kTabKeys[] = {
    {"INCOME_CODE", TTab::Income, "KESD,KD,KADMD,KDD,PURPOSEFULGRANTD_CODE,FSD"},
    {"EXPENSE_CODE", TTab::Expense,
     "KFSR,KCSR,KVR,KESR,KADMR,KDF,KDE,KDR,PURPOSEFULGRANT_CODE,FSR"},
    {"SOURCES_CODE", TTab::Sources, "KESI,KI,KADMI,KDI,PURPOSEFULGRANTI_CODE,FSI"},
    {"INCOME", TTab::Income, "KESD,KD,KADMD,KDD,PURPOSEFULGRANTD,FSD"},
    {"EXPENSE", TTab::Expense, "KFSR,KCSR,KVR,KESR,KADMR,KDF,KDE,KDR,PURPOSEFULGRANT,FSR"},
    {"SOURCES", TTab::Sources, "KESI,KI,KADMI,KDI,PURPOSEFULGRANTI,FSI"},
};

// The key a tab item begins with, or null.
const TTabKey* KeyOf(const std::string& item) {
  // The first match wins. "INCOME_CODE:ALL" also begins with "INCOME", so with the short keys
  // first it would get the wrong default codes.
  for (const TTabKey& key : kTabKeys)
    if (StartsWith(item, key.Key)) return &key;
  return nullptr;
}

const char* TabName(TTab tab) {
  switch (tab) {
    case TTab::Income:
      return "income";
    case TTab::Expense:
      return "expense";
    default:
      return "sources";
  }
}

// Each tab holds one content: a second item of the same tab would need the first one's names.
void CheckNamesEachTabOnce(const std::string& loadStr, const TStringList& items) {
  // Tracked by tab rather than by key, so "INCOME:KD;INCOME_CODE:KD" is refused too: both items
  // would fill the income sheet.
  bool seen[3] = {false, false, false};
  for (int i = 0; i < items.Count(); ++i) {
    const TTabKey* key = KeyOf(items[i]);
    // Items with an unknown key are passed over, just as Load passes over them.
    if (!key) continue;
    bool& tabSeen = seen[static_cast<int>(key->Tab)];
    if (tabSeen) {
      throw Exception("codes tab sheet '" + loadStr + "': the " + TabName(key->Tab) +
                      " tab is named twice (item '" + items[i] + "')");
    }
    tabSeen = true;
  }
}

// Rounded half to even, as the platform's Round.
int RoundEven(double value) {
  // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4, where std::lround would give
  // 3 and 4.
  return static_cast<int>(std::nearbyint(value));
}

}  // namespace

TCodesTabSheet::TCodesTabSheet(TComponent* aOwner, IClientObject* aClientObj,
                               THashedStringList* aCacheList, bool aShowFilterViewer,
                               TLabelOrientation aLabelOrient)
    : TFrame(aOwner, "KBKControlEx"),
      fClientObj(aClientObj),
      fCacheList(aCacheList),
      fShowFilterViewer(aShowFilterViewer),
      fLabelOrient(aLabelOrient) {
  NotePad = FindChild<TPageControl>("NotePad");
  IncSheet = FindChild<TTabSheet>("IncSheet");
  ExpSheet = FindChild<TTabSheet>("ExpSheet");
  SrcSheet = FindChild<TTabSheet>("SrcSheet");
  FilterViewPanel = FindChild<TScrollBox>("FilterViewPanel");
  SetVisible(true);
}

TCodesTabSheet::~TCodesTabSheet() {
  fClientObj = nullptr;
}

void TCodesTabSheet::Load(const std::string& aLoadStr) {
  std::unique_ptr<TStringList> items = StrToList(aLoadStr, ';');
  CheckNamesEachTabOnce(aLoadStr, *items);
  for (int i = 0; i < items->Count(); ++i) {
    const std::string& item = (*items)[i];
    const TTabKey* key = KeyOf(item);
    if (!key) continue;
    size_t colon = item.find(':');
    // Everything after the first colon is the code list. An item without a colon, such as
    // "EXPENSE", gives an empty list and so the tab's default codes.
    std::string codes = colon == std::string::npos ? std::string() : item.substr(colon + 1);
    // "EXPENSE_CODE:ALL_EXPENSE" comes through unchanged, since only an entry equal to "ALL" is
    // expanded here; the expense filter frame then expands it to its reference filters and codes.
    // A plain "EXPENSE" gives the default codes without any reference filters.
    std::string list = getKbkAdvanced(codes, key->DefaultCodes);
    if (key->Tab == TTab::Income) CreateInc(list);
    if (key->Tab == TTab::Expense) CreateExp(list);
    if (key->Tab == TTab::Sources) CreateSrc(list);
  }
}

std::string TCodesTabSheet::getKbkAdvanced(const std::string& aKBK, const std::string& aDefault) {
  if (aKBK.empty()) return aDefault;
  std::unique_ptr<TStringList> given = StrToList(aKBK, ',');
  std::vector<std::string> entries = given->ToVector();
  // "ALL" counts in any letter case and at any position in the list.
  bool all = std::any_of(entries.begin(), entries.end(),
                         [](const std::string& entry) { return SameText(entry, "ALL"); });
  if (!all) return given->CommaText();
  std::unique_ptr<TStringList> result = StrToList(aDefault, ',');
  for (int i = 0; i < result->Count(); ++i) {
    // The "=" is part of what is compared, so "KD" does not pick up a "KDD=..." entry. For INCOME,
    // "ALL,KD=-100" becomes "KESD,KD=-100,KADMD,KDD,PURPOSEFULGRANTD,FSD". The order is that of
    // the defaults, and the first matching entry wins. Entries whose code is not among the
    // defaults are dropped.
    std::string prefix = (*result)[i] + "=";
    auto setting = std::find_if(entries.begin(), entries.end(), [&](const std::string& entry) {
      return StartsWith(entry, prefix);
    });
    if (setting != entries.end()) result->Put(i, *setting);
  }
  return result->CommaText();
}

TWinControl* TCodesTabSheet::CreateSheet(TTabSheet* aSheet, const std::string& aKBK) {
  // Counted before the viewer is made, because CreateFilterViewer uses the count as the new tab's
  // position, starting at 1.
  ++fVisibleTabCount;
  aSheet->SetTabVisible(true);
  // The viewer has to exist before the group, whose rows receive it in their constructors.
  TSheetValuesViewer* viewer = CreateFilterViewer(aSheet);
  auto* group = new TKBKGroupFrame(this, fClientObj, fCacheList, viewer, fLabelOrient);
  group->SetPrefix(FPrefix);
  // Unlike in the expense filter, the name is set before CreateControls, so the row names contain
  // the sheet's name and differ between the income and sources groups, which share this owner.
  group->SetName("KBKGroupFrame_" + aSheet->Name());
  group->SetParent(aSheet);
  group->PutParams(FParamList);
  group->CreateControls(aKBK);
  // Width and tallest height only grow from tab to tab, so the frame fits its largest content
  // whatever the order of creation.
  SetWidth(std::max(Width(), group->Width()));
  fMaxSheetHeight = std::max(fMaxSheetHeight, group->Height());
  TWinControl* rows = group->GetControlParent();
  if (viewer) {
    // Linked only now, after the rows have been created on this panel.
    viewer->setParentControl(rows);
    viewer->setCaption(aSheet->Caption());
  }
  group->SetReadOnly(FReadOnly);
  (aSheet == IncSheet ? fIncKBK : fSrcKBK) = group;
  // Must follow the updates of the tab count and the tallest height, since the frame's height is
  // worked out from both.
  RecalcDimensions();
  return rows;
}

void TCodesTabSheet::CreateExp(const std::string& aKBK) {
  ++fVisibleTabCount;
  ExpSheet->SetTabVisible(true);
  TSheetValuesViewer* viewer = CreateFilterViewer(ExpSheet);
  // This frame builds its children inside its constructor, so the viewer, parameter list and
  // prefix go in as arguments, and its width and height can be read straight afterwards.
  fExpControl = new TExpenseFilterFrame(this, ExpSheet, fClientObj, fCacheList, viewer, aKBK,
                                        fLabelOrient, FParamList, FPrefix);
  fExpControl->SetName("ExpenseFilterFrame_" + ExpSheet->Name());
  fMaxSheetHeight = std::max(fMaxSheetHeight, fExpControl->Height());
  fExpControl->SetReadOnly(FReadOnly);
  if (viewer) {
    // The viewer is given the whole expense frame here, not a row panel, as that frame holds
    // reference filters besides the code rows.
    viewer->setParentControl(fExpControl);
    viewer->setCaption(ExpSheet->Caption());
  }
  SetWidth(std::max(Width(), fExpControl->Width()));
  RecalcDimensions();
}

TSheetValuesViewer* TCodesTabSheet::CreateFilterViewer(TTabSheet* aSheet) {
  if (!fShowFilterViewer) return nullptr;
  auto* viewer = new TSheetValuesViewer(this);
  viewer->SetName(aSheet->Name() + "_SheetValuesViewer");
  viewer->SetParent(FilterViewPanel);
  // Stacked in the order the tabs were made, 3 pixels apart.
  viewer->SetTop(viewer->Height() * (fVisibleTabCount - 1) + 3 * fVisibleTabCount);
  viewer->SetLeft(1);
  viewer->SetAlign(TAlign::alNone);
  return viewer;
}

int TCodesTabSheet::GetFilterViewerHeigth() {
  // Zero means not measured yet. A temporary viewer without an owner supplies the height once and
  // is destroyed at the end of the block.
  if (fFilterViewerHeigth == 0) {
    TSheetValuesViewer measure(nullptr);
    fFilterViewerHeigth = measure.Height();
  }
  return fFilterViewerHeigth;
}

void TCodesTabSheet::RecalcDimensions() {
  // With a tallest content of 200 the pages take 240 + 10 = 250 pixels. Without viewers the frame
  // is 253 high. With viewers 20 high and two tabs the strip adds 20 * 3 * 1.1 = 66, making 316.
  const int sheets = RoundEven(fMaxSheetHeight * kSheetHeightFactor) + kSheetExtraHeight;
  if (fShowFilterViewer)
    SetHeight(RoundEven(GetFilterViewerHeigth() * (fVisibleTabCount + 1) * kViewerStripFactor) +
              sheets);
  else
    SetHeight(sheets + kBottomMargin);
  NotePad->SetHeight(sheets);
}

void TCodesTabSheet::ForEachControl(const TStep& step) {
  // A tab the load string did not name has a null content and is skipped, so it adds nothing to
  // the task or the profile.
  if (fIncKBK) step(static_cast<IRunTimeControlEx&>(*fIncKBK));
  if (fExpControl) step(static_cast<IRunTimeControlEx&>(*fExpControl));
  if (fSrcKBK) step(static_cast<IRunTimeControlEx&>(*fSrcKBK));
}

TCodesTabSheet* TKBKControlEx::BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                                          const IXMLDOMElementPtr& AParamElement) {
  std::string options = GetOptionString(AParamElement);
  fShowFilterViewer = OptionStringHasOption(options, "DISPLAY_FILTER=YES") ||
                      OptionStringHasOption(options, "DISPLAY_FILTER=1");
  TLabelOrientation labelOrient = OptionStringHasOption(options, "LABELS=TOP")
                                      ? TLabelOrientation::Top
                                      : TLabelOrientation::Left;
  std::string prefix = OptionStringValue(options, "PREFIX");
  // Without a "params" element item(0) yields nothing and the test below raises, before any frame
  // is made.
  fElemParams = AsElement(AParamElement->getElementsByTagName("params")->item(0));
  if (!fElemParams) {
    throw Exception("tabkbk parameter " + ParamName +
                    ": no \"params\" element with the load string (VALUES)");
  }
  auto* frame = new TCodesTabSheet(AParent, AClientObject, Factory->GetCacheList(),
                                   fShowFilterViewer, labelOrient);
  // The prefix and parameter list must be set before Load, which copies them into each content as
  // it creates it.
  frame->SetPrefix(prefix);
  frame->SetParent(AParent);
  frame->SetName(prepareName(ParamName) + "KBKTab");
  frame->PutParams(Factory->GetParamList());
  frame->Load(AttributeText(fElemParams, "VALUES"));
  // Read after Load, because each tab may have widened the frame.
  WidthChars = frame->Width() / Factory->GetCharWidth() + 3;
  return frame;
}
