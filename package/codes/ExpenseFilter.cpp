// The "expensefilter" editor and its frame: reference filters stacked over one code group.
#include "package/codes/ExpenseFilter.h"

#include <vector>

#include "package/codes/KBKGroupFilter.h"
#include "package/codes/RefEditEx.h"
#include "package/common/ParamStrings.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/xml/XmlHelpers.h"

namespace {

// Load swaps this in only when the whole parameter string equals ALL_EXPENSE, and writes it back
// to fParamStr, so ParamStr() then returns this list. Inside a longer list, "ALL_EXPENSE" is
// treated as a single code entry.
const char* const kAllExpenseItems = "ESTIMATE,RECIPIENT,ESTKIND,KBK";
// What a "KBK" item expands to. The group splits its list into two columns, so these ten codes
// give five rows in each.
const char* const kExpenseCodes = "KFSR,KCSR,KVR,KESR,KADMR,KDF,KDE,KDR,PURPOSEFULGRANT,FSR";
// The most characters of a reference item's options that are read.
constexpr int kMaxOptionsLength = 1000;

enum class TItemKind { Estimate, Recipient, EstKind, Kbk, Code };

// What an item of the parameter string builds, tested in this order, case-sensitively.
TItemKind KindOf(const std::string& item) {
  // Reference items are matched by their beginning because options may follow, as in
  // "ESTIMATE:A;B". "KBK" takes no options and must match whole: "KBK=1" falls through to Code.
  if (StartsWith(item, "ESTIMATE")) return TItemKind::Estimate;
  if (StartsWith(item, "RECIPIENT")) return TItemKind::Recipient;
  if (StartsWith(item, "ESTKIND")) return TItemKind::EstKind;
  if (item == "KBK") return TItemKind::Kbk;
  return TItemKind::Code;
}

// The parameter name of a reference kind, which also names its frame ("REFEDIT_" + it).
const char* RefKindName(TItemKind kind) {
  // The default branch serves EstKind. Both callers sort out Kbk and Code first, so those two must
  // not be passed in; they would be given the name "ESTKIND".
  switch (kind) {
    case TItemKind::Estimate:
      return "ESTIMATE";
    case TItemKind::Recipient:
      return "RECIPIENT";
    default:
      return "ESTKIND";
  }
}

// The new frame belongs to owner. The options list stays the caller's: in Load it is a local that
// lasts through construction and initialisation of the frame and ends with that loop pass.
TRefEditEx* NewRefEdit(TItemKind kind, TComponent* owner, IClientObject* client,
                       TStringList* options) {
  switch (kind) {
    case TItemKind::Estimate:
      return new TEstimateRefEdit(owner, client, options);
    case TItemKind::Recipient:
      return new TRecipientRefEdit(owner, client, options);
    default:
      return new TEstKindRefEdit(owner, client, options);
  }
}

// Children of one owner need distinct names: one frame of each reference kind and one code
// group ("KBK", or the single code entries) at most.
void CheckBuildsDistinctChildren(const std::string& paramStr, const TStringList& items) {
  std::vector<TItemKind> seen;
  int groups = 0;
  bool codes = false;
  for (int i = 0; i < items.Count(); ++i) {
    TItemKind kind = KindOf(items[i]);
    if (kind == TItemKind::Kbk) ++groups;
    // However many single codes there are, they count as one group, because Load joins them into
    // one list. "KFSR,KVR" gives 1 group and passes; "KBK,KFSR" gives 2 and raises.
    if (kind == TItemKind::Code && !codes) {
      codes = true;
      ++groups;
    }
    // Only reference kinds go on to the duplicate test, so RefKindName below is called with a kind
    // it can name.
    if (kind == TItemKind::Kbk || kind == TItemKind::Code) continue;
    for (TItemKind earlier : seen) {
      if (earlier == kind) {
        throw Exception("expense filter '" + paramStr + "': " + RefKindName(kind) +
                        " is named twice (one frame of each reference kind)");
      }
    }
    seen.push_back(kind);
  }
  if (groups > 1) {
    throw Exception("expense filter '" + paramStr +
                    "': KBK and single code entries would make two code groups "
                    "(give either KBK once or the codes)");
  }
}

std::string ParamStringOf(const IXMLDOMElementPtr& paramElement) {
  auto params = AsElement(paramElement->getElementsByTagName("params")->item(0));
  return params ? AttributeText(params, "VALUES") : std::string();
}

TLabelOrientation LabelOrientOf(const IXMLDOMElementPtr& paramElement) {
  return GetOptionString(paramElement).find("LABELS=TOP") != std::string::npos
             ? TLabelOrientation::Top
             : TLabelOrientation::Left;
}

}  // namespace

TExpenseFilterFrame::TExpenseFilterFrame(TComponent* aOwner, TWinControl* aParent,
                                         IClientObject* aClientObj, THashedStringList* aCacheList,
                                         TSheetValuesViewer* aFilterViewer,
                                         const IXMLDOMElementPtr& aParamElement,
                                         TStringList* aParamList)
    : TExpenseFilterFrame(aOwner, aParent, aClientObj, aCacheList, aFilterViewer,
                          ParamStringOf(aParamElement), LabelOrientOf(aParamElement), aParamList,
                          std::string()) {}

TExpenseFilterFrame::TExpenseFilterFrame(TComponent* aOwner, TWinControl* aParent,
                                         IClientObject* aClientObj, THashedStringList* aCacheList,
                                         TSheetValuesViewer* aFilterViewer,
                                         const std::string& aParamStr,
                                         TLabelOrientation aLabelOrient, TStringList* aParamList)
    : TExpenseFilterFrame(aOwner, aParent, aClientObj, aCacheList, aFilterViewer, aParamStr,
                          aLabelOrient, aParamList, std::string()) {}

// The other two constructors end up here. Init comes last because it builds the children at once:
// by then the panel they sit on, the cache list, the parameter list and the prefix must be in
// place. A later SetPrefix or PutParams does not reach children already built.
TExpenseFilterFrame::TExpenseFilterFrame(TComponent* aOwner, TWinControl* aParent,
                                         IClientObject* aClientObj, THashedStringList* aCacheList,
                                         TSheetValuesViewer* aFilterViewer,
                                         const std::string& aParamStr,
                                         TLabelOrientation aLabelOrient, TStringList* aParamList,
                                         const std::string& aPrefix)
    : TFrame(aOwner, "ExpenseFilter"),
      fCacheList(aCacheList),
      FParamList(aParamList),
      FPrefix(aPrefix) {
  pnlControls = FindChild<TPanel>("pnlControls");
  SetParent(aParent);
  Init(aClientObj, aFilterViewer, aParamStr, aLabelOrient);
}

TExpenseFilterFrame::~TExpenseFilterFrame() {
  // Only the borrowed pointer is cleared. The children are owned components and are destroyed
  // along with the frame.
  fClientObj = nullptr;
}

void TExpenseFilterFrame::Init(IClientObject* aClientObj, TSheetValuesViewer* aFilterViewer,
                               const std::string& aParamStr, TLabelOrientation aLabelOrient) {
  fClientObj = aClientObj;
  fFilterViewer = aFilterViewer;
  fParamStr = aParamStr;
  FLabelOrient = aLabelOrient;
  fTopShift = 0;
  fExpenseKBK = nullptr;
  // Load reads the fields set above, so it must follow them. It sets the height itself and hands
  // back the width.
  SetWidth(Load());
}

int TExpenseFilterFrame::Load() {
  if (fParamStr == ALL_EXPENSE) fParamStr = kAllExpenseItems;
  std::unique_ptr<TStringList> items = StrToList(fParamStr, ',');
  // The check runs on the expanded string and before the first child is made, so a rejected string
  // leaves the frame empty.
  CheckBuildsDistinctChildren(fParamStr, *items);
  int maxWidth = 0;
  TRefEditEx* lastFrame = nullptr;
  std::string codes;
  for (int i = 0; i < items->Count(); ++i) {
    const std::string& item = (*items)[i];
    TItemKind kind = KindOf(item);
    if (kind == TItemKind::Kbk) {
      // A "KBK" item builds its group on the spot, so it keeps its place in the stack:
      // "KBK,ESTIMATE" puts the codes above the estimate frame, while "KFSR,ESTIMATE" puts them
      // below it.
      CreateKBK(kExpenseCodes);
    } else if (kind == TItemKind::Code) {
      // Single codes are only collected here, wherever they stand: "KFSR,ESTIMATE,KVR" ends as one
      // group built from "KFSR,KVR".
      codes += (codes.empty() ? "" : ",") + item;
    } else {
      TStringList options;
      setParams(item, options);
      TRefEditEx* frame = NewRefEdit(kind, this, fClientObj, &options);
      // The parameter list is handed over before CreateRefEdifFrame, which initialises the frame.
      frame->PutParams(FParamList);
      CreateRefEdifFrame(frame);
      frame->SetName(std::string("REFEDIT_") + RefKindName(kind));
      lastFrame = frame;
    }
    // Measured after initialisation, so a width changed by it counts. On passes that build no
    // reference frame the last one is merely compared again.
    if (lastFrame && lastFrame->Width() > maxWidth) maxWidth = lastFrame->Width();
  }
  // The group of single code entries always comes after the frames.
  if (!codes.empty()) CreateKBK(codes);
  // Done after the loop so that it covers a group from either path. The group's width is final
  // only once CreateControls has laid out its rows.
  if (fExpenseKBK && fExpenseKBK->Width() > maxWidth) maxWidth = fExpenseKBK->Width();
  // After the last child fTopShift is the sum of all the children's heights, which is also where
  // the next child would go.
  SetHeight(fTopShift);
  return maxWidth;
}

TRefEditEx* TExpenseFilterFrame::CreateRefEdifFrame(TRefEditEx* aFrame) {
  aFrame->SetParent(pnlControls);
  aFrame->SetLeft(1);
  aFrame->SetTop(fTopShift);
  // The height before initialisation: the estimate frame's constructed height already leaves
  // room for the box it adds then.
  fTopShift += aFrame->Height();
  // The current read-only flag goes in with the initialisation; later changes reach the frame
  // through SetReadOnly, which visits the owned parts.
  aFrame->initRefEdit(FReadOnly);
  return aFrame;
}

void TExpenseFilterFrame::CreateKBK(const std::string& aKBK) {
  auto* group = new TKBKGroupFrame(this, fClientObj, fCacheList, fFilterViewer, FLabelOrient);
  fExpenseKBK = group;
  // The prefix and the parameter list must be set before CreateControls: it passes the prefix to
  // each row's constructor and takes the rows' starting values from the list.
  group->SetPrefix(FPrefix);
  group->PutParams(FParamList);
  group->SetParent(pnlControls);
  group->SetLeft(0);
  group->SetTop(fTopShift);
  group->CreateControls(aKBK);
  // CreateControls has set the height by now, from the number of rows. Adding it earlier would
  // stack the next child by the wrong amount.
  fTopShift += group->Height();
  // Row names are derived from the group's name inside CreateControls, so they come from the name
  // it had until now. Moving this line above that call would change them.
  group->SetName("KBKGroup");
  group->SetReadOnly(FReadOnly);
}

void TExpenseFilterFrame::setParams(const std::string& aItem, TStringList& aList) {
  size_t colon = aItem.find(':');
  // An item without a colon is taken whole, so "ESTIMATE" yields a list holding "ESTIMATE" itself.
  // "ESTIMATE:A=1;B=2" yields "A=1" and "B=2"; options are separated by ";" because the parameter
  // string is already split at commas. Only the first colon divides, and the length limit applies
  // to the options alone.
  std::string options = colon == std::string::npos ? aItem : aItem.substr(colon + 1);
  aList.SetCommaText(StringReplace(Utf8Left(options, kMaxOptionsLength), ";", ","));
}

TExpenseFilterFrame* TExpenseFilter::BuildFrame(TWinControl* AParent, IClientObject* AClientObject,
                                                const IXMLDOMElementPtr& AParamElement) {
  // Without this check ParamStringOf would return an empty string and the cause would go
  // unreported.
  if (AParamElement->getElementsByTagName("params")->length() == 0) {
    throw Exception("expensefilter parameter " + ParamName +
                    ": no \"params\" element with the parameter string (VALUES)");
  }
  // AParent is both owner and visual parent. The standalone editor has no strip of value viewers,
  // hence the null viewer.
  auto* frame = new TExpenseFilterFrame(AParent, AParent, AClientObject, Factory->GetCacheList(),
                                        nullptr, AParamElement, Factory->GetParamList());
  frame->SetName(prepareName(ParamName) + "ExpenseFilter");
  // Integer division drops the remainder before 3 characters are added: a frame 400 wide with a
  // character width of 9 gives 44 + 3 = 47.
  WidthChars = frame->Width() / Factory->GetCharWidth() + 3;
  return frame;
}
