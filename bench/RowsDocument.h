// The grid rows the grid and DOM suites load: <rows> with one <row> per record, its ID, a
// Cyrillic name, a note on every other row, a sum and a state, as a grid value holds them.
#pragma once

#include <string>

inline std::string RowsDocument(int rows) {
  std::string text = "<rows>";
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i + 1);
    text += "<row ID=\"" + n + "\" NAME=\"Мероприятие номер " + n + "\"";
    if (i % 2) text += " NOTE=\"по плану &amp; сверх плана\"";
    text += " SUMMA=\"" + std::to_string((i + 1) * 100) + "\" STATE=\"" + std::to_string(i % 3) +
            "\"/>";
  }
  return text + "</rows>";
}

// Rows enough for at least minimumBytes of text.
inline std::string RowsDocumentOfSize(size_t minimumBytes) {
  const size_t rowBytes = RowsDocument(1).size();
  return RowsDocument(static_cast<int>(minimumBytes / rowBytes + 1));
}
