// The spin edit.
#include "platform/vcl/Spin.h"

#include "platform/rtl/Strings.h"

// Keeps an integer as the edit's text, with no separate number stored: Value parses the text on
// each call and SetValue writes it back clamped. Arrow keys and button clicks both step through
// SetValue, while typed text may stay out of range until a step or DoExit rewrites it.
TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) {
  SetBounds(0, 0, 121, 22);
  SetText("0");
}

int TSpinEdit::Value() const {
  return StrToIntDef(Text(), fMinValue);
}

void TSpinEdit::SetValue(int value) {
  SetText(IntToStr(CheckValue(value)));
}

void TSpinEdit::SetMinValue(int value) {
  fMinValue = value;
}

void TSpinEdit::SetMaxValue(int value) {
  fMaxValue = value;
}

int TSpinEdit::CheckValue(int value) const {
  if (fMaxValue == fMinValue) return value;
  if (value < fMinValue) return fMinValue;
  if (value > fMaxValue) return fMaxValue;
  return value;
}

bool TSpinEdit::AcceptsChar(char32_t key) const {
  const bool digit = key >= U'0' && key <= U'9';
  return fEditorEnabled && (digit || key == U'-' || key == U'+');
}

void TSpinEdit::KeyPress(char32_t key) {
  // Backspace is let through separately because AcceptsChar takes only digits and signs.
  if (AcceptsChar(key) || (fEditorEnabled && key == kBackspaceKey)) TCustomEdit::KeyPress(key);
}

void TSpinEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if (key == VK_UP || key == VK_DOWN) {
    SetValue(Value() + (key == VK_UP ? fIncrement : -fIncrement));
  } else {
    TCustomEdit::KeyDown(key, shift);
  }
}

void TSpinEdit::CheckUserKey(uint16_t key, char32_t ch) const {
  if (key == VK_UP || key == VK_DOWN) CheckMayEdit("spin");
  TCustomEdit::CheckUserKey(key, ch);
}

void TSpinEdit::DoExit() {
  int value = Value();
  // The text comparison catches entries whose value is in range but whose text is not its plain
  // form: with bounds 1 and 10, a lone "-" reads as 1 and is rewritten to "1".
  if (CheckValue(value) != value || Text() != IntToStr(value)) SetValue(value);
  TCustomEdit::DoExit();
}

void TSpinEdit::Spin(int delta) {
  CheckUserAction("spin");
  CheckMayEdit("spin");
  UserFocus();
  SetValue(Value() + delta);
}

void TSpinEdit::UserSpinUp() {
  Spin(fIncrement);
}

void TSpinEdit::UserSpinDown() {
  Spin(-fIncrement);
}

void TSpinEdit::DescribeState(TComponentState& out) const {
  TCustomEdit::DescribeState(out);
  out.extra.emplace_back("value", IntToStr(Value()));
}
