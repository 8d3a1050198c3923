// Where the DOM's serialiser puts its text: one string (xml()), or a stream reached through a
// bounded buffer (save()), so that a document with a large section is written without its whole
// text in memory. Used by XmlDom only.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

class TXmlWriter {
 public:
  // Appends everything to text.
  explicit TXmlWriter(std::string& text);
  // Writes to out in chunks of about kChunk bytes; Finish writes the rest.
  explicit TXmlWriter(std::ostream& out);
  TXmlWriter(const TXmlWriter&) = delete;
  TXmlWriter& operator=(const TXmlWriter&) = delete;

  // Markup and names, verbatim.
  void Put(std::string_view text);
  // Character data, escaped (XmlChars' AppendEscapedText).
  void PutText(std::string_view text);
  // A double-quoted attribute's value, escaped (XmlChars' AppendEscapedAttribute).
  void PutAttributeValue(std::string_view value);
  // A CDATA section: verbatim, except what reloading would change.
  void PutCData(std::string_view data);
  // Writes what the buffer holds to the stream; nothing for a string.
  void Finish();

  static constexpr size_t kChunk = size_t{64} << 10;

 private:
  template <class Append>
  void PutEscaped(std::string_view text, Append append);
  void Spill();

  std::string fBuffer;    // the stream's buffer
  std::string& fText;     // what pieces are appended to: the caller's string or fBuffer
  std::ostream* fStream;  // borrowed; nullptr when writing to a string
};
