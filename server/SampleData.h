// The sample data a new server database starts with: the budget-classification references
// with their captions and code masks, the code kinds of the filters, and the references of the
// expense filter (expense blanks, recipients, blank kinds). Loaded by Schema.cpp.
#pragma once

#include <cstdint>
#include <vector>

struct TSampleRow {
  std::int64_t Id;
  const char* Code;  // without separators; the reference's mask lays it out
  const char* Caption;
  std::int64_t ParentId;  // 0: no parent
};

struct TSampleReference {
  const char* Name;     // the reference name the editors use ("KFSR", "FINSOURCE", "ORG")
  const char* Caption;  // short caption of a code field ("КФСР")
  const char* Title;  // full title ("Функциональная классификация расходов")
  const char* Mask;  // code mask ("99.99"), "" when codes are free text
  std::vector<TSampleRow> Rows;
};

// A code name of the filters and the reference it reads from ("FSR" -> "FINSOURCE").
struct TSampleCodeKind {
  const char* CodeName;
  const char* RefName;
  const char* CoordCaption;  // caption by code name, looked up as CodeName + "_ID"
};

const std::vector<TSampleReference>& SampleReferences();
const std::vector<TSampleCodeKind>& SampleCodeKinds();
