// The edit-mask engine: the mask is read once into one entry per edit-text position (a literal,
// or a mask character with the case conversion in force there); every operation walks that table.
#include "platform/vcl/MaskUtils.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {

// Compiles a mask into a table of positions and uses it to lay values out, strip them again and
// judge single characters. The constructor cuts the text at the first unescaped semicolon;
// ParseMask fills the table from the left part and ParseOptions sets the save-literals flag and
// the blank from the rest. FormatText turns a value into edit text through Layout, and TextOf goes
// the other way. The public methods after construction are const, so one parsed mask can serve
// many texts.
bool IsDigit(char32_t ch) {
  return ch >= U'0' && ch <= U'9';
}

// Letters of the scripts the client writes in: ASCII, the Latin-1 and Latin Extended-A/B
// letters, and Cyrillic (without its numeric and combining signs U+0482..U+0489).
bool IsLetter(char32_t ch) {
  if ((ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z')) return true;
  // U+00D7 and U+00F7 are the multiplication and division signs, which sit among the Latin-1
  // letters.
  if (ch >= 0xC0 && ch <= 0x24F) return ch != 0xD7 && ch != 0xF7;
  return ch >= 0x400 && ch <= 0x52F && (ch < 0x482 || ch > 0x489);
}

bool IsControl(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

bool IsMaskChar(char32_t ch) {
  return std::u32string_view(U"LlAaCc09#").find(ch) != std::u32string_view::npos;
}

bool IsRequiredMaskChar(char32_t ch) {
  return ch == U'L' || ch == U'A' || ch == U'C' || ch == U'0';
}

// The first ";" not escaped by "\", or npos.
size_t FieldSeparator(std::u32string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // An escaped character is jumped over together with its backslash, so in \;9;0 the separator
    // is found at index 3, not 1.
    if (text[i] == U'\\')
      ++i;
    else if (text[i] == U';')
      return i;
  }
  return std::u32string_view::npos;
}

}  // namespace

TEditMask::TEditMask(const std::string& editMask) : fEditMask(editMask) {
  const std::u32string text = Utf8Decode(editMask);
  const size_t separator = FieldSeparator(text);
  const std::u32string_view all(text);
  ParseMask(all.substr(0, separator));
  if (separator != std::u32string_view::npos) ParseOptions(all.substr(separator + 1));
}

void TEditMask::Fail(const std::string& what) const {
  throw EConvertError("edit mask '" + fEditMask + "': " + what);
}

void TEditMask::ParseMask(std::u32string_view mask) {
  Case caseMode = Case::None;
  for (size_t i = 0; i < mask.size(); ++i) {
    const char32_t ch = mask[i];
    // Directives set state and add no table entry, so Length() counts only what is shown. A "!"
    // applies to the whole mask wherever it stands, while a case directive reaches only the
    // entries after it: >L<l<>a gives three entries with Upper, Lower and None.
    if (ch == U'!') {
      fLeadingBlanks = true;
    } else if (ch == U'>') {
      caseMode = Case::Upper;
    } else if (ch == U'<') {
      const bool off = i + 1 < mask.size() && mask[i + 1] == U'>';
      caseMode = off ? Case::None : Case::Lower;
      if (off) ++i;
    } else if (ch == U'\\') {
      if (++i == mask.size()) Fail("'\\' at the end has no character to make literal");
      fPositions.push_back({mask[i], true, caseMode});
    } else {
      fPositions.push_back({ch, !IsMaskChar(ch), caseMode});
    }
  }
}

void TEditMask::ParseOptions(std::u32string_view options) {
  const size_t separator = options.find(U';');
  const std::u32string_view flag = options.substr(0, separator);
  // An empty flag keeps the default, so a mask such as 99;;* changes the blank and still saves
  // literals.
  if (flag == U"0")
    fSaveLiterals = false;
  else if (!flag.empty() && flag != U"1")
    Fail("the save-literals flag '" + Utf8Encode(flag) + "' is neither 0 nor 1");
  if (separator == std::u32string_view::npos) return;
  const std::u32string_view blank = options.substr(separator + 1);
  if (blank.size() > 1) Fail("the blank '" + Utf8Encode(blank) + "' is more than one character");
  if (blank.size() == 1) fBlank = blank[0];
}

const TEditMask::TPosition& TEditMask::At(int pos) const {
  if (pos < 0 || pos >= Length())
    throw Exception("edit mask '" + fEditMask + "': position " + std::to_string(pos) +
                    " is outside 0.." + std::to_string(Length() - 1));
  return fPositions[static_cast<size_t>(pos)];
}

bool TEditMask::IsLiteral(int pos) const {
  return At(pos).literal;
}

char32_t TEditMask::LiteralAt(int pos) const {
  const TPosition& position = At(pos);
  return position.literal ? position.mask : 0;
}

bool TEditMask::Required(int pos) const {
  const TPosition& position = At(pos);
  return !position.literal && IsRequiredMaskChar(position.mask);
}

bool TEditMask::Accepts(int pos, char32_t ch, char32_t& stored) const {
  const TPosition& position = At(pos);
  if (position.literal) {
    stored = position.mask;
    return ch == position.mask;
  }
  // The conversion is written to stored even when the character is then refused, so callers must
  // test the result first. The class check below looks at ch as typed: under >L an "a" passes as a
  // letter and is stored as "A".
  stored = position.caseMode == Case::Upper   ? UpperCaseChar(ch)
           : position.caseMode == Case::Lower ? LowerCaseChar(ch)
                                              : ch;
  switch (position.mask) {
    case U'L':
    case U'l':
      return IsLetter(ch);
    case U'A':
    case U'a':
      return IsLetter(ch) || IsDigit(ch);
    case U'C':
    case U'c':
      return !IsControl(ch);
    case U'#':
      return IsDigit(ch) || ch == U'+' || ch == U'-';
    default:  // 0 and 9
      return IsDigit(ch);
  }
}

std::u32string TEditMask::Layout(const std::u32string& value, char32_t blank, bool matchLiterals,
                                 std::u32string& overflow) const {
  return matchLiterals ? LayoutByGroups(value, blank, overflow)
                       : LayoutInOrder(value, blank, overflow);
}

// The value holds no literals: its characters fill the edit positions in order, or with "!"
// the last ones, the value's end at the mask's end.
std::u32string TEditMask::LayoutInOrder(const std::u32string& value, char32_t blank,
                                        std::u32string& overflow) const {
  size_t editCount = 0;
  for (const TPosition& position : fPositions) editCount += position.literal ? 0 : 1;
  // With four edit positions and the value 12345, used is 4. Without "!" the first four characters
  // are laid out and 5 overflows; with "!" first is 1, so 1 overflows and 2345 is laid out.
  const size_t used = std::min(editCount, value.size());
  const size_t first = fLeadingBlanks ? value.size() - used : 0;
  overflow = fLeadingBlanks ? value.substr(0, first) : value.substr(used);
  // A short value under "!" leaves its unfilled slots at the front: 123 in !99/99 gives leading 1
  // and the text _1/23, where 99/99 gives 12/3_.
  const size_t leading = fLeadingBlanks ? editCount - used : 0;
  std::u32string text;
  size_t slot = 0;  // index among the edit positions
  for (const TPosition& position : fPositions) {
    if (position.literal) {
      text += position.mask;
      continue;
    }
    const bool filled = slot >= leading && slot < leading + used;
    text += filled ? value[first + slot - leading] : blank;
    ++slot;
  }
  return text;
}

// The value holds literals: each run of edit positions takes the value's characters up to the
// literal that ends the run (at most as many as the run holds; right-aligned with "!"), and a
// literal present in the value is skipped.
std::u32string TEditMask::LayoutByGroups(const std::u32string& value, char32_t blank,
                                         std::u32string& overflow) const {
  std::u32string text;
  size_t next = 0;
  size_t pos = 0;
  while (pos < fPositions.size()) {
    if (fPositions[pos].literal) {
      // A literal absent from the value is still written but consumes nothing, so under 99/99 both
      // 1224 and 12/24 become 12/24.
      if (next < value.size() && value[next] == fPositions[pos].mask) ++next;
      text += fPositions[pos++].mask;
      continue;
    }
    size_t end = pos;
    while (end < fPositions.size() && !fPositions[end].literal) ++end;
    const bool terminated = end < fPositions.size();
    size_t taken = 0;
    // Stopping at the closing literal lets a short group stay short: 1/2/2024 under 99/99/0000
    // becomes 1_/2_/2024, or _1/_2/2024 with "!". The last run may have no closing literal, and
    // terminated keeps fPositions[end] from being read past the table in that case.
    while (taken < end - pos && next + taken < value.size() &&
           !(terminated && value[next + taken] == fPositions[end].mask))
      ++taken;
    const std::u32string padding(end - pos - taken, blank);
    const std::u32string_view piece = std::u32string_view(value).substr(next, taken);
    text += fLeadingBlanks ? padding + std::u32string(piece) : std::u32string(piece) + padding;
    next += taken;
    pos = end;
  }
  overflow = value.substr(next);
  return text;
}

std::u32string TEditMask::EditCodePoints(const std::string& editText) const {
  std::u32string edit = Utf8Decode(editText);
  // Lengths are compared in code points, after decoding, because one position may take several
  // UTF-8 bytes.
  if (edit.size() > fPositions.size())
    Fail("the edit text '" + editText + "' is longer than its " + std::to_string(Length()) +
         " positions");
  edit.resize(fPositions.size(), fBlank);
  return edit;
}

std::string TEditMask::BlankText() const {
  std::u32string overflow;
  return Utf8Encode(Layout(U"", fBlank, false, overflow));
}

std::string TEditMask::FormatText(const std::string& value) const {
  if (Empty()) return value;
  std::u32string overflow;
  return Utf8Encode(Layout(Utf8Decode(value), fBlank, fSaveLiterals, overflow));
}

std::string TEditMask::TextOf(const std::string& editText) const {
  if (Empty()) return editText;
  const std::u32string edit = EditCodePoints(editText);
  std::u32string raw;
  for (size_t i = 0; i < edit.size(); ++i)
    if (!fPositions[i].literal) raw += edit[i];
  // Only one end is trimmed, the one Layout pads, so the remaining characters return to the same
  // slots when laid out again. If all positions are blank, find_first_not_of gives npos and erases
  // everything, and find_last_not_of gives npos, which plus 1 wraps to 0 with the same effect.
  if (fLeadingBlanks)
    raw.erase(0, raw.find_first_not_of(fBlank));
  else
    raw.erase(raw.find_last_not_of(fBlank) + 1);
  // Inner blanks become spaces after trimming, so they hold their place: 1_/2_ under 99/99 yields
  // "1 2".
  for (char32_t& ch : raw)
    if (ch == fBlank) ch = U' ';
  if (!fSaveLiterals) return Utf8Encode(raw);
  std::u32string overflow;
  // The literals were already removed from raw, so it is laid out in order even though literals
  // are saved. It has at most one character per edit position, so overflow stays empty.
  return Utf8Encode(LayoutInOrder(raw, U' ', overflow));
}

int TEditMask::FirstIncompletePos(const std::string& editText) const {
  if (Empty()) return -1;
  const std::u32string edit = EditCodePoints(editText);
  for (int pos = 0; pos < Length(); ++pos) {
    const char32_t ch = edit[static_cast<size_t>(pos)];
    const bool spaceAllowed = fPositions[static_cast<size_t>(pos)].mask == U'C';
    // The blank character counts as unfilled even under "C", where a space is enough.
    if (Required(pos) && (ch == fBlank || (ch == U' ' && !spaceAllowed))) return pos;
  }
  return -1;
}

bool TEditMask::IsComplete(const std::string& editText) const {
  return FirstIncompletePos(editText) < 0;
}

int TEditMask::NextEditPos(int pos) const {
  // Any pos is allowed here, unlike in At: negatives start at 0 and values past the end give
  // Length(). In (99), 0 leads to 1 and 3 leads to 4, the length.
  pos = std::max(pos, 0);
  while (pos < Length() && fPositions[static_cast<size_t>(pos)].literal) ++pos;
  return std::min(pos, Length());
}

std::string FormatMaskText(const std::string& editMask, const std::string& value) {
  const TEditMask mask(editMask);
  std::u32string overflow;
  const std::u32string text = mask.Layout(Utf8Decode(value), U' ', mask.SaveLiterals(), overflow);
  // Matching by groups reads from the left, so its leftover is the value's end even with "!".
  // In-order layout with "!" leaves the start: !99/99;0 turns 12345 into 123/45, while 99/99;0
  // gives 12/345. For a mask without positions the whole value is overflow and comes back
  // unchanged.
  const bool overflowFirst = mask.LeadingBlanks() && !mask.SaveLiterals();
  return Utf8Encode(overflowFirst ? overflow + text : text + overflow);
}
