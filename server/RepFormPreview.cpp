// The grid's record-form preview built from its column descriptions.
#include "server/RepFormPreview.h"

#include <cstring>
#include <limits>
#include <vector>

#include "server/References.h"

namespace {

// The store size of a reference column, whatever MAX_LENGTH says (as the grid makes it).
constexpr std::int64_t kReferenceSize = 2000;
constexpr std::int64_t kDefaultWidth = 25;

// Comma text as a string list reads it: items end at commas and at blanks or control
// characters; an item opening with a double quote runs to the closing one ("" stands for one
// quote); a comma at the very end adds an empty item.
std::vector<std::string> SplitCommaText(const std::string& text) {
  std::vector<std::string> items;
  std::size_t p = 0;
  const auto blank = [&](std::size_t i) { return static_cast<unsigned char>(text[i]) <= ' '; };
  const auto skipBlanks = [&] {
    while (p < text.size() && blank(p)) ++p;
  };
  skipBlanks();
  while (p < text.size()) {
    std::string item;
    if (text[p] == '"') {
      for (++p; p < text.size(); ++p) {
        if (text[p] != '"') {
          item += text[p];
        } else if (p + 1 < text.size() && text[p + 1] == '"') {
          item += text[++p];
        } else {
          ++p;
          break;
        }
      }
    } else {
      const std::size_t start = p;
      while (p < text.size() && !blank(p) && text[p] != ',') ++p;
      item = text.substr(start, p - start);
    }
    items.push_back(std::move(item));
    skipBlanks();
    if (p < text.size() && text[p] == ',') {
      if (p + 1 == text.size()) items.emplace_back();
      ++p;
      skipBlanks();
    }
  }
  return items;
}

// Decimal, or hexadecimal written "$1F" or "0x1F", as the grid reads its integers.
bool TryParseFieldInt(const std::string& text, std::int64_t& value) {
  std::size_t digits = 0;
  if (text.size() > 1 && text[0] == '$') digits = 1;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) digits = 2;
  if (digits == 0) return TryParseInt(text, value);
  if (text.size() - digits > 15) return false;  // keeps the value within 60 bits
  std::int64_t parsed = 0;
  for (std::size_t i = digits; i < text.size(); ++i) {
    const char c = text[i];
    const int digit = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                               : -1;
    if (digit < 0) return false;
    parsed = parsed * 16 + digit;
  }
  value = parsed;
  return true;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The text of an element as the DOM's text property gives it: all text below it, in order.
std::string ElementText(pugi::xml_node element) {
  struct TTextCollector : pugi::xml_tree_walker {
    std::string Text;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) Text += node.value();
      return true;
    }
  } collector;
  element.traverse(collector);
  return collector.Text;
}

// Reads one REPFIELD strictly: an absent or empty attribute takes its default, anything else
// must be what the attribute holds, or the request fails naming the line and the attribute.
class TRepField {
 public:
  TRepField(const TRequestContext& ctx, pugi::xml_node element, int index) : fElement(element) {
    fWhere = ActionOf(ctx) + ": REPFIELD " + std::to_string(index);
    fName = Text("FIELD_NAME");
    if (fName.empty()) Fail(TErrorCode::BadRequest, "FIELD_NAME is missing");
    fWhere += " (" + fName + ")";
  }

  const std::string& Name() const { return fName; }
  std::string Text(const char* attribute) const { return fElement.attribute(attribute).value(); }

  std::int64_t Int(const char* attribute, std::int64_t fallback, std::int64_t minimum) const {
    const std::string text = Text(attribute);
    if (text.empty()) return fallback;
    std::int64_t value = 0;
    if (!TryParseFieldInt(text, value)) {
      Fail(TErrorCode::BadRequest, Quoted(attribute, text) + " is not an integer");
    }
    if (value < minimum) {
      Fail(TErrorCode::BadRequest,
           Quoted(attribute, text) + " is below " + std::to_string(minimum));
    }
    return value;
  }

  bool Bool(const char* attribute) const {
    const std::string text = Text(attribute);
    std::int64_t number = 0;
    if (text.empty()) return false;
    if (TryParseFieldInt(text, number)) return number != 0;
    if (EqualNoCase(text, "true")) return true;
    if (EqualNoCase(text, "false")) return false;
    Fail(TErrorCode::BadRequest, Quoted(attribute, text) + " is not a Boolean");
  }

  pugi::xml_node Element() const { return fElement; }

  [[noreturn]] void Fail(TErrorCode code, const std::string& what) const {
    throw ERequestError(code, fWhere + ": " + what);
  }

 private:
  static std::string Quoted(const char* attribute, const std::string& text) {
    return std::string(attribute) + " '" + text + "'";
  }

  pugi::xml_node fElement;
  std::string fWhere;
  std::string fName;
};

// The form field kind of a FIELD_TYPE: what the grid makes a column of, and "hidden" for the
// kinds it shows no column for, whose default value the form hands back unchanged.
const char* KindOf(std::int64_t type, std::int64_t maxLength) {
  switch (type) {
    case 0:
    case 8:
      return maxLength != 0 ? "text" : "memo";
    case 1:
    case 3:
      return "number";
    case 5:
      return "reference";
    case 6:
      return "code";
    default:
      return "hidden";
  }
}

// Display text of a reference value: the result field of each key's row, ", " between them;
// a key without a row shows itself.
std::string ReferenceText(TDatabase& db, const std::string& refName, const std::string& keyField,
                          const std::string& resultField, const std::string& value) {
  std::string text;
  bool first = true;
  for (const std::string& key : SplitCommaText(value)) {
    if (!first) text += ", ";
    first = false;
    const std::optional<TStoredReferenceRow> row = LocateRow(db, refName, keyField, key);
    text += row ? RowField(*row, resultField) : key;
  }
  return text;
}

void DescribeReference(const TRequestContext& ctx, const TRepField& field, pugi::xml_node out) {
  const std::string refName = field.Text("REF_NAME");
  if (refName.empty()) field.Fail(TErrorCode::BadRequest, "REF_NAME is missing");
  if (!ReferenceExists(ctx.Db, refName)) {
    field.Fail(TErrorCode::UnknownReference, "unknown reference '" + refName + "'");
  }
  std::string keyField = field.Text("REF_KEYFIELDS");
  std::string resultField = field.Text("REF_RESULTFIELD");
  if (keyField.empty()) keyField = "ID";
  if (resultField.empty()) resultField = "CAPTION";
  if (!IsKeyField(keyField)) {
    field.Fail(TErrorCode::BadRequest, "REF_KEYFIELDS '" + keyField + "' is not ID or CODE");
  }
  if (!IsRowField(resultField)) {
    field.Fail(TErrorCode::BadRequest,
               "REF_RESULTFIELD '" + resultField + "' is not ID, CODE or CAPTION");
  }
  const std::string refParams = field.Text("REF_PARAMS");
  const std::string value = field.Text("DEF_VALUE");
  out.append_attribute("REF_NAME") = refName.c_str();
  out.append_attribute("REF_PARAMS") = refParams.c_str();
  out.append_attribute("REF_KEYFIELDS") = keyField.c_str();
  out.append_attribute("REF_RESULTFIELD") = resultField.c_str();
  out.append_attribute("MULTISELECT") =
      refParams.find("MULTISELECT=1") != std::string::npos ? "1" : "0";
  const std::string text = keyField == resultField
                               ? value
                               : ReferenceText(ctx.Db, refName, keyField, resultField, value);
  out.append_attribute("DEF_TEXT") = text.c_str();
}

// The code list of a coded number: comma text of Name=Code pairs in the first PARAMS below the
// REPFIELD; an empty item (a trailing comma) is skipped.
void DescribeCodes(const TRepField& field, pugi::xml_node out) {
  const pugi::xml_node params = field.Element().find_node(
      [](pugi::xml_node n) { return std::strcmp(n.name(), "PARAMS") == 0; });
  if (!params) return;
  for (const std::string& item : SplitCommaText(ElementText(params))) {
    if (item.empty()) continue;
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) {
      field.Fail(TErrorCode::BadRequest, "code list entry '" + item + "' has no '='");
    }
    pugi::xml_node code = out.append_child("CODE");
    code.append_attribute("NAME") = item.substr(0, equals).c_str();
    code.append_attribute("VALUE") = item.substr(equals + 1).c_str();
  }
}

void DescribeField(const TRequestContext& ctx, const TRepField& field, pugi::xml_node preview) {
  const std::int64_t type = field.Int("FIELD_TYPE", -1, std::numeric_limits<std::int64_t>::min());
  const std::int64_t maxLength = field.Int("MAX_LENGTH", 0, 0);
  const std::string kind = KindOf(type, maxLength);
  pugi::xml_node out = preview.append_child("FIELD");
  out.append_attribute("NAME") = field.Name().c_str();
  out.append_attribute("CAPTION") = field.Text("CAPTION").c_str();
  out.append_attribute("TYPE") = static_cast<long long>(type);
  out.append_attribute("KIND") = kind.c_str();
  out.append_attribute("SIZE") =
      static_cast<long long>(kind == "reference" ? kReferenceSize : maxLength);
  out.append_attribute("READ_ONLY") = field.Bool("READ_ONLY") ? "1" : "0";
  out.append_attribute("WIDTH") = static_cast<long long>(field.Int("CTRL_WIDTH", kDefaultWidth, 0));
  out.append_attribute("DEF_VALUE") = field.Text("DEF_VALUE").c_str();
  if (kind == "reference") DescribeReference(ctx, field, out);
  if (kind == "code") DescribeCodes(field, out);
}

pugi::xml_node RequiredChild(const TRequestContext& ctx, pugi::xml_node parent, const char* name,
                             const std::string& where) {
  const pugi::xml_node child = parent.child(name);
  if (!child) {
    throw ERequestError(TErrorCode::BadRequest,
                        ActionOf(ctx) + ": " + where + " holds no " + name + " element");
  }
  return child;
}

}  // namespace

void GetRepFormPreview(const TRequestContext& ctx) {
  const pugi::xml_node form = RequiredChild(ctx, ctx.Request, "REPFORM", "the request");
  const pugi::xml_node lines = RequiredChild(ctx, form, "LINES", "REPFORM");
  pugi::xml_node preview = ctx.Answer.append_child("REPFORM_PREVIEW").append_child("PREVIEW");
  preview.append_attribute("CAPTION") = form.attribute("CAPTION").value();
  std::vector<std::string> names;
  for (pugi::xml_node element : lines.children("REPFIELD")) {
    const TRepField field(ctx, element, static_cast<int>(names.size()) + 1);
    for (const std::string& name : names) {
      if (EqualNoCase(name, field.Name())) {
        field.Fail(TErrorCode::BadRequest, "FIELD_NAME repeats an earlier REPFIELD");
      }
    }
    names.push_back(field.Name());
    DescribeField(ctx, field, preview);
  }
  preview.append_attribute("FIELD_COUNT") = static_cast<long long>(names.size());
}
