#include "package/common/ParamStrings.h"

#include "host/BudgetDM.h"
#include "host/HostEnvironment.h"
#include "platform/rtl/Strings.h"
#include "platform/xml/XmlHelpers.h"

std::unique_ptr<TStringList> StrToList(const std::string& text, char separator) {
  std::string lines = text;
  for (char& c : lines)
    if (c == separator) c = '\r';
  TStringList split;
  split.SetText(lines);
  auto list = std::make_unique<TStringList>();
  for (int i = 0; i < split.Count(); ++i) {
    std::string entry = Trim(split[i]);
    if (!entry.empty() && entry[0] == '=') continue;
    list->Add(entry);
  }
  return list;
}

namespace {

// Finds the next item separator from pos (0-based). From the start of the text it is a plain
// search; from any later position, line breaks met on the way are blanked in the text itself.
std::string::size_type FindItemSeparator(std::string& text, std::string::size_type pos,
                                         char separator) {
  if (pos == 0) return text.find(separator);
  for (; pos < text.size(); ++pos) {
    if (text[pos] == '\r' || text[pos] == '\n') text[pos] = ' ';
    if (text[pos] == separator) return pos;
  }
  return std::string::npos;
}

}  // namespace

void DoIterations(const std::string& text, const TIterator& iterator, char itemSeparator,
                  char pairSeparator) {
  std::string work = text;
  std::string::size_type pos = 0;
  for (int counter = 0;; ++counter) {
    const std::string::size_type end = FindItemSeparator(work, pos, itemSeparator);
    const std::string item =
        work.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    const std::string::size_type pair = item.find(pairSeparator);
    if (pair == std::string::npos)
      iterator(item, "", counter);
    else
      iterator(item.substr(0, pair), item.substr(pair + 1), counter);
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

bool OptionStringContains(const std::string& options, const std::string& option) {
  return AnsiUpperCase(options).find(option) != std::string::npos;
}

namespace {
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
  return wrapped.substr(from, wrapped.find(',', from) - from);
}
