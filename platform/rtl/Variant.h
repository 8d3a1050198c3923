// The variant value the editors pass around: unassigned, null, string, integer, Boolean or an
// array of variants. Two conversions to text, as the host platform has them: VarToStr is lenient
// (null and unassigned give ""), AsString is strict (null raises the variant type-cast error).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

enum class TVarType { Unassigned, Null, String, Integer, Boolean, Array };

class Variant {
 public:
  Variant() = default;  // unassigned
  Variant(const std::string& value);
  Variant(std::string&& value);
  Variant(const char* value);
  Variant(int value);
  Variant(int64_t value);
  Variant(bool value);
  Variant(void*) = delete;

  static Variant Null();
  static Variant Array(std::vector<Variant> elements);

  TVarType Type() const { return fType; }
  bool IsUnassigned() const { return fType == TVarType::Unassigned; }
  bool IsNull() const { return fType == TVarType::Null; }
  bool IsArray() const { return fType == TVarType::Array; }

  // Array access; non-arrays raise EVariantTypeCastError.
  const std::vector<Variant>& Elements() const;
  std::vector<Variant>& Elements();

  // Strict conversions: null, arrays and texts that are not numbers raise EVariantTypeCastError.
  // Unassigned reads as "" / 0 / false. Booleans read as "True" / "False"; integers in decimal.
  std::string AsString() const;
  int64_t AsInteger() const;
  bool AsBoolean() const;
  // The text of a string variant without a copy; other types give "".
  const std::string& StringRef() const { return fString; }

  // The type's name in error messages: "Empty", "Null", "String", "Integer", "Boolean", "Array".
  const char* TypeName() const;

  // Equal when of the same type with the same value (arrays element by element).
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  TVarType fType = TVarType::Unassigned;
  std::string fString;
  int64_t fInteger = 0;
  bool fBoolean = false;
  std::vector<Variant> fElements;
};

// Lenient conversion: null and unassigned give "", everything else as AsString.
std::string VarToStr(const Variant& value);

// True for null and unassigned.
bool VarIsNullOrEmpty(const Variant& value);

// Test output: the type and the value, for example String("1,3") or Null.
void PrintTo(const Variant& value, std::ostream* out);
