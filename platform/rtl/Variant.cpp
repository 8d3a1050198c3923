// The variant value: its kinds, conversions, comparisons and text forms.
#include "platform/rtl/Variant.h"

#include <ostream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {

[[noreturn]] void RaiseCast(const Variant& value, const char* target) {
  throw EVariantTypeCastError(std::string("Could not convert variant of type (") +
                              value.TypeName() + ") into type (" + target + ")");
}

}  // namespace

Variant::Variant(const std::string& value) : fType(TVarType::String), fString(value) {}

Variant::Variant(std::string&& value) : fType(TVarType::String), fString(std::move(value)) {}

Variant::Variant(const char* value) : fType(TVarType::String), fString(value ? value : "") {}

Variant::Variant(int value) : fType(TVarType::Integer), fInteger(value) {}

Variant::Variant(int64_t value) : fType(TVarType::Integer), fInteger(value) {}

Variant::Variant(bool value) : fType(TVarType::Boolean), fBoolean(value) {}

Variant Variant::Null() {
  Variant result;
  result.fType = TVarType::Null;
  return result;
}

Variant Variant::Array(std::vector<Variant> elements) {
  Variant result;
  result.fType = TVarType::Array;
  result.fElements = std::move(elements);
  return result;
}

const std::vector<Variant>& Variant::Elements() const {
  if (!IsArray()) RaiseCast(*this, "Array");
  return fElements;
}

std::vector<Variant>& Variant::Elements() {
  if (!IsArray()) RaiseCast(*this, "Array");
  return fElements;
}

std::string Variant::AsString() const {
  switch (fType) {
    case TVarType::Unassigned:
      return "";
    case TVarType::String:
      return fString;
    case TVarType::Integer:
      return std::to_string(fInteger);
    case TVarType::Boolean:
      return BoolToStr(fBoolean, true);
    case TVarType::Null:
    case TVarType::Array:
      break;
  }
  RaiseCast(*this, "String");
}

// Booleans read as -1 (true) and 0, as the platform's variants do.
int64_t Variant::AsInteger() const {
  int64_t value = 0;
  switch (fType) {
    case TVarType::Unassigned:
      return 0;
    case TVarType::Integer:
      return fInteger;
    case TVarType::Boolean:
      return fBoolean ? -1 : 0;
    case TVarType::String:
      if (TryStrToInt64(fString, value)) return value;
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
      return fInteger != 0;
    case TVarType::Boolean:
      return fBoolean;
    case TVarType::String:
      if (TryStrToBool(fString, value)) return value;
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
  if (a.fType != b.fType) return false;
  switch (a.fType) {
    case TVarType::String:
      return a.fString == b.fString;
    case TVarType::Integer:
      return a.fInteger == b.fInteger;
    case TVarType::Boolean:
      return a.fBoolean == b.fBoolean;
    case TVarType::Array:
      return a.fElements == b.fElements;
    case TVarType::Unassigned:
    case TVarType::Null:
      break;
  }
  return true;
}

std::string VarToStr(const Variant& value) {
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
      PrintTo(element, out);
      separator = ", ";
    }
    *out << ")";
  } else if (!VarIsNullOrEmpty(value)) {
    *out << "(\"" << value.AsString() << "\")";
  }
}
