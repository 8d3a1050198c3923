// Code masks of the budget classifications: the current mask of a classification (from the
// session's budget data module) and the number of code characters a mask holds. Used by the
// code rows and the budget-code value services; docs/code-masks.md describes the notation.
#pragma once

#include <string>

// The code mask of the classification with that reference name; empty when it has none or no
// budget data module is installed.
std::string GetCodeMaskFresh(const std::string& refName);

// The code characters of a mask ('9' and 'X'; '.' separates groups and is not counted).
int GetMaskLength(const std::string& mask);

// Raises EConvertError naming the mask and the position of a character that is not '9', 'X'
// or '.'.
void CheckCodeMask(const std::string& mask);
