// The bit button and the speed button.
#include "platform/vcl/Buttons.h"

#include "platform/vcl/ActnList.h"

// Both buttons let the inherited ActionChange run first and then copy the action's image index
// into their TButtonGlyph part; the speed button also adds its caption to its described state.
TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

void TBitBtn::ActionChange(const TAction& action) {
  TButton::ActionChange(action);
  SetImageIndex(action.ImageIndex());
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 23, 22);
}

void TSpeedButton::ActionChange(const TAction& action) {
  TGraphicControl::ActionChange(action);
  SetImageIndex(action.ImageIndex());
}

void TSpeedButton::DescribeState(TComponentState& out) const {
  TGraphicControl::DescribeState(out);
  out.caption = Caption();
}
