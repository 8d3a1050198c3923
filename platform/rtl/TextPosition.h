// Line and column of a byte offset in UTF-8 text, for error messages of every reader of text
// (the XML loader, the server's request parser, the report description).
#pragma once

#include <cstddef>
#include <string_view>

// Lines and columns count from 1; a line ends after '\n'; columns count characters (code points:
// every byte that is not a UTF-8 continuation byte starts one).
struct TTextPosition {
  int Line = 0;
  int Column = 0;
};

TTextPosition LineColumnAt(std::string_view text, size_t byteOffset);

// Positions of offsets given in non-decreasing order, each found from the previous one, so that
// placing every node of a document reads the text once.
class TTextPositionCounter {
 public:
  explicit TTextPositionCounter(std::string_view text) : fText(text) {}
  // An offset past the end reads as the end; one before the previous offset restarts from 0.
  TTextPosition At(size_t byteOffset);

 private:
  std::string_view fText;
  size_t fOffset = 0;
  TTextPosition fPosition{1, 1};
};
