// Colours, fonts, bitmaps and the measuring canvas.
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {

// Converts colours to and from their names, keeps font properties, reads bitmap dimensions and
// measures text. Both colour lookups scan one table in order, and a colour without a name is
// written as a hexadecimal number. Font setters compare before they store and then call the change
// handler, so setting an equal value stays silent. A font stores its height in pixels and computes
// the point size from it on request. A bitmap takes its size from header bytes without decoding
// pixels, and the canvas measures with its font's point size.
struct TColorName {
  TColor color;
  const char* name;
};

// If two entries held the same colour, ColorToIdent would return the earlier one, so the order can
// decide the name.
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
  // Widened before multiplying, so the product of two ints cannot overflow.
  long long product = static_cast<long long>(number) * numerator;
  long long half = denominator / 2;
  // Division truncates toward zero, so half is added to a positive product and subtracted from a
  // negative one: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives (-5 - 1) / 2 = -3. The denominator
  // must be positive.
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

// Whether text, all ASCII, is name in any case.
bool SameAsciiText(std::string_view text, std::string_view name) {
  if (text.size() != name.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a to z are shifted; digits and other characters compare as they are.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; };
    if (upper(text[i]) != upper(name[i])) return false;
  }
  return true;
}

}  // namespace

// Leaves color untouched and returns false when no name matches.
bool IdentToColor(const std::string& ident, TColor& color) {
  // The names are ASCII: an ASCII identifier is compared byte by byte, others by SameText.
  const bool ascii = std::all_of(ident.begin(), ident.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  for (const TColorName& entry : kColorNames) {
    if (ascii ? SameAsciiText(ident, entry.name) : SameText(ident, entry.name)) {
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
  // Eight digits pad the number, so an unnamed 0x123456 becomes $00123456.
  return "$" + IntToHex(color, 8);
}

// Names are tried before numbers; text that is neither raises EConvertError.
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
  // The sign of the height is dropped, so heights of -n and n pixels report the same size.
  return MulDiv(std::abs(fHeight), 72, kScreenPixelsPerInch);
}

void TFont::SetSize(int points) {
  // The height is stored negative, which by the platform's convention means the height of the
  // characters without internal leading. Going through SetHeight keeps its check for an unchanged
  // value.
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

// Compares the same six properties that Assign copies; a property added to one must be added to
// the other, or Assign could return early and miss a difference.
bool TFont::SameAs(const TFont& other) const {
  return fName == other.fName && fHeight == other.fHeight && fColor == other.fColor &&
         fStyle == other.fStyle && fCharset == other.fCharset && fPitch == other.fPitch;
}

// Writes the fields directly rather than through the setters, so the handler runs once for the
// whole assignment and not once per property. The target keeps its own OnChange.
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
  // Runs after the new values are stored, so the handler sees them; having no handler is fine.
  if (OnChange) OnChange(this);
}

// --- TBitmap ---

namespace {

// Starts at the highest address, which holds the top byte: 28 00 00 00 gives 0x28, or 40. The
// caller must have checked that at + count lies within bytes.
uint32_t LittleEndian(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // The cast to uint8_t stops a byte of 0x80 or more from being sign-extended over the bits
  // already gathered.
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

// Keeps the data whatever its format; unrecognised data reports a size of 0 by 0.
void TBitmap::SetData(std::string data) {
  fData = std::move(data);
  int64_t width = 0;
  int64_t height = 0;
  // 26 bytes cover the furthest read here, the four bytes of height at offset 22.
  if (fData.size() >= 26 && fData.compare(0, 2, "BM") == 0) {
    // BITMAPCOREHEADER (12 bytes) holds 16-bit sizes, the later headers 32-bit ones; a
    // negative height means rows stored top-down.
    if (LittleEndian(fData, 14, 4) == 12) {
      width = LittleEndian(fData, 18, 2);
      height = LittleEndian(fData, 20, 2);
    } else {
      width = static_cast<int32_t>(LittleEndian(fData, 18, 4));
      // Widened before abs, because the magnitude of the lowest 32-bit value does not fit in 32
      // bits; the range check below then rejects it.
      height = std::abs(static_cast<int64_t>(static_cast<int32_t>(LittleEndian(fData, 22, 4))));
    }
  } else if (fData.size() >= 24 && fData.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
             fData.compare(12, 4, "IHDR") == 0) {
    // PNG stores numbers high byte first. IHDR's data starts at 16, after the signature, the chunk
    // length and the chunk name.
    width = BigEndian(fData, 16);
    height = BigEndian(fData, 20);
  }
  // Both dimensions must be in range, or both become 0: a header of 16 by 0 reports 0 by 0.
  const bool valid = width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX;
  fWidth = valid ? static_cast<int>(width) : 0;
  fHeight = valid ? static_cast<int>(height) : 0;
}

int TCanvas::TextWidth(const std::string& text) const {
  // Of the font, only the point size and boldness affect the width; the font's name is not passed
  // on.
  return TextWidthPx(text, fFont.Size(), fFont.Style().Contains(TFontStyle::fsBold));
}

int TCanvas::TextHeight(const std::string& text) const {
  // The height depends on the font size alone, so an empty text measures as high as any other.
  return TextHeightPx(fFont.Size());
}
