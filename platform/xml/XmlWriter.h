// Where the DOM's serialiser puts its text: one string (xml()), or a stream reached through a
// bounded buffer (save()), so that a document with a large section is written without its whole
// text in memory. Used by XmlDom only.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/xml/XmlChars.h"

class TXmlWriter {
 public:
  // Appends everything to text.
  explicit TXmlWriter(std::string& text) : fText(text), fStream(nullptr) {}
  // Writes to out in chunks of about kChunk bytes; Finish writes the rest.
  explicit TXmlWriter(std::ostream& out);
  TXmlWriter(const TXmlWriter&) = delete;
  TXmlWriter& operator=(const TXmlWriter&) = delete;

  // Markup and names, verbatim. The string's paths are inline: they run per node.
  void Put(char c) {
    fText.push_back(c);
    Spill();
  }
  void Put(std::string_view text) {
    if (fStream && text.size() >= kChunk) return PutLong(text);
    fText.append(text);
    Spill();
  }
  // Character data, escaped (AppendEscapedText).
  void PutText(std::string_view text) {
    PutEscaped(text, IsXmlWhitespace(text) ? kWhitespace : kCharacterData);
  }
  // A double-quoted attribute's value, escaped (AppendEscapedAttribute).
  void PutAttributeValue(std::string_view value) { PutEscaped(value, kAttributeValue); }
  // A CDATA section: verbatim, except what reloading would change.
  void PutCData(std::string_view data);
  // Writes what the buffer holds to the stream; nothing for a string.
  void Finish();

  static constexpr size_t kChunk = size_t{64} << 10;

 private:
  enum TEscape { kCharacterData, kWhitespace, kAttributeValue };

  static void Escape(std::string& out, std::string_view text, TEscape escape) {
    if (escape == kAttributeValue) {
      AppendEscapedAttribute(out, text);
    } else {
      AppendEscapedText(out, text, escape == kWhitespace);
    }
  }
  void PutEscaped(std::string_view text, TEscape escape) {
    if (!fStream) return Escape(fText, text, escape);
    PutEscapedPieces(text, escape);
  }
  void PutEscapedPieces(std::string_view text, TEscape escape);
  void PutLong(std::string_view text);
  void Spill() {
    if (fStream && fText.size() >= kChunk) Finish();
  }

  std::string fBuffer;    // the stream's buffer
  std::string& fText;     // what pieces are appended to: the caller's string or fBuffer
  std::ostream* fStream;  // borrowed; nullptr when writing to a string
};
