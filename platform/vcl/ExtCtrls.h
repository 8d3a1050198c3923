// The panel: a captioned container with bevels, the usual parent of aligned groups of
// controls in frames.
#pragma once

#include <string>

#include "platform/vcl/Controls.h"

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);
  std::string ClassName() const override { return "TPanel"; }
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value) { fAlignment = value; }
  TBevelCut BevelInner() const { return fBevelInner; }
  void SetBevelInner(TBevelCut value);
  TBevelCut BevelOuter() const { return fBevelOuter; }
  void SetBevelOuter(TBevelCut value);
  int BevelWidth() const { return fBevelWidth; }
  void SetBevelWidth(int value);
  int BorderWidth() const { return fBorderWidth; }
  void SetBorderWidth(int value);
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle value) { fBorderStyle = value; }
  // Inside the border width and the bevels.
  TRect AlignRect() const override;
  void DescribeState(TComponentState& out) const override;

 private:
  TAlignment fAlignment = TAlignment::taCenter;
  TBevelCut fBevelInner = TBevelCut::bvNone;
  TBevelCut fBevelOuter = TBevelCut::bvRaised;
  int fBevelWidth = 1;
  int fBorderWidth = 0;
  TBorderStyle fBorderStyle = TBorderStyle::bsNone;
};
