// The DOM serialiser's output: pieces into one string, or through a bounded buffer to a stream.
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <ostream>

namespace {

// The size PutCData gives.
size_t CDataSize(std::string_view data) {
  constexpr size_t kMarkup = std::string_view("<![CDATA[]]>").size();
  constexpr size_t kPerCr = std::string_view("]]>&#13;<![CDATA[").size() - 1;
  constexpr size_t kPerEnd = std::string_view("]]]]><![CDATA[>").size() - 3;
  size_t size =
      kMarkup + data.size() + kPerCr * static_cast<size_t>(std::ranges::count(data, '\r'));
  for (size_t end = data.find("]]>"); end != std::string_view::npos;
       end = data.find("]]>", end + 3))
    size += kPerEnd;
  return size;
}

// The longest piece of text escaped at once for a stream: a character grows to at most six
// ("&quot;"), so the buffer stays within a few chunks.
constexpr size_t kEscapedPiece = TXmlWriter::kChunk / 8;

}  // namespace

TXmlWriter::TXmlWriter(std::ostream& out) : fText(fBuffer), fStream(&out) {
  fBuffer.reserve(2 * kChunk);
}

void TXmlWriter::PutLong(std::string_view text) {
  // A long run (a section's content) goes to the stream as it stands, not through the buffer.
  Finish();
  fStream->write(text.data(), static_cast<std::streamsize>(text.size()));
}

void TXmlWriter::PutEscapedPieces(std::string_view text, TEscape escape) {
  for (size_t start = 0; start < text.size(); start += kEscapedPiece) {
    Escape(fText, text.substr(start, kEscapedPiece), escape);
    Spill();
  }
}

// CDATA is verbatim, except what reloading would change: a "]]>" ends the section after "]]"
// and a CR (which line-end normalisation would turn into LF) goes between sections as "&#13;".
void TXmlWriter::PutCData(std::string_view data) {
  // Into a string, a large section (a whole file) gets its room at once, and some for what
  // follows it, so that the text does not grow by doubling and briefly hold two copies of itself.
  constexpr size_t kLarge = size_t{1} << 20, kRoomAfter = size_t{64} << 10;
  if (!fStream && data.size() >= kLarge) fText.reserve(fText.size() + CDataSize(data) + kRoomAfter);
  Put("<![CDATA[");
  size_t start = 0;
  for (size_t split = data.find_first_of("]\r"); split != std::string_view::npos;
       split = data.find_first_of("]\r", start)) {
    Put(data.substr(start, split - start));
    start = split + 1;
    if (data[split] == '\r') {
      Put("]]>&#13;<![CDATA[");
    } else if (data.compare(split, 3, "]]>") == 0) {
      Put("]]]]><![CDATA[>");
      start = split + 3;
    } else {
      Put(']');
    }
  }
  Put(data.substr(start));
  Put("]]>");
}

void TXmlWriter::Finish() {
  if (!fStream || fText.empty()) return;
  fStream->write(fText.data(), static_cast<std::streamsize>(fText.size()));
  fText.clear();
}
