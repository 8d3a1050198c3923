// The panel.
#include "platform/vcl/ExtCtrls.h"

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TPanel::SetBevelInner(TBevelCut value) {
  fBevelInner = value;
  // The bevels are part of the inset in AlignRect, so aligned children have to be laid out again.
  Realign();
}

void TPanel::SetBevelOuter(TBevelCut value) {
  fBevelOuter = value;
  Realign();
}

void TPanel::SetBevelWidth(int value) {
  fBevelWidth = value;
  Realign();
}

void TPanel::SetBorderWidth(int value) {
  fBorderWidth = value;
  Realign();
}

// The bevel width counts once for each bevel that is not bvNone: border width 2 and two bevels of
// width 3 inset every side by 8.
TRect TPanel::AlignRect() const {
  int inset = fBorderWidth;
  if (fBevelOuter != TBevelCut::bvNone) inset += fBevelWidth;
  if (fBevelInner != TBevelCut::bvNone) inset += fBevelWidth;
  TRect rect = ClientRect();
  return {rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
}

void TPanel::DescribeState(TComponentState& out) const {
  TWinControl::DescribeState(out);
  out.caption = Caption();
}
