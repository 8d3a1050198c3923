// The masked edit: typing, validation and the text with and without its literals.
#include "platform/vcl/Mask.h"

#include "platform/rtl/Strings.h"

// Keeps an edit's caption laid out by a mask, so that typing, pasting and deleting change edit
// positions and leave literals in place. The caption holds the text: Text strips it through fMask,
// and SetText lays a value out into it. Masked keys change a decoded copy of the caption and hand
// it to ApplyUserEdit. DoEnter saves the caption for Escape, and CM_EXIT runs ValidateEdit.
TMaskEdit::TMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TMaskEdit::SetEditMask(const std::string& mask) {
  TEditMask parsed(mask);
  // The value is read while the old mask is still in force, because Text strips the caption by
  // fMask. Parsing comes first so that a malformed mask raises before any field changes.
  std::string value = Text();
  fEditMask = mask;
  fMask = std::move(parsed);
  std::string editText = IsMasked() ? fMask.FormatText(value) : value;
  if (editText == Caption()) return;
  StoreText(editText);
  TextChanged();
}

void TMaskEdit::SetEditText(const std::string& text) {
  TCustomEdit::SetText(IsMasked() ? fMask.FormatText(fMask.TextOf(text)) : text);
}

std::string TMaskEdit::Text() const {
  return IsMasked() ? fMask.TextOf(Caption()) : Caption();
}

void TMaskEdit::SetText(const std::string& value) {
  TCustomEdit::SetText(IsMasked() ? fMask.FormatText(value) : value);
}

void TMaskEdit::ValidateEdit() {
  if (!IsMasked() || !Modified()) return;
  int pos = fMask.FirstIncompletePos(Caption());
  if (pos < 0) return;
  SetSelStart(pos);
  throw EDBEditError(kMaskEditErrorText);
}

void TMaskEdit::WndProc(TMessage& message) {
  // Validation runs before the base class sees CM_EXIT, so an EDBEditError keeps that handling
  // from running.
  if (message.Msg == CM_EXIT) ValidateEdit();
  TCustomEdit::WndProc(message);
}

void TMaskEdit::DescribeState(TComponentState& out) const {
  TCustomEdit::DescribeState(out);
  out.extra.emplace_back("editText", EditText());
  out.extra.emplace_back("editMask", fEditMask);
}

void TMaskEdit::DoEnter() {
  fTextAtEnter = Caption();
  TCustomEdit::DoEnter();
}

int TMaskEdit::EndCaret() const {
  if (!IsMasked()) return TCustomEdit::EndCaret();
  std::u32string text = Utf8Decode(Caption());
  int caret = 0;
  for (int i = 0; i < static_cast<int>(text.size()) && i < fMask.Length(); ++i) {
    if (!fMask.IsLiteral(i) && text[i] != fMask.BlankChar()) caret = i + 1;
  }
  return caret;
}

void TMaskEdit::KeyPress(char32_t key) {
  if (!IsMasked()) {
    TCustomEdit::KeyPress(key);
  } else if (key == kEscapeKey) {
    if (Modified() && MayEdit()) ApplyUserEdit(fTextAtEnter, 0);
    // With Modified cleared, ValidateEdit returns early, so the restored text may be left even
    // when it is incomplete.
    SetModified(false);
  } else if (key == kBackspaceKey) {
    BackspaceMasked();
  } else if (key >= 32) {
    TypeMasked(key);
  }
}

void TMaskEdit::TypeMasked(char32_t key) {
  if (!MayEdit()) return;
  // Blanks and key go into a copy, so a refused key leaves the caption as it was, selected
  // characters included.
  std::u32string text = Utf8Decode(Caption());
  int pos = SelStart();
  // A selection is cleared to blanks first; literals stay.
  for (int i = pos; i < pos + SelLength(); ++i) {
    if (!fMask.IsLiteral(i)) text[i] = fMask.BlankChar();
  }
  if (PlaceMasked(text, pos, key)) ApplyUserEdit(Utf8Encode(text), pos);
}

bool TMaskEdit::PlaceMasked(std::u32string& text, int& pos, char32_t key) const {
  // Typing the literal under the caret only steps over it: in 12/__ at 2, the key / moves pos to
  // 3. A digit 3 typed at 2 lands at 3 instead and moves pos to 4.
  if (pos < fMask.Length() && fMask.IsLiteral(pos) && fMask.LiteralAt(pos) == key) {
    pos = fMask.NextEditPos(pos + 1);
    return true;
  }
  int target = fMask.NextEditPos(pos);
  char32_t stored = 0;
  if (target >= fMask.Length() || !fMask.Accepts(target, key, stored)) return false;
  text[target] = stored;
  pos = fMask.NextEditPos(target + 1);
  return true;
}

std::string TMaskEdit::PastedText(const std::u32string& chars, int& caret) const {
  if (!IsMasked()) return TCustomEdit::PastedText(chars, caret);
  std::u32string text = Utf8Decode(fMask.FormatText(""));
  caret = 0;
  for (char32_t key : chars)
    if (AcceptsChar(key)) PlaceMasked(text, caret, key);
  return Utf8Encode(text);
}

void TMaskEdit::BackspaceMasked() {
  if (!MayEdit()) return;
  std::u32string text = Utf8Decode(Caption());
  int pos = SelStart();
  if (SelLength() > 0) {
    for (int i = pos; i < pos + SelLength(); ++i) {
      if (!fMask.IsLiteral(i)) text[i] = fMask.BlankChar();
    }
    ApplyUserEdit(Utf8Encode(text), pos);
    return;
  }
  // From caret 3 in 12/34 the scan passes the slash and blanks position 1, giving 1_/34. With only
  // literals to the left nothing changes.
  int target = pos - 1;
  while (target >= 0 && fMask.IsLiteral(target)) --target;
  if (target >= 0) BlankPosition(target);
}

void TMaskEdit::BlankPosition(int pos) {
  std::u32string text = Utf8Decode(Caption());
  if (pos >= static_cast<int>(text.size())) return;
  text[pos] = fMask.BlankChar();
  ApplyUserEdit(Utf8Encode(text), pos);
}

int TMaskEdit::CaretStep(int caret, int step) const {
  if (!IsMasked()) return TCustomEdit::CaretStep(caret, step);
  // In 99/99 a step right from 1 lands on 3 and a step left from 3 lands on 1.
  int pos = caret + step;
  while (pos >= 0 && pos < fMask.Length() && fMask.IsLiteral(pos)) pos += step;
  return pos < 0 ? caret : pos;
}

void TMaskEdit::DeleteForward() {
  if (!IsMasked()) return TCustomEdit::DeleteForward();
  const int target = fMask.NextEditPos(SelStart());
  if (target < fMask.Length()) BlankPosition(target);
}
