// libFuzzer target for the form-resource reader: any byte string must either parse or raise
// one of our exceptions, never crash, hang or overflow the stack.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vcl/FormParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    ParseFormText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const Exception&) {
  }
  return 0;
}
