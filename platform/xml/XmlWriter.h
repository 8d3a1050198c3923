// Where the DOM's serialiser puts its text: one string (xml()), or a stream reached through a
// bounded buffer (save()), so that a document with a large section is written without its whole
// text in memory. Used by XmlDom only.
#pragma once

#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/xml/XmlBytes.h"
#include "platform/xml/XmlChars.h"
#include "platform/xml/XmlDom.h"

// Pieces are written straight into the room of the string or buffer (a piece's room is made
// once, then filled without further checks); Finish ends the text.
class TXmlWriter {
 public:
  // Appends everything to text; sizeHint is about how much will be written (0: unknown).
  TXmlWriter(std::string& text, size_t sizeHint);
  // Writes to out in chunks of about kChunk bytes.
  explicit TXmlWriter(std::ostream& out);
  TXmlWriter(const TXmlWriter&) = delete;
  TXmlWriter& operator=(const TXmlWriter&) = delete;

  // Markup and names, verbatim. The paths of short pieces are inline: they run per node.
  void Put(char c) {
    Room(1);
    *fNext++ = c;
    Spill();
  }
  void Put(std::string_view text) {
    if (fStream && text.size() >= kChunk) return PutLong(text);
    Room(text.size());
    fNext = Copy(fNext, text);
    Spill();
  }
  // Markup of a few bytes: copied as a whole, its size known here.
  template <size_t kSize>
  void Put(const char (&markup)[kSize]) {
    Room(kSize - 1);
    std::memcpy(fNext, markup, kSize - 1);
    fNext += kSize - 1;
    Spill();
  }
  // An element's start tag up to its end: "<name".
  void PutStartTag(const TXmlText& name) {
    if (!name.isShort()) return PutStartTag(name.view());
    Room(1 + TXmlText::kCopySlack);
    *fNext++ = '<';
    fNext = name.CopyShortTo(fNext);
  }
  void PutStartTag(std::string_view name) {
    Room(name.size() + 1);
    *fNext++ = '<';
    fNext = Copy(fNext, name);
  }
  // An element's end tag: "</name>".
  void PutEndTag(const TXmlText& name) {
    if (!name.isShort()) return PutEndTag(name.view());
    Room(3 + TXmlText::kCopySlack);
    *fNext++ = '<';
    *fNext++ = '/';
    fNext = name.CopyShortTo(fNext);
    *fNext++ = '>';
    Spill();
  }
  void PutEndTag(std::string_view name) {
    Put("</");
    Put(name);
    Put('>');
  }
  // ' name="value"', the value escaped (WriteEscapedAttribute), or as it stands when plain (a
  // value JudgeXmlAttributeValue finds plain, TXmlText::plain). A short name with a short plain
  // value (a row's names and numbers) takes a path of its own, with no byte count.
  void PutAttribute(const TXmlText& name, const TXmlText& value) {
    if (!name.isShort() || !value.isShort() || !value.plain())
      return PutAttribute(name.view(), value.view(), value.plain());
    Room(4 + 2 * TXmlText::kCopySlack);
    *fNext++ = ' ';
    fNext = name.CopyShortTo(fNext);
    *fNext++ = '=';
    *fNext++ = '"';
    fNext = value.CopyShortTo(fNext);
    *fNext++ = '"';
    Spill();
  }
  void PutAttribute(std::string_view name, std::string_view value, bool plain) {
    if (value.size() >= kEscapedPiece) return PutLongAttribute(name, value);
    Room(name.size() + value.size() * (plain ? 1 : kXmlEscapedGrowth) + 4);
    *fNext++ = ' ';
    fNext = Copy(fNext, name);
    *fNext++ = '=';
    *fNext++ = '"';
    fNext = plain ? Copy(fNext, value) : WriteEscapedAttribute(fNext, value);
    *fNext++ = '"';
    Spill();
  }
  // Character data, escaped (WriteEscapedText).
  void PutText(std::string_view text) {
    PutEscaped(text, IsXmlWhitespace(text) ? kWhitespace : kCharacterData);
  }
  // A CDATA section: verbatim, except what reloading would change.
  void PutCData(std::string_view data);
  // Ends the text: trims the string to what was written, or writes what the buffer holds to the
  // stream. Writing may go on after it.
  void Finish();

  static constexpr size_t kChunk = size_t{64} << 10;
  // The longest piece of text escaped at once: a character grows to at most kXmlEscapedGrowth,
  // so a piece's room stays within a few chunks.
  static constexpr size_t kEscapedPiece = kChunk / 8;

 private:
  enum TEscape { kCharacterData, kWhitespace, kAttributeValue };

  static char* Copy(char* out, std::string_view text) {
    return XmlCopyBytes(out, text.data(), text.size());
  }
  void Room(size_t size) {
    if (static_cast<size_t>(fEnd - fNext) < size) Grow(size);
  }
  void Grow(size_t size);
  void PutEscaped(std::string_view text, TEscape escape);
  void PutLongAttribute(std::string_view name, std::string_view value);
  void PutLong(std::string_view text);
  void Spill() {
    if (fStream && static_cast<size_t>(fNext - fText.data()) >= kChunk) Finish();
  }

  std::string fBuffer;  // the stream's buffer
  // What is written into: the caller's string or fBuffer, sized as its room so far.
  std::string& fText;
  std::ostream* fStream;  // borrowed; nullptr when writing to a string
  char* fNext;            // where the next byte goes, in fText
  char* fEnd;             // the end of fText's room
};
