#include "platform/vcl/Graphics.h"

#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {

struct TColorName {
  TColor color;
  const char* name;
};

const TColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

// MulDiv as the platform has it: the product divided with rounding half away from zero.
int MulDiv(int number, int numerator, int denominator) {
  long long product = static_cast<long long>(number) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

}  // namespace

bool IdentToColor(const std::string& ident, TColor& color) {
  for (const TColorName& entry : kColorNames) {
    if (SameText(ident, entry.name)) {
      color = entry.color;
      return true;
    }
  }
  return false;
}

bool ColorToIdent(TColor color, std::string& ident) {
  for (const TColorName& entry : kColorNames) {
    if (entry.color == color) {
      ident = entry.name;
      return true;
    }
  }
  return false;
}

std::string ColorToString(TColor color) {
  std::string ident;
  if (ColorToIdent(color, ident)) return ident;
  return "$" + IntToHex(color, 8);
}

TColor StringToColor(const std::string& text) {
  TColor color = 0;
  if (IdentToColor(text, color)) return color;
  int value = 0;
  if (TryStrToInt(text, value)) return value;
  throw EConvertError("'" + text + "' is not a valid colour");
}

void TFont::SetName(const std::string& name) {
  if (name == fName) return;
  fName = name;
  Changed();
}

int TFont::Size() const {
  return MulDiv(std::abs(fHeight), 72, kScreenPixelsPerInch);
}

void TFont::SetSize(int points) {
  SetHeight(-MulDiv(points, kScreenPixelsPerInch, 72));
}

void TFont::SetHeight(int pixels) {
  if (pixels == fHeight) return;
  fHeight = pixels;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == fColor) return;
  fColor = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == fStyle) return;
  fStyle = style;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == fCharset) return;
  fCharset = charset;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == fPitch) return;
  fPitch = pitch;
  Changed();
}

bool TFont::SameAs(const TFont& other) const {
  return fName == other.fName && fHeight == other.fHeight && fColor == other.fColor &&
         fStyle == other.fStyle && fCharset == other.fCharset && fPitch == other.fPitch;
}

void TFont::Assign(const TFont& source) {
  if (SameAs(source)) return;
  fName = source.fName;
  fHeight = source.fHeight;
  fColor = source.fColor;
  fStyle = source.fStyle;
  fCharset = source.fCharset;
  fPitch = source.fPitch;
  Changed();
}

void TFont::Changed() {
  if (OnChange) OnChange(this);
}

int TCanvas::TextWidth(const std::string& text) const {
  return TextWidthPx(text, fFont.Size(), fFont.Style().Contains(TFontStyle::fsBold));
}

int TCanvas::TextHeight(const std::string& text) const {
  return TextHeightPx(fFont.Size());
}
