// The code fields' value services: edit masks from code masks and codes formatted for them.
#include "host/BudgetCodeValues.h"

#include <vector>

#include "host/CodeMasks.h"
#include "host/ReferenceEdit.h"
#include "host/TextUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

namespace {

// The codes of a text read as comma text (commas and blanks separate), empty ones dropped.
std::vector<std::string> CodesOf(const std::string& text) {
  TStringList items;
  items.SetCommaText(text);
  std::vector<std::string> codes;
  for (const std::string& item : items.ToVector()) {
    // Quoted entries can keep outer blanks, hence the trim. "0102,,0103" gives 0102 and 0103.
    std::string code = Trim(item);
    if (!code.empty()) codes.push_back(code);
  }
  return codes;
}

std::string JoinCodes(const std::vector<std::string>& codes) {
  std::string text;
  for (const std::string& code : codes) text += (text.empty() ? "" : ",") + code;
  return text;
}

bool IsLatinLetter(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

}  // namespace

std::string GetCodeMaskValue(const std::string& mask, int startGroup, bool saveLiterals) {
  // Checked first, so the loop below can treat any character other than '.' and '9' as 'X'.
  CheckCodeMask(mask);
  if (startGroup < 1) {
    throw EConvertError("code mask '" + mask + "': group " + std::to_string(startGroup) +
                        " does not exist");
  }
  std::string body;
  int group = 1;
  for (char c : mask) {
    if (c == '.') {
      // The increment stands left of && so that it runs for every dot. It compares the group the
      // dot ends, so a dot before the first wanted group is dropped. Mask "99.X9" gives
      // ">00.A0;0;_" from group 1 and ">A0;0;_" from group 2, without saved literals.
      if (group++ >= startGroup && !body.empty()) body += '.';
      continue;
    }
    if (group >= startGroup) body += c == '9' ? '0' : 'A';
  }
  if (body.empty()) return {};
  return ">" + body + (saveLiterals ? ";1;_" : ";0;_");
}

void TBudgetCodeValues::setValues(const std::string& text, const std::string& maskValue) {
  fText = text;
  fMaskValue = maskValue;
}

std::string TBudgetCodeValues::getCodeMask() const {
  if (!MaskedMode || fMaskValue.empty() || CodesOf(fText).size() > 1) return {};
  return fMaskValue;
}

std::string TBudgetCodeValues::getCodeValues() const {
  // Asks getCodeMask so that text and mask always agree: "01.02" becomes "0102" only when a mask
  // is in force.
  return getCodeMask().empty() ? fText : DeleteDots(Trim(fText));
}

void ReportCODERefToEdit(TCustomReferenceEdit* Sender, Variant& LookupResult, bool ToReference,
                         bool masked) {
  if (ToReference) {
    std::vector<std::string> codes = CodesOf(VarToStr(LookupResult));
    for (std::string& code : codes) code = DeleteDots(code);
    LookupResult = codes.empty() ? Variant::Null() : Variant(JoinCodes(codes));
    return;
  }
  std::vector<std::string> codes = CodesOf(VarToStr(LookupResult));
  if (masked && Sender) {
    // No code at all still takes the classification's mask; only several codes clear it.
    std::string mask = codes.size() > 1
                           ? std::string()
                           : GetCodeMaskValue(GetCodeMaskFresh(Sender->RefName()), 1, false);
    if (mask != Sender->EditMask()) Sender->SetEditMask(mask);
  }
  // No codes give an empty text here, not Null as in the other direction.
  LookupResult = JoinCodes(codes);
}

void ReportCodeControlKeyPress(TObject* Sender, char32_t& Key, bool masked) {
  // Backspace (8), Enter (13) and the Ctrl+letter keys arrive as codes below 32.
  if (Key < 32) return;
  if (IsLatinLetter(Key)) {
    Key = UpperCaseChar(Key);
    return;
  }
  if ((Key >= U'0' && Key <= U'9') || Key == U'.') return;
  auto* edit = dynamic_cast<TMaskEdit*>(Sender);
  // The masked flag alone is not enough: with several codes the field has no mask, and separators
  // must stay typeable.
  bool maskShown = masked && edit && edit->IsMasked();
  if (!maskShown && (Key == U',' || Key == U' ')) return;
  Key = 0;
}

void ReportCodeControlExit(TObject* Sender, bool masked) {
  auto* edit = dynamic_cast<TMaskEdit*>(Sender);
  // A field in masked mode whose mask is off is still normalised, for example "0102 0103" to
  // "0102,0103".
  if (!edit || (masked && edit->IsMasked())) return;
  std::string normalised = JoinCodes(CodesOf(edit->Text()));
  // Text that is already normal is not set again.
  if (normalised != edit->Text()) edit->SetText(normalised);
}
