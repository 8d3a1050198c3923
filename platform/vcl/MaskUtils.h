// The edit-mask engine of masked edits as pure code: reads a mask such as "!99/99/0000;1;_",
// tells which positions are literal or required and which characters they accept, and converts
// between a value, the edit text shown in the control and the control's Text property.
// Used by TMaskEdit (platform/vcl/Mask) and by the budget-code services for code masks.
//
// Notation: mask text [";" save-literals flag 0|1 [";" blank char]]; the flag defaults to 1, the
// blank to '_'. Mask characters: ! (leading blanks trimmed instead of trailing; the value is
// right-aligned), > < <> (upper case, lower case, no conversion from here on), \ (next character
// literal), L l (letter required / optional), A a (letter or digit), C c (any character),
// 0 9 (digit), # (digit or sign, optional), anything else (":" and "/" included) literal.
// Texts are UTF-8; positions count code points of the edit text, 0-based.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TEditMask {
 public:
  // Raises EConvertError for a malformed mask (a lone trailing "\", a flag other than 0 or 1,
  // a blank of more than one character).
  explicit TEditMask(const std::string& editMask);  // "" = no mask

  // A mask without positions (also "" or ">") is no mask: texts pass through unchanged.
  bool Empty() const { return fPositions.empty(); }
  int Length() const { return static_cast<int>(fPositions.size()); }
  const std::string& EditMask() const { return fEditMask; }

  // Position queries raise Exception for a position outside 0..Length()-1.
  bool IsLiteral(int pos) const;
  char32_t LiteralAt(int pos) const;  // the literal character (0 at an edit position)
  bool Required(int pos) const;
  // Whether ch may stand at pos; stored receives the character as kept (case conversion
  // applied). A literal position accepts only its literal; "C" and "c" any character but a
  // control character.
  bool Accepts(int pos, char32_t ch, char32_t& stored) const;

  bool SaveLiterals() const { return fSaveLiterals; }
  char32_t BlankChar() const { return fBlank; }
  bool LeadingBlanks() const { return fLeadingBlanks; }  // the "!" directive

  std::string BlankText() const;  // edit text of an empty field: literals and blanks
  // A value -> edit text of exactly Length() positions, laid out as FormatMaskText does but
  // with BlankChar() as the blank; characters that do not fit are dropped.
  std::string FormatText(const std::string& value) const;
  // The edit-text readers below take a text shorter than the mask as padded with blanks and
  // raise EConvertError for a longer one.
  // Edit text -> the Text property: blanks trimmed at the end (at the start with "!"), inner
  // blanks as spaces, literals kept only with save-literals on (and then blanks as spaces).
  std::string TextOf(const std::string& editText) const;
  // Every required position filled: not blank, and not a space unless the mask is "C".
  bool IsComplete(const std::string& editText) const;
  // The first required position that is not filled, or -1 when the text is complete.
  int FirstIncompletePos(const std::string& editText) const;
  // The first non-literal position >= pos, or Length().
  int NextEditPos(int pos) const;

 private:
  friend std::string FormatMaskText(const std::string& editMask, const std::string& value);

  enum class Case { None, Upper, Lower };
  struct TPosition {
    char32_t mask = 0;  // the mask character, or the literal itself
    bool literal = false;
    Case caseMode = Case::None;
  };

  [[noreturn]] void Fail(const std::string& what) const;
  void ParseMask(std::u32string_view mask);
  void ParseOptions(std::u32string_view options);  // what follows the first ";"
  const TPosition& At(int pos) const;
  // Edit-text code points of value (literals inserted, blank padding); characters that do not
  // fit go to overflow, in the order of the value.
  std::u32string Layout(const std::u32string& value, char32_t blank, bool matchLiterals,
                        std::u32string& overflow) const;
  std::u32string LayoutInOrder(const std::u32string& value, char32_t blank,
                               std::u32string& overflow) const;
  std::u32string LayoutByGroups(const std::u32string& value, char32_t blank,
                                std::u32string& overflow) const;
  // The edit text's code points as many as the mask has, blanks past its end; raises
  // EConvertError for an edit text longer than the mask.
  std::u32string EditCodePoints(const std::string& editText) const;

  std::string fEditMask;
  std::vector<TPosition> fPositions;
  bool fSaveLiterals = true;
  char32_t fBlank = U'_';
  bool fLeadingBlanks = false;
};

// The value laid out by the mask with spaces as blanks, as the VCL's FormatMaskText: value
// characters fill the edit positions in order (right-aligned with "!"); with save-literals on,
// literals present in the value are matched and skipped. Characters beyond the mask are kept:
// at the start when "!" right-aligns a value without literals, otherwise at the end.
std::string FormatMaskText(const std::string& editMask, const std::string& value);
