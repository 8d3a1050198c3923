// Text routines of the runtime library over UTF-8 std::string: code-point counting and cutting,
// trimming, case mapping (ASCII and Unicode-aware for Latin and Cyrillic), comparison, integer and
// Boolean conversion, quoting. Used by string lists, variants and every layer above them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// --- UTF-8 code points; a byte that does not start a valid sequence counts as one U+FFFD ---
int Utf8Length(const std::string& s);
// The same, telling also whether every byte of s belongs to a valid sequence.
int Utf8Length(std::string_view s, bool& valid);
// The first count code points (all of s when shorter; "" for count <= 0).
std::string Utf8Left(const std::string& s, int count);
// count code points from code point index0 (0-based; a negative index reads as 0).
std::string Utf8Copy(const std::string& s, int index0, int count);
std::u32string Utf8Decode(const std::string& s);
// Surrogates and values above U+10FFFF are written as U+FFFD.
std::string Utf8Encode(std::u32string_view text);
std::string Utf8Char(char32_t c);

// --- trimming: bytes up to and including ' ' at the ends ---
std::string Trim(const std::string& s);
// The same as a view into s.
std::string_view TrimmedView(std::string_view s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

// --- case: UpperCase/LowerCase map ASCII only; the Ansi forms also map Latin-1 and Cyrillic ---
std::string UpperCase(std::string_view s);
std::string LowerCase(const std::string& s);
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
char32_t UpperCaseChar(char32_t c);
char32_t LowerCaseChar(char32_t c);

// Case-insensitive (Unicode-aware) comparison by upper-cased code points: <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// The keys CompareText compares, one per code point: SameText(a, b) exactly when the keys of a
// and b are equal, so they can key a hash map of texts that compare without letter case.
std::u32string TextKey(std::string_view s);
// Case-sensitive comparison in code-point order: <0, 0 or >0.
int CompareStr(std::string_view a, std::string_view b);

// Replaces the first (or every) occurrence of from; an empty from changes nothing.
std::string StringReplace(const std::string& s, const std::string& from, const std::string& to,
                          bool all = true);
bool StartsWith(std::string_view s, std::string_view prefix, bool ignoreCase = false);
bool EndsWith(std::string_view s, std::string_view suffix, bool ignoreCase = false);
// Case-insensitive substring test.
bool ContainsText(std::string_view s, std::string_view part);

// --- integers: decimal with an optional sign after leading blanks, or hexadecimal "$1F" /
// "0x1F" (which may fill the whole unsigned range: "$FFFFFFFF" is -1) ---
std::string IntToStr(int value);
std::string IntToStr(int64_t value);
// Raises EConvertError "'abc' is not a valid integer value".
int StrToInt(const std::string& s);
int64_t StrToInt64(const std::string& s);
int StrToIntDef(const std::string& s, int fallback);
bool TryStrToInt(const std::string& s, int& value);
bool TryStrToInt64(const std::string& s, int64_t& value);
// Upper-case hexadecimal, at least digits digits; negative values as two's complement.
std::string IntToHex(int value, int digits);
std::string IntToHex(int64_t value, int digits);

// --- Booleans ---
// "True"/"False" with useBoolStrs, otherwise "-1"/"0".
std::string BoolToStr(bool value, bool useBoolStrs = false);
// "True", "False", "Yes", "No" in any case, or an integer (non-zero is true).
// Raises EConvertError "'x' is not a valid boolean value".
bool StrToBool(const std::string& s);
bool TryStrToBool(const std::string& s, bool& value);

// --- quoting ---
std::string QuotedStr(const std::string& s);  // AnsiQuotedStr(s, '\'')
// quote + s + quote, every quote inside doubled.
std::string AnsiQuotedStr(const std::string& s, char quote);
// The content of a quoted text starting at s[pos] (which must be quote): doubled quotes read as
// one, pos ends after the closing quote. An unterminated text takes the rest of s, pos ends at
// s.size() and terminated (when given) is set false.
std::string AnsiExtractQuotedStr(std::string_view s, size_t& pos, char quote,
                                 bool* terminated = nullptr);
// The content of s when it is a complete quoted text, otherwise s unchanged.
std::string AnsiDequotedStr(const std::string& s, char quote);
