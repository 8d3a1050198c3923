// Colours, fonts, points and rectangles, bitmaps and the measuring canvas of the component
// model. Colours are VCL colour values (system colours included); the canvas measures text
// with the deterministic metrics of TextMetrics. Used by controls, the form loader and editors.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/StringList.h"
#include "platform/vcl/Sets.h"
#include "platform/vcl/TextMetrics.h"

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  bool operator==(const TRect&) const = default;
};

// A colour: 0x00BBGGRR, or a system colour (clSystemColor | index), or clNone / clDefault.
using TColor = int32_t;

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Colour names as the form notation writes them ("clBtnFace"), case-insensitive.
bool IdentToColor(const std::string& ident, TColor& color);
bool ColorToIdent(TColor color, std::string& ident);
// The name when the colour has one, otherwise "$00BBGGRR" (eight hex digits).
std::string ColorToString(TColor color);
// A name, "$hex" or a decimal number; raises EConvertError "'x' is not a valid colour".
TColor StringToColor(const std::string& text);

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset RUSSIAN_CHARSET = 204;

inline constexpr int kScreenPixelsPerInch = 96;

// A font description. Size (points) and Height (pixels, negative for the character height) are
// two views of one value at 96 pixels per inch: Size 8 is Height -11, Height -13 is Size 10.
class TFont : public TObject {
 public:
  TFont() = default;
  const std::string& Name() const { return fName; }
  void SetName(const std::string& name);
  int Size() const;
  void SetSize(int points);
  int Height() const { return fHeight; }
  void SetHeight(int pixels);
  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  TFontStyles Style() const { return fStyle; }
  void SetStyle(TFontStyles style);
  TFontCharset Charset() const { return fCharset; }
  void SetCharset(TFontCharset charset);
  TFontPitch Pitch() const { return fPitch; }
  void SetPitch(TFontPitch pitch);
  // Copies every attribute; fires OnChange once when anything differs.
  void Assign(const TFont& source);
  bool SameAs(const TFont& other) const;

  TNotifyEvent OnChange;

 private:
  void Changed();
  std::string fName = kDefaultFontName;
  int fHeight = -11;
  TColor fColor = clWindowText;
  TFontStyles fStyle;
  TFontCharset fCharset = DEFAULT_CHARSET;
  TFontPitch fPitch = TFontPitch::fpDefault;
};

// The canvas of a control, reduced to what headless code needs: its font and text measuring.
class TCanvas : public TObject {
 public:
  TFont& Font() { return fFont; }
  const TFont& Font() const { return fFont; }
  // One line of text, as the platform's text extent: control characters measure 0.
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;

 private:
  TFont fFont;
};

// A picture kept as its file's bytes (a BMP from a form resource's Glyph.Data, a PNG from the
// host's images); nothing is drawn headless. The size comes from the file's header, 0 x 0 for
// bytes of another kind.
class TBitmap : public TObject {
 public:
  const std::string& Data() const { return fData; }
  void SetData(std::string data);
  bool Empty() const { return fData.empty(); }
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  void Assign(const TBitmap& source) {
    fData = source.fData;
    fWidth = source.fWidth;
    fHeight = source.fHeight;
  }

 private:
  std::string fData;
  int fWidth = 0;
  int fHeight = 0;
};
