// The spin edit: an edit of an integer with up and down buttons, kept within MinValue and
// MaxValue as the VCL's does: only when the two differ (equal bounds mean no range).
#pragma once

#include <string>

#include "platform/vcl/StdCtrls.h"

class TSpinEdit : public TCustomEdit {
 public:
  explicit TSpinEdit(TComponent* owner);
  std::string ClassName() const override { return "TSpinEdit"; }
  // The text as an integer; MinValue when it is not one.
  int Value() const;
  // Sets the text to the value brought into the range.
  void SetValue(int value);
  int MinValue() const { return fMinValue; }
  void SetMinValue(int value);
  int MaxValue() const { return fMaxValue; }
  void SetMaxValue(int value);
  int Increment() const { return fIncrement; }
  void SetIncrement(int value) { fIncrement = value; }
  bool EditorEnabled() const { return fEditorEnabled; }
  void SetEditorEnabled(bool value) { fEditorEnabled = value; }
  // Below MinValue gives MinValue, above MaxValue gives MaxValue, when MaxValue != MinValue.
  int CheckValue(int value) const;
  void DescribeState(TComponentState& out) const override;

  // The user clicks the up or down button: Value +/- Increment (refused when read-only).
  void UserSpinUp();
  void UserSpinDown();
  // Leaving the field brings a typed value into the range.
  void DoExit() override;

 protected:
  void KeyPress(char32_t key) override;
  // Up and Down spin, as the buttons do.
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void CheckUserKey(uint16_t key, char32_t ch) const override;
  // Digits and signs, while the editor is enabled.
  bool AcceptsChar(char32_t key) const override;

 private:
  void Spin(int delta);
  int fMinValue = 0;
  int fMaxValue = 0;
  int fIncrement = 1;
  bool fEditorEnabled = true;
};
