// libFuzzer target for the DOM loader: any text either fails with EXmlError or loads into a
// document whose xml() loads again and serialises to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/xml/XmlDom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string first;
  try {
    first = LoadXmlDocument(text, "fuzz")->xml();
  } catch (const Exception&) {
    return 0;
  }
  // Our own output must always load back, unchanged.
  if (LoadXmlDocument(first, "fuzz output")->xml() != first) std::abort();
  return 0;
}
