// The variant value the editors pass around: unassigned, null, string, integer, Boolean or an
// array of variants. Two conversions to text, as the host platform has them: VarToStr is lenient
// (null and unassigned give ""), AsString is strict (null raises the variant type-cast error).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

enum class TVarType : std::uint8_t { Unassigned, Null, String, Integer, Boolean, Array };

// 16 bytes: the type, a string's length and one word that holds the integer, the Boolean, a
// string of up to 8 bytes, or the heap block of a longer string or of an array. A longer string
// moved in is kept as the std::string it came as, so that its text is not copied. The data store
// keeps a variant per field of every record, so the size is what a loaded grid's memory is made of.
class Variant {
 public:
  Variant() = default;  // unassigned
  Variant(const std::string& value) : Variant(std::string_view(value)) {}
  Variant(std::string&& value);
  explicit Variant(std::string_view value);
  Variant(const char* value) : Variant(std::string_view(value ? value : "")) {}
  Variant(int value) : Variant(static_cast<int64_t>(value)) {}
  Variant(int64_t value) : fType(TVarType::Integer) { fPayload.integer = value; }
  Variant(bool value) : fType(TVarType::Boolean) { fPayload.boolean = value; }
  Variant(void*) = delete;

  Variant(const Variant& other);
  Variant(Variant&& other) noexcept
      : fType(other.fType), fAdopted(other.fAdopted), fSize(other.fSize) {
    fPayload = other.fPayload;
    other.fType = TVarType::Unassigned;
  }
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept {
    if (this == &other) return *this;
    if (OwnsHeap()) Release();
    fType = other.fType;
    fAdopted = other.fAdopted;
    fSize = other.fSize;
    fPayload = other.fPayload;
    other.fType = TVarType::Unassigned;
    return *this;
  }
  ~Variant() {
    if (OwnsHeap()) Release();
  }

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
  // An integer is read without a call: the rows of a grid are written from many.
  int64_t AsInteger() const {
    return fType == TVarType::Integer ? fPayload.integer : ConvertedInteger();
  }
  bool AsBoolean() const;
  // The text of a string variant without a copy; other types give "".
  std::string_view StringRef() const {
    if (fType != TVarType::String) return {};
    if (fSize <= kInlineSize) return {fPayload.chars, fSize};
    return {fAdopted ? fPayload.adopted->data() : fPayload.heap, fSize};
  }

  // The type's name in error messages: "Empty", "Null", "String", "Integer", "Boolean", "Array".
  const char* TypeName() const;

  // Equal when of the same type with the same value (arrays element by element).
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  static constexpr uint32_t kInlineSize = sizeof(int64_t);
  bool OwnsHeap() const {
    return (fType == TVarType::String && fSize > kInlineSize) || fType == TVarType::Array;
  }
  void Release() noexcept;           // frees the heap block: OwnsHeap() only
  int64_t ConvertedInteger() const;  // AsInteger of any type

  TVarType fType = TVarType::Unassigned;
  bool fAdopted = false;  // a longer string is held in fPayload.adopted
  uint32_t fSize = 0;     // a string's length in bytes
  union {
    int64_t integer;
    bool boolean;
    char chars[kInlineSize];  // a string of up to kInlineSize bytes
    char* heap;               // a longer string, new[]-allocated
    std::string* adopted;     // a longer string moved in
    std::vector<Variant>* elements;
  } fPayload{0};
};

// Lenient conversion: null and unassigned give "", everything else as AsString.
std::string VarToStr(const Variant& value);

// True for null and unassigned.
bool VarIsNullOrEmpty(const Variant& value);

// Test output: the type and the value, for example String("1,3") or Null.
void PrintTo(const Variant& value, std::ostream* out);
