// The parameter-string routines the editors share: lists, iterations, captions and options.
#include "package/common/ParamStrings.h"

#include <algorithm>

#include "host/BudgetDM.h"
#include "host/HostEnvironment.h"
#include "platform/rtl/Strings.h"
#include "platform/xml/XmlHelpers.h"

// Each entry is copied once into the list.
std::unique_ptr<TStringList> StrToList(const std::string& text, char separator) {
  auto list = std::make_unique<TStringList>();
  ForEachListEntry(text, separator, [&](std::string_view entry) { list->Add(std::string(entry)); });
  return list;
}

namespace {

// Finds the next item separator from pos (0-based). From the start of the text it is a plain
// search; from any later position, line breaks met on the way are blanked in the text itself.
std::string::size_type FindItemSeparator(std::string& text, std::string::size_type pos,
                                         char separator) {
  if (pos == 0) return text.find(separator);
  if (separator != '\r' && separator != '\n') {
    // The separator by memchr, then the breaks before it (mostly none).
    const std::string::size_type end = text.find(separator, pos);
    // With no separator left, end is npos and the view covers the rest of the text, so breaks in
    // the last item are blanked as well.
    const std::string_view before = std::string_view(text).substr(0, end);
    for (const char lineBreak : {'\r', '\n'})
      for (auto at = before.find(lineBreak, pos); at != std::string_view::npos;
           at = before.find(lineBreak, at + 1))
        text[at] = ' ';
    return end;
  }
  for (; pos < text.size(); ++pos) {
    if (text[pos] == '\r' || text[pos] == '\n') text[pos] = ' ';
    if (text[pos] == separator) return pos;
  }
  return std::string::npos;
}

}  // namespace

void DoIterations(const std::string& text, const TIterator& iterator, char itemSeparator,
                  char pairSeparator) {
  // A working copy, because FindItemSeparator writes blanks into the text it searches.
  std::string work = text;
  std::string name;
  std::string value;
  std::string::size_type pos = 0;
  // The loop ends only after an item has been handed on, so an empty text still gives one call
  // with an empty name and value, and a separator at the very end gives a last empty item.
  for (int counter = 0;; ++counter) {
    const std::string::size_type end = FindItemSeparator(work, pos, itemSeparator);
    const std::string_view item = std::string_view(work).substr(
        pos, end == std::string::npos ? std::string::npos : end - pos);
    // Only the first pair separator counts: with "=", the item "A=B=C" gives name "A" and value
    // "B=C". An item without one is all name, with an empty value.
    const std::string::size_type pair = item.find(pairSeparator);
    // The name and value buffers are reused, so that pieces cost no allocation once they fit.
    name.assign(item.substr(0, pair));
    value.assign(pair == std::string::npos ? std::string_view() : item.substr(pair + 1));
    iterator(name, value, counter);
    if (end == std::string::npos) return;
    pos = end + 1;
  }
}

bool isStringTrue(const std::string& text) {
  return text == "1" || text == "TRUE";
}

namespace {

std::string WithColon(const std::string& caption) {
  return caption.empty() ? caption : caption + ":";
}

// May be null; both caption look-ups then return an empty string.
const TBudgetDM* BudgetDM() {
  return HostEnvironment().BudgetDM;
}

}  // namespace

std::string GetCoordCaption(const std::string& codeName) {
  return BudgetDM() ? WithColon(BudgetDM()->GetCoordCaption(codeName)) : std::string();
}

std::string GetReferenceCoordCaption(const std::string& refName) {
  return BudgetDM() ? WithColon(BudgetDM()->GetReferenceCoordCaption(refName)) : std::string();
}

std::string GetOptionString(const IXMLDOMElementPtr& paramElement) {
  return paramElement ? AttributeText(paramElement, "params") : std::string();
}

// Also matches inside a longer option: "NOSCALE=1" contains "SCALE=1". OptionStringHasOption is
// the test for a whole option.
bool OptionStringContains(const std::string& options, const std::string& option) {
  return AnsiUpperCase(options).find(option) != std::string::npos;
}

namespace {
// The added commas let the first and last option match like those in the middle: "a,b" becomes
// ",A,B,". Blanks stay, so "a, b" has no option "B".
std::string CommaWrapped(const std::string& options) {
  return "," + AnsiUpperCase(options) + ",";
}
}  // namespace

bool OptionStringHasOption(const std::string& options, const std::string& option) {
  return CommaWrapped(options).find("," + option + ",") != std::string::npos;
}

std::string OptionStringValue(const std::string& options, const std::string& key) {
  const std::string wrapped = CommaWrapped(options);
  const std::string probe = "," + key + "=";
  const std::string::size_type start = wrapped.find(probe);
  if (start == std::string::npos) return "";
  const std::string::size_type from = start + probe.size();
  // The closing comma from CommaWrapped guarantees that the search finds an end. For "scale=2,x=1"
  // and key "SCALE", start is 0, from is 7, the next comma is at 8 and the result is "2".
  return wrapped.substr(from, wrapped.find(',', from) - from);
}

int IntegerAttribute(const IXMLDOMElementPtr& element, const std::string& name, int fallback,
                     int min, int max, bool lenient) {
  const Variant value = element->getAttribute(name);
  if (value.IsNull()) return fallback;
  const std::string text = value.AsString();
  // Parsed in 64 bits so that a number too large for int, such as 3000000000, fails the range
  // check below instead of wrapping. The final cast relies on that check.
  int64_t number = 0;
  if (!TryStrToInt64(text, number)) {
    if (lenient) return fallback;
    throw EConvertError(name + " '" + text + "' is not a valid integer value");
  }
  // Lenient reading forgives only text that is no integer; a number outside the range throws
  // either way.
  if (number < min || number > max)
    throw EConvertError(name + " '" + text + "' is out of range (" + std::to_string(min) + " to " +
                        std::to_string(max) + ")");
  return static_cast<int>(number);
}
