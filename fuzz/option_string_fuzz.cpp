// libFuzzer target for the parameter strings of report descriptions: the list parser, the
// key/value iterator, the option string readings and the code list of the code tab sheets, with
// the input as the string. Besides not crashing, each keeps the shape its header promises.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "package/codes/KBKControlEx.h"
#include "package/common/ParamStrings.h"
#include "platform/rtl/Strings.h"

namespace {

// Options the editors ask of their option strings.
const char* const kOptions[] = {"LABELS=TOP", "DISPLAY_FILTER=1", "DISPLAY_FILTER=YES",
                                "MULTISELECT=1", "PREFIX"};

void CheckList(const std::string& text, char separator) {
  std::unique_ptr<TStringList> list = StrToList(text, separator);
  for (const std::string& entry : list->ToVector()) {
    if (entry != Trim(entry)) Finding("StrToList left an entry untrimmed: '" + entry + "'");
    if (!entry.empty() && entry[0] == '=')
      Finding("StrToList kept a nameless entry: '" + entry + "'");
    if (entry.find_first_of(std::string("\r\n") + separator) != std::string::npos)
      Finding("StrToList left a separator in an entry: '" + entry + "'");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = InputText(data, size);
  try {
    CheckList(text, ',');
    CheckList(text, ';');

    int calls = 0;
    DoIterations(
        text,
        [&](const std::string& name, const std::string& value, int i) {
          if (i != calls)
            Finding("DoIterations numbered item " + std::to_string(calls) + " as " +
                    std::to_string(i));
          ++calls;
          if (name.find(',') != std::string::npos || value.find(',') != std::string::npos)
            Finding("DoIterations left the item separator in '" + name + "=" + value + "'");
        },
        ',', '=');
    if (calls != std::count(text.begin(), text.end(), ',') + 1)
      Finding("DoIterations called " + std::to_string(calls) + " times for " +
              std::to_string(std::count(text.begin(), text.end(), ',')) + " separators");

    isStringTrue(text);
    for (const char* option : kOptions) {
      OptionStringContains(text, option);
      OptionStringHasOption(text, option);
      const std::string value = OptionStringValue(text, option);
      if (value.find(',') != std::string::npos)
        Finding("OptionStringValue of " + std::string(option) + " holds a comma: '" + value + "'");
    }
    TCodesTabSheet::getKbkAdvanced(text, "KESD,KD,KADMD,KDD,PURPOSEFULGRANTD,FSD");
  } catch (const Exception&) {
  }
  return 0;
}
