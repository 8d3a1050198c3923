// Small text routines of the host's data layer that the budget-code frames use.
#pragma once

#include <string>

// The text without its "." characters ("01.02" -> "0102").
std::string DeleteDots(const std::string& text);
