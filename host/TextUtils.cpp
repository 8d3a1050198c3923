// Small text routines of the host that the budget-code frames use.
#include "host/TextUtils.h"

#include <algorithm>

std::string DeleteDots(const std::string& text) {
  std::string result = text;
  result.erase(std::remove(result.begin(), result.end(), '.'), result.end());
  return result;
}
