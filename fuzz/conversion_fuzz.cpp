// libFuzzer target for the runtime library's text conversions, with the input as the text:
// integers and Booleans (the raising and the trying forms must agree, and what is read writes
// back), variants holding the text, the UTF-8 cutting and case routines, and quoting.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"

namespace {

// The trying form runs first, and its result is the yardstick for the raising, defaulting and
// formatting forms. Finding aborts instead of throwing, so the catch blocks here cannot swallow a
// disagreement.
void CheckIntegers(const std::string& text) {
  int value = 0;
  const bool ok = TryStrToInt(text, value);
  try {
    // Both tests are needed: value starts at 0, so a StrToInt that returned 0 for text the trying
    // form refuses could pass on the value alone.
    if (StrToInt(text) != value || !ok)
      Finding("StrToInt and TryStrToInt disagree on '" + text + "'");
  } catch (const EConvertError&) {
    if (ok) Finding("StrToInt raises on '" + text + "', which TryStrToInt reads");
  }
  if (StrToIntDef(text, 7) != (ok ? value : 7)) Finding("StrToIntDef disagrees on '" + text + "'");
  if (ok) {
    if (StrToInt(IntToStr(value)) != value) Finding("IntToStr does not read back: " + text);
    // Eight digits hold all 32 bits, so a negative value must come back from its bit pattern: -1
    // goes out as FFFFFFFF. The int64 check below uses sixteen digits and the 0x prefix, so both
    // prefixes are exercised.
    if (StrToInt("$" + IntToHex(value, 8)) != value)
      Finding("IntToHex does not read back: " + text);
  }

  int64_t wide = 0;
  const bool wideOk = TryStrToInt64(text, wide);
  try {
    if (StrToInt64(text) != wide || !wideOk)
      Finding("StrToInt64 and TryStrToInt64 disagree on '" + text + "'");
  } catch (const EConvertError&) {
    if (wideOk) Finding("StrToInt64 raises on '" + text + "', which TryStrToInt64 reads");
  }
  // Hexadecimal may fill the unsigned range: "$FFFFFFFF" is -1 as an int.
  if (ok && (!wideOk || static_cast<int32_t>(wide) != value))
    Finding("'" + text + "' reads as an int but not as the same int64");
  if (wideOk) {
    if (StrToInt64(IntToStr(wide)) != wide) Finding("IntToStr(int64) does not read back: " + text);
    if (StrToInt64("0x" + IntToHex(wide, 16)) != wide)
      Finding("IntToHex(int64) does not read back: " + text);
  }
}

void CheckBooleans(const std::string& text) {
  bool value = false;
  const bool ok = TryStrToBool(text, value);
  try {
    if (StrToBool(text) != value || !ok)
      Finding("StrToBool and TryStrToBool disagree on '" + text + "'");
  } catch (const EConvertError&) {
    if (ok) Finding("StrToBool raises on '" + text + "', which TryStrToBool reads");
  }
  // Only the value has to survive, not the spelling that was read.
  if (ok && StrToBool(BoolToStr(value)) != value) Finding("BoolToStr does not read back: " + text);
}

void CheckVariant(const std::string& text) {
  const Variant v(text);
  if (v.AsString() != text || VarToStr(v) != text) Finding("a string variant changed its text");
  // Arbitrary text may refuse to become a number or a Boolean, so a cast error is an accepted
  // outcome and the results are not checked.
  try {
    v.AsInteger();
  } catch (const EVariantTypeCastError&) {
  }
  try {
    v.AsBoolean();
  } catch (const EVariantTypeCastError&) {
  }
  // One array holds v and the other a new variant of the same text, so equality has to come from
  // the contents, the Null element included.
  const Variant array =
      Variant::Array({v, Variant::Null(), Variant(static_cast<int64_t>(text.size()))});
  if (!(array == Variant::Array(
                     {Variant(text), Variant::Null(), Variant(static_cast<int64_t>(text.size()))})))
    Finding("equal arrays compare unequal");
}

void CheckUtf8(const std::string& text) {
  const int length = Utf8Length(text);
  const std::u32string decoded = Utf8Decode(text);
  if (static_cast<int>(decoded.size()) != length)
    Finding("Utf8Length " + std::to_string(length) + " but Utf8Decode gives " +
            std::to_string(decoded.size()) + " code points");
  // A replaced bad byte cannot be encoded back, so a decoding that holds U+FFFD skips the round
  // trip, even where the input itself contained that character.
  if (decoded.find(U'\uFFFD') == std::u32string::npos && Utf8Encode(decoded) != text)
    Finding("valid UTF-8 does not encode back: '" + text + "'");
  // Cuts count code points from zero. Length 5 gives 0, 1, 2, 4 and 5; empty text gives 0, 1 and
  // -1, so cuts outside the text must rejoin too.
  for (int cut : {0, 1, length / 2, length - 1, length}) {
    if (Utf8Left(text, cut) + Utf8Copy(text, cut, length) != text)
      Finding("Utf8Left and Utf8Copy at " + std::to_string(cut) + " do not rejoin '" + text + "'");
  }
  if (!SameText(text, AnsiUpperCase(text)) || !SameText(text, AnsiLowerCase(text)))
    Finding("changing the case changed the text for SameText: '" + text + "'");
  if (CompareText(text, text) != 0 || CompareStr(text, text) != 0)
    Finding("a text differs from itself");
}

void CheckQuoting(const std::string& text) {
  for (char quote : {'\'', '"'}) {
    const std::string quoted = AnsiQuotedStr(text, quote);
    if (AnsiDequotedStr(quoted, quote) != text)
      Finding("AnsiQuotedStr does not read back: " + text);
    // pos starts on the opening quote and must end just past the closing one: a'b quoted with '
    // takes six characters, so pos ends at 6.
    size_t pos = 0;
    bool terminated = false;
    if (AnsiExtractQuotedStr(quoted, pos, quote, &terminated) != text || !terminated ||
        pos != quoted.size())
      Finding("AnsiExtractQuotedStr does not read back: " + text);
    // Here the raw input is the quoted text, possibly with no closing quote, so only the bound on
    // pos is checked.
    if (!text.empty() && text[0] == quote) {
      pos = 0;
      AnsiExtractQuotedStr(text, pos, quote);
      if (pos > text.size()) Finding("AnsiExtractQuotedStr ran past the end of '" + text + "'");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = InputText(data, size);
  // An Exception that leaves a check ends this input quietly and skips the checks after it; other
  // exception types escape and stop the run.
  try {
    CheckIntegers(text);
    CheckBooleans(text);
    CheckVariant(text);
    CheckUtf8(text);
    CheckQuoting(text);
  } catch (const Exception&) {
  }
  return 0;
}
