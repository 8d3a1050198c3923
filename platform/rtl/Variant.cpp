// The variant value: its kinds, conversions, comparisons and text forms.
#include "platform/rtl/Variant.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {

// Being noreturn, this lets the conversion functions below end in a call to it with no return
// value after their switch.
[[noreturn]] void RaiseCast(const Variant& value, const char* target) {
  throw EVariantTypeCastError(std::string("Could not convert variant of type (") +
                              value.TypeName() + ") into type (" + target + ")");
}

// The length is kept in the 32-bit fSize, so a longer text has to be refused here; the cast alone
// would silently cut its size.
uint32_t TextSize(std::string_view value) {
  if (value.size() > UINT32_MAX) throw std::length_error("a variant's text is longer than 4 GiB");
  return static_cast<uint32_t>(value.size());
}

}  // namespace

// TextSize reads the length in the initializer list, before the text is moved out, and fSize is
// what StringRef later relies on. Up to 8 bytes are copied inline and leave value as it was; from
// 9 bytes on the string object itself moves to the heap, and fAdopted records that it must be
// freed as a std::string.
Variant::Variant(std::string&& value) : fType(TVarType::String), fSize(TextSize(value)) {
  if (fSize <= kInlineSize) {
    std::copy(value.begin(), value.end(), fPayload.chars);
  } else {
    fPayload.adopted = new std::string(std::move(value));
    fAdopted = true;
  }
}

Variant::Variant(std::string_view value) : fType(TVarType::String), fSize(TextSize(value)) {
  char* chars = fPayload.chars;
  // A text of 8 bytes still fits in the payload, one of 9 gets its own block. There is no
  // terminating zero, so readers must go by fSize.
  if (fSize > kInlineSize) chars = fPayload.heap = new char[fSize];
  std::copy(value.begin(), value.end(), chars);
}

Variant::Variant(const Variant& other) : fType(other.fType), fSize(other.fSize) {
  // This completes the copy of integers, Booleans and inline strings. For a long string or an
  // array it only borrows the other's pointer, which the branches below replace, as two owners
  // would free it twice.
  fPayload = other.fPayload;
  if (fType == TVarType::String && fSize > kInlineSize) {
    fPayload.heap = new char[fSize];
    // StringRef finds the text in either long form, but the copy is always a new[] block. fAdopted
    // therefore keeps its default false and is not taken from other.
    std::copy_n(other.StringRef().data(), fSize, fPayload.heap);
  } else if (fType == TVarType::Array) {
    fPayload.elements = new std::vector<Variant>(*other.fPayload.elements);
  }
}

Variant& Variant::operator=(const Variant& other) {
  // The copy is finished before the old value is released. A failed allocation leaves this variant
  // unchanged, and assigning an element of its own array, as in v = v.Elements()[0], reads the
  // element while it still exists.
  if (this != &other) *this = Variant(other);
  return *this;
}

// Each form must be freed the way it was allocated. The fields are left as they are, so the caller
// has to overwrite them or be destroying the variant.
void Variant::Release() noexcept {
  if (fType == TVarType::Array) {
    delete fPayload.elements;
  } else if (fAdopted) {
    delete fPayload.adopted;
  } else {
    delete[] fPayload.heap;
  }
}

Variant Variant::Null() {
  Variant result;
  result.fType = TVarType::Null;
  return result;
}

Variant Variant::Array(std::vector<Variant> elements) {
  Variant result;
  result.fPayload.elements = new std::vector<Variant>(std::move(elements));
  // The type is set only once the vector exists; if the allocation throws, result is still
  // unassigned and its destructor frees nothing.
  result.fType = TVarType::Array;
  return result;
}

const std::vector<Variant>& Variant::Elements() const {
  if (!IsArray()) RaiseCast(*this, "Array");
  return *fPayload.elements;
}

// The reference is to the vector itself: changes through it alter this variant, and it dies with
// the variant's current value.
std::vector<Variant>& Variant::Elements() {
  if (!IsArray()) RaiseCast(*this, "Array");
  return *fPayload.elements;
}

std::string Variant::AsString() const {
  switch (fType) {
    case TVarType::Unassigned:
      return "";
    case TVarType::String:
      return std::string(StringRef());
    case TVarType::Integer:
      return std::to_string(fPayload.integer);
    case TVarType::Boolean:
      return BoolToStr(fPayload.boolean, true);
    case TVarType::Null:
    case TVarType::Array:
      break;
  }
  RaiseCast(*this, "String");
}

// Booleans read as -1 (true) and 0, as the platform's variants do.
int64_t Variant::ConvertedInteger() const {
  int64_t value = 0;
  switch (fType) {
    case TVarType::Unassigned:
      return 0;
    case TVarType::Integer:
      return fPayload.integer;
    case TVarType::Boolean:
      return fPayload.boolean ? -1 : 0;
    case TVarType::String:
      // Texts follow the rules of TryStrToInt64, so "$1F" gives 31, while "abc" falls through to
      // the cast error.
      if (TryStrToInt64(AsString(), value)) return value;
      break;
    case TVarType::Null:
    case TVarType::Array:
      break;
  }
  RaiseCast(*this, "Integer");
}

bool Variant::AsBoolean() const {
  bool value = false;
  switch (fType) {
    case TVarType::Unassigned:
      return false;
    case TVarType::Integer:
      return fPayload.integer != 0;
    case TVarType::Boolean:
      return fPayload.boolean;
    case TVarType::String:
      // Words and numbers are both accepted: "Yes" and "5" give true, "0" gives false, other words
      // raise the cast error.
      if (TryStrToBool(AsString(), value)) return value;
      break;
    case TVarType::Null:
    case TVarType::Array:
      break;
  }
  RaiseCast(*this, "Boolean");
}

const char* Variant::TypeName() const {
  switch (fType) {
    case TVarType::Unassigned:
      return "Empty";
    case TVarType::Null:
      return "Null";
    case TVarType::String:
      return "String";
    case TVarType::Integer:
      return "Integer";
    case TVarType::Boolean:
      return "Boolean";
    case TVarType::Array:
      return "Array";
  }
  return "Unknown";
}

bool operator==(const Variant& a, const Variant& b) {
  // Nothing is converted before comparing, so the integer 1 differs from the string "1" and null
  // differs from unassigned.
  if (a.fType != b.fType) return false;
  switch (a.fType) {
    case TVarType::String:
      // The bytes are compared wherever they are stored, so an adopted string equals a copied one
      // with the same text.
      return a.StringRef() == b.StringRef();
    case TVarType::Integer:
      return a.fPayload.integer == b.fPayload.integer;
    case TVarType::Boolean:
      return a.fPayload.boolean == b.fPayload.boolean;
    case TVarType::Array:
      return *a.fPayload.elements == *b.fPayload.elements;
    case TVarType::Unassigned:
    case TVarType::Null:
      break;
  }
  return true;
}

std::string VarToStr(const Variant& value) {
  // The test must come first because AsString raises for null. An array still raises.
  return VarIsNullOrEmpty(value) ? std::string() : value.AsString();
}

bool VarIsNullOrEmpty(const Variant& value) {
  return value.IsNull() || value.IsUnassigned();
}

void PrintTo(const Variant& value, std::ostream* out) {
  *out << value.TypeName();
  if (value.IsArray()) {
    *out << "(";
    const char* separator = "";
    for (const Variant& element : value.Elements()) {
      *out << separator;
      // Elements print by recursion, so an array of "a" and null gives Array(String("a"), Null).
      PrintTo(element, out);
      separator = ", ";
    }
    *out << ")";
  } else if (!VarIsNullOrEmpty(value)) {
    *out << "(\"" << value.AsString() << "\")";
  }
}
