// The form tree's bytes: every count, line and length as a variable-length number, every text
// as its length and bytes, a value as its kind and what that kind holds.
#include "platform/vcl/FormTree.h"

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Turns a parsed form into a compact byte string and back through two recursive classes that
// mirror each other. The writer walks an object depth first (names, flags and line, then
// properties, then children) and appends everything to one string. The reader takes the same
// fields in the same order from a single advancing position. The bytes carry no field tags, so a
// change of order on one side needs the same change on the other. Malformed bytes raise
// EFormParseError.
class TTreeWriter {
 public:
  // Moves the bytes out, so it comes last, after the whole tree is written.
  std::string Take() { return std::move(fOut); }

  void Object(const TFormObject& object) {
    Text(object.name);
    Text(object.className);
    // Both flags share one number: inherited is 1, isInline is 2, so an object with both writes 3.
    Number((object.inherited ? 1 : 0) | (object.isInline ? 2 : 0));
    Number(static_cast<uint64_t>(object.line));
    Properties(object.properties);
    // No end mark follows the children; this count tells the reader where they stop.
    Number(object.children.size());
    for (const auto& child : object.children) Object(*child);
  }

 private:
  // Writes seven bits per byte, lowest first, with the top bit set on every byte but the last. 300
  // becomes AC 02: its low seven bits are 2C, marked with 80, and 300 >> 7 is 2.
  void Number(uint64_t value) {
    for (; value >= 0x80; value >>= 7) fOut += static_cast<char>(value | 0x80);
    fOut += static_cast<char>(value);
  }
  void Text(const std::string& text) {
    Number(text.size());
    fOut += text;
  }
  void Properties(const std::vector<TFormProperty>& properties) {
    Number(properties.size());
    for (const TFormProperty& property : properties) {
      Text(property.name);
      Number(static_cast<uint64_t>(property.line));
      Value(property.value);
    }
  }
  void Value(const TFormValue& value) {
    using enum TFormValue::Kind;
    // The enum's numeric value goes into the bytes, so reordering Kind changes what already
    // written trees mean.
    Number(static_cast<uint64_t>(value.kind));
    switch (value.kind) {
      case Integer:
        // A negative integer wraps to a large unsigned number and takes ten bytes; the reader's
        // cast restores it.
        Number(static_cast<uint64_t>(value.integer));
        break;
      case Float:
        // The raw bit pattern keeps the double exact.
        Number(std::bit_cast<uint64_t>(value.real));
        break;
      case String:
      case Identifier:
      case Binary:
        Text(value.text);
        break;
      case Set:
        Number(value.set.size());
        for (const std::string& item : value.set) Text(item);
        break;
      case List:
        Number(value.list.size());
        for (const TFormValue& item : value.list) Value(item);
        break;
      case Collection:
        Number(value.items.size());
        for (const auto& item : value.items) Properties(item);
        break;
    }
  }

  std::string fOut;
};

class TTreeReader {
 public:
  TTreeReader(std::string_view bytes, const std::string& source) : fIn(bytes), fSource(source) {}

  std::unique_ptr<TFormObject> Object(int depth) {
    // The root has depth 0, so 64 levels are accepted and the next one raises, which bounds the
    // recursion.
    if (depth >= kMaxFormNesting) Fail("is nested too deep");
    auto object = std::make_unique<TFormObject>();
    object->name = Text();
    object->className = Text();
    const uint64_t flags = Number();
    object->inherited = (flags & 1) != 0;
    object->isInline = (flags & 2) != 0;
    object->line = Line();
    object->properties = Properties(depth);
    for (uint64_t n = Count(); n > 0; --n) object->children.push_back(Object(depth + 1));
    return object;
  }

  void End() const {
    if (fPos != fIn.size()) Fail("has bytes after its tree");
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw EFormParseError(fSource + ": compiled form " + what);
  }
  uint64_t Number() {
    uint64_t value = 0;
    // The shifts run from 0 to 63 in sevens, so at most ten bytes are read, enough for 64 bits; a
    // tenth byte that still has its top bit set ends in the failure below.
    for (int shift = 0; shift < 64; shift += 7) {
      if (fPos >= fIn.size()) Fail("is cut short");
      const auto byte = static_cast<unsigned char>(fIn[fPos++]);
      value |= static_cast<uint64_t>(byte & 0x7F) << shift;
      if (byte < 0x80) return value;
    }
    Fail("holds a number too long");
  }
  // A count of things that take a byte each at least, so that no count exceeds what is left.
  uint64_t Count() {
    // Read before the comparison, so that fPos already stands behind the count itself.
    const uint64_t count = Number();
    if (count > fIn.size() - fPos) Fail("is cut short");
    return count;
  }
  int Line() {
    const uint64_t line = Number();
    if (line > INT32_MAX) Fail("holds a line number out of range");
    return static_cast<int>(line);
  }
  std::string Text() {
    const uint64_t size = Count();
    // Count has checked size against the bytes left, so the piece is complete; it is copied, and
    // the tree keeps no view into the input.
    std::string text(fIn.substr(fPos, size));
    fPos += size;
    return text;
  }
  std::vector<TFormProperty> Properties(int depth) {
    std::vector<TFormProperty> properties(Count());
    for (TFormProperty& property : properties) {
      property.name = Text();
      property.line = Line();
      property.value = Value(depth);
    }
    return properties;
  }
  // A property's value starts at its object's depth and nested values go one deeper, so objects,
  // lists and collections share one limit.
  TFormValue Value(int depth) {
    if (depth >= kMaxFormNesting) Fail("is nested too deep");
    using enum TFormValue::Kind;
    TFormValue value;
    const uint64_t kind = Number();
    // Checked before the cast; Binary must stay the last kind for this bound to hold.
    if (kind > static_cast<uint64_t>(Binary)) Fail("holds an unknown kind of value");
    value.kind = static_cast<TFormValue::Kind>(kind);
    switch (value.kind) {
      case Integer:
        value.integer = static_cast<long long>(Number());
        break;
      case Float:
        value.real = std::bit_cast<double>(Number());
        break;
      case String:
      case Identifier:
      case Binary:
        value.text = Text();
        break;
      case Set:
        value.set.resize(Count());
        for (std::string& item : value.set) item = Text();
        break;
      case List:
        value.list.resize(Count());
        for (TFormValue& item : value.list) item = Value(depth + 1);
        break;
      case Collection:
        value.items.resize(Count());
        for (auto& item : value.items) item = Properties(depth + 1);
        break;
    }
    return value;
  }

  std::string_view fIn;
  // Held by reference for error messages, so the caller's string must outlive the reader.
  const std::string& fSource;
  size_t fPos = 0;
};

}  // namespace

std::string WriteFormTree(const TFormObject& tree) {
  TTreeWriter writer;
  writer.Object(tree);
  return writer.Take();
}

std::unique_ptr<TFormObject> ReadFormTree(std::string_view bytes, const std::string& source) {
  TTreeReader reader(bytes, source);
  auto tree = reader.Object(0);
  reader.End();
  return tree;
}
