// Buttons with pictures: the bit button (a push button with a glyph) and the speed button
// (a flat tool button without focus). Both follow a linked action's caption, enabled state,
// hint and image index.
#pragma once

#include <string>

#include "platform/vcl/StdCtrls.h"

// Holds the picture settings shared by two buttons of different ancestry, one from TButton and one
// from TGraphicControl, by giving each a second base class, TButtonGlyph. The setters here only
// store their value, with no range check and no repaint. ActionChange in each button is where a
// linked action's image index reaches that shared part.
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum class TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};

// What both kinds of button show besides the caption.
class TButtonGlyph {
 public:
  // Gives out the bitmap itself, so a caller edits the picture in place and the button is not told
  // of the change.
  TBitmap& Glyph() { return fGlyph; }
  const TBitmap& Glyph() const { return fGlyph; }
  int NumGlyphs() const { return fNumGlyphs; }
  void SetNumGlyphs(int value) { fNumGlyphs = value; }
  TButtonLayout Layout() const { return fLayout; }
  void SetLayout(TButtonLayout value) { fLayout = value; }
  int Spacing() const { return fSpacing; }
  void SetSpacing(int value) { fSpacing = value; }
  int Margin() const { return fMargin; }
  void SetMargin(int value) { fMargin = value; }
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int value) { fImageIndex = value; }

 private:
  TBitmap fGlyph;
  int fNumGlyphs = 1;
  TButtonLayout fLayout = TButtonLayout::blGlyphLeft;
  int fSpacing = 4;
  int fMargin = -1;
  int fImageIndex = -1;
};

// TButtonGlyph has no virtual destructor, so a button must be deleted through its component side
// and not through a TButtonGlyph pointer.
class TBitBtn : public TButton, public TButtonGlyph {
 public:
  explicit TBitBtn(TComponent* owner);
  std::string ClassName() const override { return "TBitBtn"; }
  TBitBtnKind Kind() const { return fKind; }
  // Records the kind alone; caption and glyph stay as they were.
  void SetKind(TBitBtnKind value) { fKind = value; }
  void ActionChange(const TAction& action) override;

 private:
  TBitBtnKind fKind = TBitBtnKind::bkCustom;
};

class TSpeedButton : public TGraphicControl, public TButtonGlyph {
 public:
  explicit TSpeedButton(TComponent* owner);
  std::string ClassName() const override { return "TSpeedButton"; }
  bool Flat() const { return fFlat; }
  void SetFlat(bool value) { fFlat = value; }
  int GroupIndex() const { return fGroupIndex; }
  void SetGroupIndex(int value) { fGroupIndex = value; }
  bool Down() const { return fDown; }
  // Stores the flag of this button alone, without consulting GroupIndex or AllowAllUp.
  void SetDown(bool value) { fDown = value; }
  bool AllowAllUp() const { return fAllowAllUp; }
  void SetAllowAllUp(bool value) { fAllowAllUp = value; }
  void ActionChange(const TAction& action) override;
  void DescribeState(TComponentState& out) const override;

 private:
  bool fFlat = false;
  int fGroupIndex = 0;
  bool fDown = false;
  bool fAllowAllUp = false;
};
