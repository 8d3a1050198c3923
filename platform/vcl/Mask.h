// The masked edit: an edit whose text follows an edit mask (MaskUtils). The edit text shows
// literals and blanks; Text is the value without them. Typing overwrites edit positions,
// skips literals and refuses characters the mask refuses; leaving a changed field whose
// required positions are not all filled raises EDBEditError (ValidateEdit, run on CM_EXIT).
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/MaskUtils.h"
#include "platform/vcl/StdCtrls.h"

class EDBEditError : public Exception {
  using Exception::Exception;
};

inline constexpr const char* kMaskEditErrorText =
    "Invalid input value.  Use escape key to abandon changes";

class TMaskEdit : public TCustomEdit {
 public:
  explicit TMaskEdit(TComponent* owner);
  std::string ClassName() const override { return "TMaskEdit"; }

  const std::string& EditMask() const { return fEditMask; }
  // Raises EConvertError for a malformed mask; the current value is laid out anew.
  void SetEditMask(const std::string& mask);
  bool IsMasked() const { return !fMask.Empty(); }
  // The text as shown, with literals and blanks.
  std::string EditText() const { return Caption(); }
  void SetEditText(const std::string& text);
  // Without a mask the edit text; with one the value (TEditMask::TextOf).
  std::string Text() const override;
  // With a mask the value is laid out by it (TEditMask::FormatText).
  void SetText(const std::string& value) override;
  // Raises EDBEditError and puts the caret on the first unfilled required position when the
  // user changed the text and it is incomplete.
  void ValidateEdit();
  void WndProc(TMessage& message) override;
  void DoEnter() override;
  // Also the text shown ("editText") and the mask ("editMask").
  void DescribeState(TComponentState& out) const override;

 protected:
  void KeyPress(char32_t key) override;
  // After the last filled edit position.
  int EndCaret() const override;
  // Literals are skipped in the direction of the move; before the first edit position the
  // caret stays.
  int CaretStep(int caret, int step) const override;
  // Blanks the edit position at or after the caret (literals skipped) and moves the caret there.
  void DeleteForward() override;

  // With a mask, the pasted characters fill the edit positions from the first one as typing
  // would, literals skipped and refused characters dropped.
  std::string PastedText(const std::u32string& chars, int& caret) const override;

 private:
  // Puts a typed key at pos as typing does, moving pos on; false when the mask refuses it.
  bool PlaceMasked(std::u32string& text, int& pos, char32_t key) const;
  void TypeMasked(char32_t key);
  void BackspaceMasked();
  // Blanks edit position pos of the text and puts the caret there, as the user's edit.
  void BlankPosition(int pos);
  std::string fEditMask;
  TEditMask fMask{""};
  std::string fTextAtEnter;  // what Escape restores
};
