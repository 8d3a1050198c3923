// The advance-width table of the default UI font and the measuring built on it.
#include "platform/vcl/TextMetrics.h"

#include <climits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {

// Pixels at 8 pt, 96 dpi, one entry per code point from the block's first.
constexpr unsigned char kAscii[] = {  // U+0020..U+007E
    //    !  "  #  $  %   &  '  (  )  *  +  ,  -  .  /
    3, 3, 4, 8, 6, 10, 7, 2, 4, 4, 6, 8, 3, 4, 3, 4,
    // 0..9                      :  ;  <  =  >  ?
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 4, 4, 8, 8, 8, 5,
    // @  A  B  C  D  E  F  G  H  I  J  K  L  M  N  O
    10, 6, 6, 6, 7, 6, 5, 7, 7, 4, 4, 6, 5, 8, 7, 7,
    // P  Q  R  S  T  U  V  W   X  Y  Z  [  \  ]  ^  _
    6, 7, 7, 6, 6, 7, 6, 10, 6, 6, 6, 4, 4, 4, 8, 6,
    // `  a  b  c  d  e  f  g  h  i  j  k  l  m  n  o
    6, 5, 6, 5, 6, 6, 3, 6, 6, 2, 3, 5, 2, 8, 6, 6,
    // p  q  r  s  t  u  v  w  x  y  z  {  |  }  ~
    6, 6, 4, 5, 4, 6, 5, 8, 5, 5, 5, 5, 4, 5, 8};

constexpr unsigned char kLatin1[] = {  // U+00A0..U+00FF
    // nbsp ¡ ¢ £ ¤ ¥ ¦ § ¨ © ª « ¬ shy ® ¯
    3, 3, 6, 6, 6, 6, 3, 6, 6, 9, 5, 6, 8, 4, 9, 6,
    // ° ± ² ³ ´ µ ¶ · ¸ ¹ º » ¼ ½ ¾ ¿
    5, 8, 5, 5, 6, 6, 6, 3, 6, 5, 5, 6, 10, 10, 10, 5,
    // À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    6, 6, 6, 6, 6, 6, 9, 6, 6, 6, 6, 6, 4, 4, 4, 4,
    // Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    7, 7, 7, 7, 7, 7, 7, 8, 7, 7, 7, 7, 7, 6, 6, 6,
    // à á â ã ä å æ ç è é ê ë ì í î ï
    5, 5, 5, 5, 5, 5, 8, 5, 6, 6, 6, 6, 2, 2, 2, 2,
    // ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    6, 6, 6, 6, 6, 6, 6, 8, 6, 6, 6, 6, 6, 5, 6, 5};

constexpr unsigned char kCyrillic[] = {  // U+0400..U+045F
    // Ѐ Ё Ђ Ѓ Є Ѕ І Ї Ј Љ  Њ  Ћ Ќ Ѝ Ў Џ
    6, 6, 7, 5, 6, 6, 4, 4, 4, 10, 10, 7, 6, 7, 6, 7,
    // А Б В Г Д Е Ж З И Й К Л М Н О П
    6, 6, 6, 5, 7, 6, 9, 6, 7, 7, 6, 7, 8, 7, 7, 7,
    // Р С Т У Ф Х Ц Ч Ш Щ  Ъ Ы Ь Э Ю Я
    6, 6, 6, 6, 8, 6, 7, 6, 9, 10, 7, 8, 6, 6, 9, 6,
    // а б в г д е ж з и й к л м н о п
    5, 6, 5, 4, 6, 6, 8, 5, 6, 6, 5, 6, 7, 6, 6, 6,
    // р с т у ф х ц ч ш щ ъ ы ь э ю я
    6, 5, 5, 5, 8, 5, 6, 6, 8, 9, 6, 8, 5, 5, 8, 6,
    // ѐ ё ђ ѓ є ѕ і ї ј љ њ ћ ќ ѝ ў џ
    6, 6, 6, 4, 5, 5, 2, 2, 3, 8, 8, 6, 5, 6, 5, 6};

static_assert(sizeof(kAscii) == 0x7F - 0x20);
static_assert(sizeof(kLatin1) == 0x100 - 0xA0);
static_assert(sizeof(kCyrillic) == 0x460 - 0x400);

constexpr int kFallbackWidth = 6;
constexpr int kLineHeight8 = 13;

// The width at 8 pt, bold included.
int BaseWidth(char32_t ch, bool bold) {
  if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) return 0;
  int width = kFallbackWidth;
  if (ch < 0x7F)
    width = kAscii[ch - 0x20];
  else if (ch >= 0xA0 && ch <= 0xFF)
    width = kLatin1[ch - 0xA0];
  else if (ch >= 0x400 && ch <= 0x45F)
    width = kCyrillic[ch - 0x400];
  return width + (bold ? 1 : 0);
}

void CheckSize(int fontSizePt) {
  if (fontSizePt < 1 || fontSizePt > kMaxFontSize)
    throw Exception("font size " + std::to_string(fontSizePt) + " is outside 1.." +
                    std::to_string(kMaxFontSize));
}

// round(total8 * size / 8), half up.
int Scaled(long long total8, int fontSizePt) {
  const long long scaled = (total8 * fontSizePt + kDefaultFontSize / 2) / kDefaultFontSize;
  if (scaled > INT_MAX)
    throw Exception("text too wide to measure at " + std::to_string(fontSizePt) + " pt");
  return static_cast<int>(scaled);
}

}  // namespace

int TextWidthPx(const std::string& utf8, int fontSizePt, bool bold) {
  CheckSize(fontSizePt);
  long long total = 0;
  for (const char32_t ch : Utf8Decode(utf8)) total += BaseWidth(ch, bold);
  return Scaled(total, fontSizePt);
}

int CharWidthPx(char32_t ch, int fontSizePt, bool bold) {
  CheckSize(fontSizePt);
  return Scaled(BaseWidth(ch, bold), fontSizePt);
}

int TextHeightPx(int fontSizePt) {
  CheckSize(fontSizePt);
  return Scaled(kLineHeight8, fontSizePt);
}
