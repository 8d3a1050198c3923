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

// The least room a string or buffer grows by, so that a small text takes few steps.
constexpr size_t kFirstRoom = 256;

}  // namespace

// The room is reserved at once but sized (and so zero filled) a step at a time as it is written:
// filled whole first, a large text's room would be written twice from memory, not from the cache.
TXmlWriter::TXmlWriter(std::string& text, size_t sizeHint) : fText(text), fStream(nullptr) {
  const size_t used = fText.size();
  fText.reserve(used + sizeHint);
  fText.resize(used + std::min(sizeHint, kChunk));
  fNext = fText.data() + used;
  fEnd = fText.data() + fText.size();
}

TXmlWriter::TXmlWriter(std::ostream& out) : fText(fBuffer), fStream(&out) {
  fBuffer.resize(2 * kChunk);
  fNext = fBuffer.data();
  fEnd = fNext + fBuffer.size();
}

// Sizes the next step of the reserved room; the reserve at least doubles, so that the text is
// copied a few times in all, not once a piece.
void TXmlWriter::Grow(size_t size) {
  const auto used = static_cast<size_t>(fNext - fText.data());
  const size_t needed = used + size;
  if (needed > fText.capacity())
    fText.reserve(std::max({needed, 2 * fText.capacity(), kFirstRoom}));
  fText.resize(std::min(fText.capacity(), std::max(needed, used + kChunk)));
  fNext = fText.data() + used;
  fEnd = fText.data() + fText.size();
}

void TXmlWriter::PutLong(std::string_view text) {
  // A long run (a section's content) goes to the stream as it stands, not through the buffer.
  Finish();
  fStream->write(text.data(), static_cast<std::streamsize>(text.size()));
}

void TXmlWriter::PutEscaped(std::string_view text, TEscape escape) {
  for (size_t start = 0; start < text.size(); start += kEscapedPiece) {
    const std::string_view piece = text.substr(start, kEscapedPiece);
    Room(piece.size() * kXmlEscapedGrowth);
    fNext = escape == kAttributeValue ? WriteEscapedAttribute(fNext, piece)
                                      : WriteEscapedText(fNext, piece, escape == kWhitespace);
    Spill();
  }
}

void TXmlWriter::PutLongAttribute(std::string_view name, std::string_view value) {
  Put(' ');
  Put(name);
  Put("=\"");
  PutEscaped(value, kAttributeValue);
  Put('"');
}

// CDATA is verbatim, except what reloading would change: a "]]>" ends the section after "]]"
// and a CR (which line-end normalisation would turn into LF) goes between sections as "&#13;".
void TXmlWriter::PutCData(std::string_view data) {
  // Into a string, a large section (a whole file) gets its room at once, and some for what
  // follows it, so that the text does not grow by doubling and briefly hold two copies of itself.
  constexpr size_t kLarge = size_t{1} << 20, kRoomAfter = size_t{64} << 10;
  if (!fStream && data.size() >= kLarge) Room(CDataSize(data) + kRoomAfter);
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
  const auto used = static_cast<size_t>(fNext - fText.data());
  if (fStream) {
    fStream->write(fText.data(), static_cast<std::streamsize>(used));
    fNext = fText.data();
  } else {
    fText.resize(used);
    fNext = fEnd = fText.data() + used;
  }
}
