// libFuzzer target for the string lists' text forms: comma text, delimited text (the first input
// byte picks delimiter, quote and strictness) and line text, read from the input. What a list
// writes must read back to the same entries, and the hashed list must find what the plain list
// finds, by entry and by name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "platform/rtl/StringList.h"

namespace {

struct TDelimiting {
  char delimiter;
  char quote;
  bool strict;
};

// Blanks separate entries unless the list is strict, so a blank delimiter only reads back
// when strict.
const TDelimiting kDelimitings[] = {
    {',', '"', false}, {',', '"', true},  {';', '\'', false}, {';', '\'', true},
    {'|', '"', false}, {'\t', '"', true}, {' ', '\'', true},  {'=', '"', false},
};

std::string Show(const std::vector<std::string>& entries) {
  std::string out = "[";
  for (const std::string& entry : entries) out += "<" + entry + ">";
  return out + "]";
}

void Configure(TStrings& list, const TDelimiting& d) {
  list.SetDelimiter(d.delimiter);
  list.SetQuoteChar(d.quote);
  list.SetStrictDelimiter(d.strict);
}

void CheckReadsBack(const char* form, const std::vector<std::string>& entries,
                    const std::string& written, const std::vector<std::string>& reread) {
  if (reread != entries)
    Finding(std::string(form) + " does not read back: " + Show(entries) + " wrote '" + written +
            "', read " + Show(reread));
}

void CheckLookUps(const TStringList& plain) {
  THashedStringList hashed;
  hashed.AddStrings(plain);
  for (int i = 0; i < plain.Count(); ++i) {
    const std::string& entry = plain[i];
    if (hashed.IndexOf(entry) != plain.IndexOf(entry))
      Finding("IndexOf('" + entry + "'): hashed " + std::to_string(hashed.IndexOf(entry)) +
              ", plain " + std::to_string(plain.IndexOf(entry)));
    const std::string name = plain.Names(i);
    if (hashed.IndexOfName(name) != plain.IndexOfName(name))
      Finding("IndexOfName('" + name + "'): hashed " + std::to_string(hashed.IndexOfName(name)) +
              ", plain " + std::to_string(plain.IndexOfName(name)));
    plain.Values(name);
    plain.ValueFromIndex(i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const TDelimiting& delimiting = kDelimitings[data[0] % std::size(kDelimitings)];
  const std::string text = InputText(data + 1, size - 1);
  try {
    TStringList list;
    list.SetCommaText(text);
    TStringList again;
    again.SetCommaText(list.CommaText());
    CheckReadsBack("comma text", list.ToVector(), list.CommaText(), again.ToVector());
    CheckLookUps(list);

    Configure(list, delimiting);
    Configure(again, delimiting);
    list.SetDelimitedText(text);
    again.SetDelimitedText(list.DelimitedText());
    CheckReadsBack("delimited text", list.ToVector(), list.DelimitedText(), again.ToVector());

    list.SetText(text);
    again.SetText(list.Text());
    CheckReadsBack("text", list.ToVector(), list.Text(), again.ToVector());
    CheckLookUps(list);

    TStringList sorted;
    sorted.SetDuplicates(TDuplicates::dupAccept);
    sorted.SetSorted(true);
    sorted.AddStrings(list);
    for (int i = 0; i < list.Count(); ++i) {
      int index = -1;
      if (!sorted.Find(list[i], index))
        Finding("a sorted list does not find its entry '" + list[i] + "'");
    }
  } catch (const Exception&) {
  }
  return 0;
}
