// The budget-code value services of code fields: a code mask turned into an edit mask, the
// value kept for a masked field, and the standard value transfer, key filtering and exit
// normalisation of a code field in masked and in free entry. Used by the code rows
// (budget/KBKFrame); docs/code-masks.md describes both modes.
#pragma once

#include <string>

#include "platform/rtl/Variant.h"

class TObject;
class TComponent;
class TCustomReferenceEdit;

// The edit mask of a code mask from group startGroup (1-based) on: '9' a required digit, 'X' a
// required digit or letter (upper-cased), '.' a literal; saveLiterals keeps the dots in the
// field's text. An empty mask (or startGroup past its last group) gives "" (no edit mask).
// Raises EConvertError for a malformed mask or a startGroup below 1.
std::string GetCodeMaskValue(const std::string& mask, int startGroup, bool saveLiterals);

// A code text and the edit mask of its classification: what a code field shows in masked mode.
class TBudgetCodeValues {
 public:
  explicit TBudgetCodeValues(TComponent* owner) : fOwner(owner) {}

  bool MaskedMode = false;

  void setValues(const std::string& text, const std::string& maskValue);
  // The edit mask for the text: the mask value in masked mode when the text holds at most one
  // code; "" otherwise (several codes cannot stand in one masked field).
  std::string getCodeMask() const;
  // The text for that mask: the code without dots under a mask, the text unchanged without one.
  std::string getCodeValues() const;

  TComponent* Owner() const { return fOwner; }

 private:
  TComponent* fOwner;  // borrowed: the field's frame
  std::string fText;
  std::string fMaskValue;
};

// The value transfer of a code field. ToReference: the field's text becomes the codes to look
// up (dots removed, comma separated; Null when there are none). Otherwise the selected codes
// become the text (comma separated); in masked mode one code takes the classification's edit
// mask and several codes turn the mask off.
void ReportCODERefToEdit(TCustomReferenceEdit* Sender, Variant& LookupResult, bool ToReference,
                         bool masked);

// Filters a key typed into a code field: control keys pass, Latin letters are upper-cased,
// digits and '.' pass; in free entry ',' and blanks pass too (they separate codes); any other key
// is swallowed (set to 0).
void ReportCodeControlKeyPress(TObject* Sender, char32_t& Key, bool masked);

// Normalises a code field the user leaves: in free entry the codes are trimmed, empty ones
// dropped and the rest joined by ","; a masked field keeps what its mask shows.
void ReportCodeControlExit(TObject* Sender, bool masked);
