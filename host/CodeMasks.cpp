// Code masks of the budget classifications and the number of code characters they hold.
#include "host/CodeMasks.h"

#include <algorithm>

#include "host/BudgetDM.h"
#include "host/HostEnvironment.h"
#include "platform/rtl/Exceptions.h"

// Looks the mask up in the current environment's budget data module at each call and keeps no
// copy, so reloaded masks take effect at once. Counting and checking need only the mask text.
std::string GetCodeMaskFresh(const std::string& refName) {
  TBudgetDM* dm = HostEnvironment().BudgetDM;
  return dm ? dm->GetCodeMask(refName) : std::string();
}

// "99.9X" gives 4, an empty mask 0.
int GetMaskLength(const std::string& mask) {
  return static_cast<int>(
      std::count_if(mask.begin(), mask.end(), [](char c) { return c == '9' || c == 'X'; }));
}

void CheckCodeMask(const std::string& mask) {
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c != '9' && c != 'X' && c != '.') {
      // Positions are counted from 1: "99-9" is reported at character 3.
      throw EConvertError("code mask '" + mask + "': character " + std::to_string(i + 1) +
                          " is not 9, X or '.'");
    }
  }
}
