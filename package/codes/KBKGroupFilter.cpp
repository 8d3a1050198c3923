// The "kbkgroup" editor and its code group: code rows from one code list in two columns.
#include "package/codes/KBKGroupFilter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "host/TextUtils.h"
#include "package/codes/KbkFilterFrame.h"
#include "package/common/ParamStrings.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// One item of a code list: CODE, CODE=TEXT or CODE=-TEXT ("-" ticks "кроме").
struct TCodeItem {
  std::string code;
  std::string text;
  bool exclude = false;
};

// "KD" gives a code with empty text, "KD=100" adds the text, and "KD=-100" gives the text "100"
// with exclude set. Only the first "=" divides, so the text may hold more of them, and only one
// leading "-" is removed.
TCodeItem ParseItem(const std::string& item) {
  TCodeItem parsed;
  size_t eq = item.find('=');
  parsed.code = item.substr(0, eq);
  if (eq == std::string::npos) return parsed;
  parsed.text = item.substr(eq + 1);
  if (!parsed.text.empty() && parsed.text[0] == '-') {
    parsed.exclude = true;
    parsed.text.erase(0, 1);
  }
  return parsed;
}

// The host's parameter list overrides the item's "кроме" (WO_CODE) and text (CODE).
void ApplyOverrides(TCodeItem& item, TStringList* params) {
  if (!params) return;
  int exclude = params->IndexOfName("WO_" + item.code);
  // When WO_CODE is present it decides alone: any value but "1" clears an exclude set by a "-" in
  // the item. When it is absent the item's own setting stays.
  if (exclude >= 0) item.exclude = params->ValueFromIndex(exclude) == "1";
  int text = params->IndexOfName(item.code);
  if (text >= 0) item.text = Trim(DeleteDots(params->ValueFromIndex(text)));
}

}  // namespace

TKBKGroupFrame::TKBKGroupFrame(TComponent* aOwner, IClientObject* aClientObj,
                               THashedStringList* CacheList, TSheetValuesViewer* aFilterViewer,
                               TLabelOrientation aLabelOrient)
    : TFrame(aOwner, "KBKGroupFilter"),
      fClientObj(aClientObj),
      fFilterViewer(aFilterViewer),
      fCacheList(CacheList),
      fLabelOrient(aLabelOrient) {
  pnlKBK = FindChild<TPanel>("pnlKBK");
  // A provisional width from two measured rows; CreateControls replaces it once the last row is
  // placed.
  SetWidth(GetRealWidth());
  SetVisible(true);
}

TKBKGroupFrame::~TKBKGroupFrame() {
  fClientObj = nullptr;
}

TWinControl* TKBKGroupFrame::GetControlParent() {
  return pnlKBK;
}

int TKBKGroupFrame::GetRealWidth() {
  return GetKBKFilterWidth() * 2 + 10;
}

void TKBKGroupFrame::RecalcDimensions() {
  // Rows are set 3 pixels apart but counted with 4, which leaves a little room at the bottom: five
  // rows of 24 give 140, and the last one ends at 135.
  SetHeight((GetKBKFilterHeigth() + 4) * fMaxRowsInSheet);
}

void TKBKGroupFrame::MeasureRow() {
  // A throwaway row with no owner or parent, built with this group's label orientation and not
  // initialised, so the sizes are those of a newly constructed row. Both are kept, so one call
  // normally serves both getters.
  auto row = std::make_unique<TkbkFilterFrame>(nullptr, nullptr, fCacheList, nullptr, fLabelOrient);
  fKBKFilterHeigth = row->Height();
  fKBKFilterWidth = row->Width();
}

int TKBKGroupFrame::GetKBKFilterHeigth() {
  if (fKBKFilterHeigth == 0) MeasureRow();
  return fKBKFilterHeigth;
}

int TKBKGroupFrame::GetKBKFilterWidth() {
  if (fKBKFilterWidth == 0) MeasureRow();
  return fKBKFilterWidth;
}

void TKBKGroupFrame::CreateControls(const std::string& aKBK) {
  std::unique_ptr<TStringList> items = StrToList(aKBK, ',');
  const int n = items->Count();
  // Half the items, rounded up: 4 items give 2.01 and so 2 rows, 5 give 2.51 and so 3, and an
  // empty list gives 0.
  fMaxRowsInSheet = static_cast<int>(std::lround(n / 2.0 + 0.01));
  RecalcDimensions();
  const int rowHeight = GetKBKFilterHeigth();
  int column = 1;
  int p = 1;
  int widestCaption = 0;
  int W = 0;
  std::vector<TkbkFilterFrame*> columnRows;
  for (int i = 0; i < n; ++i) {
    // Commas already separate the items, so a comma inside an item's text is written as "|":
    // "KD=1|2" becomes "KD=1,2".
    std::string item = StringReplace((*items)[i], "|", ",");
    auto* row = new TkbkFilterFrame(this, pnlKBK, fCacheList, fFilterViewer, FPrefix, fLabelOrient);
    columnRows.push_back(row);
    // The index runs on across both columns, which keeps the names distinct within this owner.
    row->SetName(prepareName(Name()) + "_kbkFrame_" + IntToStr(i));
    row->SetReadOnly(FReadOnly);
    TCodeItem code = ParseItem(item);
    // Must come before init, which receives the final code, text and exclude flag.
    ApplyOverrides(code, FParamList);
    try {
      widestCaption =
          std::max(widestCaption, row->init(fClientObj, code.code, code.text, code.exclude));
    } catch (const EAbort&) {
      // An abort already under way passes on without a message; the handler below would report it
      // to the user.
      throw;
    } catch (const std::exception& e) {
      ShowMessage(std::string("TkbkFilterFrame.init: ") + e.what());
      // Ends the build after the message, so the remaining rows are not created and fLoaded is not
      // set here.
      Abort();
    }
    // W is 0 in the first column, so it starts at 5. With rows 200 wide W then becomes 205, and
    // the second column starts at 205 + 10 = 215.
    row->SetLeft((column - 1) * W + column * 5);
    row->SetTop(rowHeight * (p - 1) + 3 * p);
    ++p;
    const bool last = i == n - 1;
    // The test for the last item closes a short second column: with 5 items it holds only 2 of the
    // 3 possible rows.
    if (p > fMaxRowsInSheet || last) {
      // The widest caption is known only when the column is complete, so its rows are adjusted
      // together here. W is taken afterwards, or the next column could overlap rows that have
      // grown.
      for (TkbkFilterFrame* columnRow : columnRows) columnRow->setWidth(widestCaption);
      W = row->Width() + 5;
      widestCaption = 0;
      ++column;
      p = 1;
      columnRows.clear();
      // With rows 200 wide and two columns this gives 215 + 200 + 5 = 420.
      if (last) SetWidth(row->Left() + row->Width() + 5);
    }
  }
  fLoaded = true;
}

// --- the "kbkgroup" editor ---

TKBKGroupFrame* TKBKGroupFilter::BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                                            const IXMLDOMElementPtr& AParamElement) {
  TLabelOrientation labelOrient = OptionStringContains(GetOptionString(AParamElement), "LABELS=TOP")
                                      ? TLabelOrientation::Top
                                      : TLabelOrientation::Left;
  fElemParams = AsElement(AParamElement->getElementsByTagName("params")->item(0));
  if (!fElemParams) {
    throw Exception("kbkgroup parameter " + ParamName +
                    ": no \"params\" element with the code list (VALUES)");
  }
  auto* frame =
      new TKBKGroupFrame(AParent, AClientObject, Factory->GetCacheList(), nullptr, labelOrient);
  frame->SetParent(AParent);
  // Name and parameter list are set before CreateControls, which builds the row names from the one
  // and takes starting values from the other.
  frame->SetName(prepareName(ParamName) + "KBKGroup");
  frame->PutParams(Factory->GetParamList());
  frame->CreateControls(AttributeText(fElemParams, "VALUES"));
  WidthChars = frame->Width() / Factory->GetCharWidth() + 3;
  return frame;
}
