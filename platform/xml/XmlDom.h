// The document object model the editors, the host and the server stand-in read and write XML
// through, in the shape of MSXML: documents, elements, text, CDATA sections, comments and
// processing instructions as reference-counted nodes. Parsing is pugixml's; the tree is ours.
// A loaded tree lives in one arena per load: its nodes, their lists and the parsed text they
// view; nodes built in code live in the document's own arena, which reuses freed blocks. An
// arena goes when the last of its nodes does.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextPosition.h"
#include "platform/rtl/Variant.h"
#include "platform/xml/XmlBytes.h"

// Lifetime. Nodes are handed out as shared_ptr handles; the handles to one node share one
// count, made when the first is asked for. A handle keeps its node, the node's subtree and its
// owner document (with the document's tree) alive. A detached subtree lives as
// long as a handle to its top node: when that goes, the nodes below it that are still held become
// detached tops themselves. Handles compare equal when they name the same node. No reference
// cycles arise: a node holds its document only while a handle to it exists. Nodes of an earlier
// load stay valid when the document loads again. A document and its nodes are used by one thread
// at a time.
//
// Text out is UTF-8; text in is UTF-8 or converted to it from its encoding (docs/xml.md).
// Loading drops whitespace-only text, keeps CDATA sections, comments and processing instructions
// as nodes, decodes the predefined entities and character references and refuses any DOCTYPE
// (DTDs and external entities are never processed). The XML declaration is read and dropped: it
// is not a node, and xml() of a document writes none.
//
// Serialisation is compact: no indentation, "<a x=\"1\"/>" for an element without children,
// & < > escaped in text (and CR as "&#13;"), & < > " and CR, LF, TAB escaped in attribute values,
// CDATA written verbatim except that a "]]>" in it splits the section in two and a CR stands
// between two sections as "&#13;", so that reloading gives the same text.
//
// Operations that cannot work (a node inserted into its own subtree, a document as a child, a
// second root element, removeChild of a node that is not a child, an invalid name, text that is
// not valid UTF-8 XML characters) raise EXmlError naming the operation and the nodes.

enum DOMNodeType {
  NODE_ELEMENT = 1,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
};

class EXmlError : public Exception {
 public:
  using Exception::Exception;
};

class IXMLDOMNode;
class IXMLDOMNodeList;
class IXMLDOMElement;
class IXMLDOMCharacterData;
class IXMLDOMText;
class IXMLDOMCDATASection;
class IXMLDOMComment;
class IXMLDOMProcessingInstruction;
class IXMLDOMDocument;
class TXmlWriter;  // the serialiser's output (XmlWriter.h)

using IXMLDOMNodePtr = std::shared_ptr<IXMLDOMNode>;
using IXMLDOMNodeListPtr = std::shared_ptr<IXMLDOMNodeList>;
using IXMLDOMElementPtr = std::shared_ptr<IXMLDOMElement>;
using IXMLDOMTextPtr = std::shared_ptr<IXMLDOMText>;
using IXMLDOMCDATASectionPtr = std::shared_ptr<IXMLDOMCDATASection>;
using IXMLDOMCommentPtr = std::shared_ptr<IXMLDOMComment>;
using IXMLDOMProcessingInstructionPtr = std::shared_ptr<IXMLDOMProcessingInstruction>;
using IXMLDOMDocumentPtr = std::shared_ptr<IXMLDOMDocument>;

// An attribute of an element: name and value text.
struct TXmlAttribute {
  std::string name;
  std::string value;
};

// An attribute of an element as views of the element's own text (IXMLDOMElement::attributeAt).
struct TXmlAttributeView {
  std::string_view name;
  std::string_view value;
};

// The memory of a load or of a document's own nodes (XmlArena.h); counts what is allocated from it.
class TXmlArena;
class TXmlNodePin;
void* XmlAllocate(TXmlArena* arena, size_t size, size_t alignment);
void XmlFree(TXmlArena* arena, void* memory, size_t size, size_t alignment);

// Allocates from an arena, or from the heap when there is none.
template <class T>
struct TXmlAllocator {
  using value_type = T;
  TXmlAllocator() = default;
  explicit TXmlAllocator(TXmlArena* arena) : fArena(arena) {}
  template <class U>
  TXmlAllocator(const TXmlAllocator<U>& other) : fArena(other.fArena) {}  // NOLINT: rebinding
  T* allocate(size_t n) { return static_cast<T*>(XmlAllocate(fArena, n * kSize, alignof(T))); }
  void deallocate(T* p, size_t n) { XmlFree(fArena, p, n * kSize, alignof(T)); }
  friend bool operator==(const TXmlAllocator& a, const TXmlAllocator& b) {
    return a.fArena == b.fArena;
  }
  TXmlArena* fArena = nullptr;

 private:
  // The size of one element, a pointer for child lists.
  static constexpr size_t kSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression)
};

// A node's children or attributes: 16 bytes (a vector and its allocator take 32). Its block
// comes from the node's arena, which every call that allocates or frees is given; the node
// releases the list before it goes.
template <class T>
class TXmlList {
 public:
  TXmlList() = default;
  TXmlList(const TXmlList&) = delete;
  TXmlList& operator=(const TXmlList&) = delete;
  ~TXmlList() = default;

  T* begin() const { return fData; }
  T* end() const { return fData + fSize; }
  size_t size() const { return fSize; }
  size_t capacity() const { return fCapacity; }
  bool empty() const { return fSize == 0; }
  T& operator[](size_t index) const { return fData[index]; }
  T& front() const { return fData[0]; }
  T& back() const { return fData[fSize - 1]; }

  void reserve(TXmlArena* arena, size_t capacity) {
    if (capacity <= fCapacity) return;
    T* data = static_cast<T*>(XmlAllocate(arena, capacity * kSize, alignof(T)));
    for (size_t i = 0; i < fSize; ++i) {
      new (data + i) T(std::move(fData[i]));
      fData[i].~T();
    }
    if (fData) XmlFree(arena, fData, fCapacity * kSize, alignof(T));
    fData = data;
    fCapacity = static_cast<uint32_t>(capacity);
  }
  void push_back(TXmlArena* arena, T item) { insert(arena, fSize, std::move(item)); }
  // Appends the item that make returns, made where it stays: an item built of texts that were
  // just written byte by byte is not read back whole to be moved.
  template <class Make>
  void push_back_made(TXmlArena* arena, Make make) {
    RoomForOne(arena);
    new (fData + fSize) T(make());
    ++fSize;
  }
  void insert(TXmlArena* arena, size_t index, T item) {
    RoomForOne(arena);
    new (fData + fSize) T(std::move(item));
    for (size_t i = fSize; i > index; --i) std::swap(fData[i], fData[i - 1]);
    ++fSize;
  }
  void erase(size_t index) {
    for (size_t i = index; i + 1 < fSize; ++i) std::swap(fData[i], fData[i + 1]);
    fData[--fSize].~T();
  }
  template <class Predicate>
  void erase_if(Predicate predicate) {
    size_t kept = 0;
    for (size_t i = 0; i < fSize; ++i) {
      if (!predicate(fData[i])) std::swap(fData[kept++], fData[i]);
    }
    while (fSize > kept) fData[--fSize].~T();
  }
  void assign(TXmlArena* arena, const TXmlList& other) {
    clear();
    reserve(arena, other.fSize);
    for (const T& item : other) new (fData + fSize++) T(item);
  }
  void clear() {
    while (fSize > 0) fData[--fSize].~T();
  }
  void Release(TXmlArena* arena) {
    clear();
    if (fData) XmlFree(arena, fData, fCapacity * kSize, alignof(T));
    fData = nullptr;
    fCapacity = 0;
  }

 private:
  static constexpr size_t kSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression): T* lists

  void RoomForOne(TXmlArena* arena) {
    if (fSize == fCapacity) reserve(arena, fCapacity ? size_t{fCapacity} * 2 : 1);
  }

  T* fData = nullptr;
  uint32_t fSize = 0;
  uint32_t fCapacity = 0;
};

// Text of a node: a view of the arena memory the node was loaded into, or its own characters. A
// copy of a TXmlText owns its text, so that only nodes of an arena ever view it; a large string
// moved in is adopted, not copied. Sixteen bytes (a node holds two, an attribute two), which hold
// a short text themselves: names and small values built in code cost no allocation.
class TXmlText {
 public:
  TXmlText() = default;
  explicit TXmlText(std::string_view text) { Copy(text); }
  explicit TXmlText(std::string&& text) {
    if (text.size() < kAdoptedSize) {
      Copy(text);
    } else {
      Set(static_cast<const char*>(static_cast<void*>(new std::string(std::move(text)))), kAdopted);
    }
  }
  static TXmlText View(std::string_view text) {
    TXmlText viewing;
    if (!text.empty()) viewing.Set(text.data(), text.size());
    return viewing;
  }
  // A text longer than a short one is copied into a block of arena (a reusing one), which its
  // holder gives back with FreeIn: the destructor does not know the arena. plain marks it so
  // (plain()): the caller knows that JudgeXmlAttributeValue finds it plain.
  static TXmlText InArena(TXmlArena* arena, std::string_view text, bool plain);
  // The decimal digits of value, made plain; as InArena makes a longer text. Up to 15 digits are
  // written straight into the text's own bytes.
  static TXmlText PlainDecimal(std::int64_t value, TXmlArena* arena);
  // Gives back the block of a text made by InArena, leaving this empty; nothing for other texts.
  void FreeIn(TXmlArena* arena) {
    if (Mode() == kArenaMode) FreeBlock(arena);
  }
  // A short text is its sixteen bytes: copied as they are.
  TXmlText(const TXmlText& other) {
    if (other.Mode() == kShortMode) {
      fBytes = other.fBytes;
    } else {
      Copy(other.view());
    }
  }
  TXmlText& operator=(const TXmlText& other) {
    if (this != &other) *this = TXmlText(other.view());
    return *this;
  }
  TXmlText(TXmlText&& other) noexcept : fBytes(other.fBytes) { other.fBytes = {}; }
  TXmlText& operator=(TXmlText&& other) noexcept {
    std::swap(fBytes, other.fBytes);
    return *this;
  }
  // Views, short texts and moved-from texts (most of those destroyed) own nothing: one test.
  ~TXmlText() {
    if ((fBytes[kTag] & kOwnsBit) != 0) Release();
  }

  // Inline at every read: the walks read it for every name and value.
  [[gnu::always_inline]] std::string_view view() const {
    const char tag = fBytes[kTag];
    if (tag == kViewMode) return {Data(), Size()};
    if (IsShort(tag)) return {fBytes.data(), static_cast<size_t>(tag & kShortLength)};
    if (tag == kAdoptedMode) return *Adopted();
    return {Data(), Size() & kSizeMask};  // copied or in an arena
  }
  std::string str() const { return std::string(view()); }
  bool empty() const { return Size() == 0; }
  // The size of view(), without finding where the text is.
  size_t length() const {
    const char tag = fBytes[kTag];
    if (tag == kViewMode) return Size();
    if (IsShort(tag)) return static_cast<size_t>(tag & kShortLength);
    if (tag == kAdoptedMode) return Adopted()->size();
    return Size() & kSizeMask;  // copied or in an arena
  }
  // A text of up to 15 bytes, held in its own sixteen bytes.
  bool isShort() const { return IsShort(fBytes[kTag]); }
  // Writes a short text at out as its sixteen bytes, whatever its length, and returns the end of
  // the text: out has room for kCopySlack bytes, and those past the text are left for what is
  // written next.
  static constexpr size_t kCopySlack = 16;
  char* CopyShortTo(char* out) const {
    std::memcpy(out, fBytes.data(), sizeof fBytes);
    return out + (fBytes[kTag] & kShortLength);
  }
  // Short texts (names) compare as they are held, their unused bytes being zero; others by view.
  bool operator==(const TXmlText& other) const {
    if (Mode() != kShortMode || other.Mode() != kShortMode) return view() == other.view();
    std::uint64_t a[2], b[2];
    std::memcpy(a, fBytes.data(), sizeof a);
    std::memcpy(b, other.fBytes.data(), sizeof b);
    return a[0] == b[0] && ((a[1] ^ b[1]) & ~kPlainFlag) == 0;
  }
  // True for a short text or a text in an arena made as plain (InArena): one that
  // JudgeXmlAttributeValue finds plain, written without the search for escapes. A copy of a short
  // text keeps the mark; a changed text is a new one, made without it.
  bool plain() const { return (fBytes[kTag] & (kOwnsBit | kPlainBit)) == kPlainBit; }

 private:
  // The last byte (the size's highest on little-endian machines) tells what the bytes hold: a
  // pointer and a size for a view (0) or characters of its own (new[], kCopiedMode), a pointer to
  // an adopted string (kAdoptedMode; the string stays put when this moves), a short text's
  // characters and its length (kShortMode), or a pointer and a size for characters in an arena's
  // block (kArenaMode), which the holder frees. The short and the arena tags may carry kPlainBit.
  static_assert(sizeof(size_t) == 8 && sizeof(const char*) == 8 &&
                std::endian::native == std::endian::little);
  static constexpr size_t kTag = 15;
  static constexpr char kViewMode = 0, kCopiedMode = '\x80', kAdoptedMode = '\xFF';
  static constexpr char kShortMode = '\x20', kArenaMode = '\x40';
  static constexpr char kOwnsBit = '\x80';  // set in the copied and the adopted tags only
  static constexpr char kPlainBit = 0x10;   // plain(), in the short and the arena tags only
  static constexpr std::uint64_t kPlainFlag = std::uint64_t{0x10} << 56;  // the bit in a word
  static constexpr char kShortLength = 0x0F;
  static constexpr size_t kSizeMask = ~size_t{0} >> 8;
  static constexpr size_t kCopied = size_t{0x80} << 56;
  static constexpr size_t kInArena = size_t{0x40} << 56;
  static constexpr size_t kAdopted = ~size_t{0};
  static constexpr size_t kAdoptedSize = size_t{4} << 10;

  void Release();
  void FreeBlock(TXmlArena* arena);
  // Holds what PlainDecimal makes of a number of more than 15 digits.
  [[gnu::noinline]] void SetLongDecimal(std::int64_t value, TXmlArena* arena);
  // Holds a copy of text (longer than a short text) in a block of arena.
  void SetInArena(TXmlArena* arena, std::string_view text, bool plain);
  // The short tags are 0x20 to 0x3F: the mode, the plain bit and the length.
  static bool IsShort(char tag) { return (tag & ~(kPlainBit | kShortLength)) == kShortMode; }
  char Mode() const {
    const char tag = fBytes[kTag];
    if (IsShort(tag)) return kShortMode;
    return tag == (kArenaMode | kPlainBit) ? kArenaMode : tag;
  }
  const char* Data() const {
    const char* data = nullptr;
    std::memcpy(&data, fBytes.data(), sizeof data);
    return data;
  }
  size_t Size() const {
    size_t size = 0;
    std::memcpy(&size, fBytes.data() + sizeof(const char*), sizeof size);
    return size;
  }
  std::string* Adopted() const {
    return static_cast<std::string*>(const_cast<void*>(static_cast<const void*>(Data())));
  }
  void Set(const char* data, size_t size) {
    std::memcpy(fBytes.data(), &data, sizeof data);
    std::memcpy(fBytes.data() + sizeof data, &size, sizeof size);
  }
  // mark: kPlainBit for a short text made plain, otherwise 0.
  void Copy(std::string_view text, char mark = 0) {
    if (text.empty()) return;
    if (text.size() <= static_cast<size_t>(kShortLength)) {
      XmlCopyBytes(fBytes.data(), text.data(), text.size());
      fBytes[kTag] = static_cast<char>(kShortMode | mark | static_cast<char>(text.size()));
      return;
    }
    char* copy = new char[text.size()];
    XmlCopyBytes(copy, text.data(), text.size());
    Set(copy, text.size() | kCopied);
  }

  alignas(8) std::array<char, 16> fBytes{};
};

// A name checked once, for the elements or attributes of many rows that it names: the check is
// not repeated per element. An invalid name is refused where it is used, as a string would be.
class TXmlName {
 public:
  explicit TXmlName(std::string name);
  const std::string& str() const { return fName; }
  // The name as nodes hold it, copied into each node it names.
  const TXmlText& text() const { return fText; }
  bool valid() const { return fValid; }

 private:
  std::string fName;
  TXmlText fText;
  bool fValid;
};

// The names of the attributes of many rows, checked once for all of them: each for being a name,
// and the whole for naming no attribute twice.
class TXmlAttributeNames {
 public:
  explicit TXmlAttributeNames(const std::vector<std::string>& names);
  size_t size() const { return fNames.size(); }
  const TXmlName& operator[](size_t index) const { return fNames[index]; }
  // Every name valid and none twice: a row that has no attributes yet takes them without looking
  // for one of the same name.
  bool distinctAndValid() const { return fDistinctAndValid; }

 private:
  std::vector<TXmlName> fNames;
  bool fDistinctAndValid;
};

// Why the last loadXML failed; line and linepos count from 1 (linepos in characters), filepos is
// the byte offset in the text as UTF-8 (converted from its encoding, without a byte order mark).
// Empty reason and zeros after a successful load.
struct IXMLDOMParseError {
  std::string reason;
  int line = 0;
  int linepos = 0;
  size_t filepos = 0;
};

// childNodes() is live (it follows later changes of the parent); getElementsByTagName() is a
// snapshot taken when it is called. item() out of range gives nullptr.
class IXMLDOMNodeList {
 public:
  virtual ~IXMLDOMNodeList() = default;
  virtual int length() const = 0;
  virtual IXMLDOMNodePtr item(int index) const = 0;
};

// Opens the node constructors (public for make_shared and placement) to the DOM's own code only:
// nodes come from documents.
class TXmlNodeKey {
  friend class IXMLDOMNode;
  friend IXMLDOMDocumentPtr CreateXmlDocument();
  TXmlNodeKey() = default;
};

class IXMLDOMNode {
 public:
  IXMLDOMNode(TXmlNodeKey, DOMNodeType type, IXMLDOMDocument* owner, TXmlText name, TXmlText value,
              TXmlArena* arena);
  virtual ~IXMLDOMNode();
  IXMLDOMNode(const IXMLDOMNode&) = delete;
  IXMLDOMNode& operator=(const IXMLDOMNode&) = delete;

  DOMNodeType nodeType() const { return fType; }
  // The tag of an element, the target of a processing instruction, otherwise "#text",
  // "#cdata-section", "#comment" or "#document".
  std::string nodeName() const;
  // The character data of text, CDATA, comment and processing instruction; null for elements
  // and documents, whose setNodeValue raises.
  Variant nodeValue() const;
  void setNodeValue(const Variant& value);
  // Elements and documents: the text of all text and CDATA descendants, in document order.
  // setText of an element replaces its children by one text node (none for "").
  std::string text() const;
  void setText(const std::string& text);
  std::string xml() const;
  // Writes what xml() gives to out, in chunks, without holding the whole text; the stream's
  // state tells whether it was written (the stream is not flushed).
  void save(std::ostream& out) const;

  IXMLDOMNodePtr parentNode() const;
  // nullptr for a document.
  IXMLDOMDocumentPtr ownerDocument() const;
  IXMLDOMNodeListPtr childNodes() const;
  IXMLDOMNodePtr firstChild() const;
  IXMLDOMNodePtr lastChild() const;
  IXMLDOMNodePtr nextSibling() const;
  IXMLDOMNodePtr previousSibling() const;
  bool hasChildNodes() const { return !fChildren.empty(); }
  // The children without handles, for reading many: index 0 to childCount() - 1. A child read so
  // is valid while it stays a child; an index out of range raises EXmlError.
  size_t childCount() const { return fChildren.size(); }
  const IXMLDOMNode& childAt(size_t index) const {
    if (index >= fChildren.size()) ChildIndexOutOfRange(index);
    return *fChildren[index];
  }

  // Insertion moves newChild from wherever it is, also from another document, whose subtree
  // then belongs to this node's document. Each returns the inserted (or removed) node.
  IXMLDOMNodePtr appendChild(const IXMLDOMNodePtr& newChild);
  // A null refChild appends.
  IXMLDOMNodePtr insertBefore(const IXMLDOMNodePtr& newChild, const IXMLDOMNodePtr& refChild);
  IXMLDOMNodePtr removeChild(const IXMLDOMNodePtr& child);
  // Returns oldChild, now detached.
  IXMLDOMNodePtr replaceChild(const IXMLDOMNodePtr& newChild, const IXMLDOMNodePtr& oldChild);
  // A detached copy in the same document (attributes included); deep copies the subtree too.
  // A document's clone is a new document.
  IXMLDOMNodePtr cloneNode(bool deep) const;

 protected:
  IXMLDOMNodeListPtr ElementsByTagName(const std::string& tagName) const;
  void RemoveChildren();
  // Marks the load this node belongs to (a document: its current load) as changed, so that its
  // tree is freed node by node.
  void Touch() const;
  // IXMLDOMElement::appendNewElement.
  IXMLDOMNode* AppendNewElement(const TXmlName& tagName, size_t attributeRoom);
  // arena: the load's for the nodes it builds, the document's own for nodes built in code.
  // A node of any type but the document, held by nothing yet: the caller links or pins it.
  static IXMLDOMNode* NewNode(DOMNodeType type, IXMLDOMDocument* owner, TXmlText name,
                              TXmlText value, TXmlArena* arena);
  // A handle to node for the caller (nullptr for nullptr).
  template <class T>
  static std::shared_ptr<T> Handle(const IXMLDOMNode* node);

  struct TAttribute {
    TXmlText name;
    TXmlText value;
  };
  using TAttributes = TXmlList<TAttribute>;
  using TChildren = TXmlList<IXMLDOMNode*>;

  // What an attribute adds to its start tag, less the escapes: ' name="value"'.
  static size_t TextBytes(size_t nameSize, size_t valueSize) {
    return nameSize + valueSize + std::string_view(" =\"\"").size();
  }
  static size_t TextBytes(const TAttribute& attribute) {
    return TextBytes(attribute.name.length(), attribute.value.length());
  }
  // Keeps the sum of TextBytes over the attributes of a built element as they change, so that
  // sizing a tree does not read every attribute; a sum that does not fit (or a count gone wrong),
  // and a loaded element's, are unknown, counted when asked.
  void AttributeBytesChanged(size_t added, size_t removed) {
    if (fAttributeBytes == kUnknownAttributeBytes) return;
    const size_t bytes = size_t{fAttributeBytes} + added - removed;
    fAttributeBytes =
        bytes < kUnknownAttributeBytes ? static_cast<std::uint32_t>(bytes) : kUnknownAttributeBytes;
    if (!fParent) return;
    if (fAttributeBytes == kUnknownAttributeBytes) {
      fParent->ChildrenUnsized();
    } else {
      fParent->ChildrenResized(added, removed);
    }
  }

 private:
  friend class IXMLDOMDocument;
  friend class TXmlNodePin;
  friend class TXmlChildList;
  friend class TXmlBuilder;

  template <class Enter, class Leave>
  static void Walk(const IXMLDOMNode* root, Enter enter, Leave leave);
  std::string Describe() const;
  [[noreturn]] void ChildIndexOutOfRange(size_t index) const;
  IXMLDOMDocument* Document() const;
  // size: what child writes (KeptSize), from callers that know it without reading the child.
  void LinkChild(IXMLDOMNode* child, size_t size);
  size_t ChildIndex(const IXMLDOMNode* node, const char* operation) const;
  void CheckCanInsert(const IXMLDOMNode* child, const IXMLDOMNode* replaced,
                      const char* operation) const;
  void InsertAt(IXMLDOMNode* child, size_t index);
  void DetachAt(size_t index);
  void Renumber(size_t from);
  void Adopt(IXMLDOMDocument* document);
  void WriteXml(TXmlWriter& out) const;
  void WriteStartTag(TXmlWriter& out) const;
  size_t UnescapedSize() const;
  // Frees a node that neither a parent nor a handle holds, with its subtree but for the nodes
  // handles hold, which become detached tops.
  static void ReleaseIfUnheld(IXMLDOMNode* node);
  static void Free(IXMLDOMNode* top);

  static constexpr std::uint32_t kUnknownAttributeBytes = (std::uint32_t{1} << 24) - 1;
  // The sum of TextBytes over the attributes: fAttributeBytes, or counted when that is unknown.
  size_t AttributeBytes() const;

  // For an element loaded from text, where its start tag stood; for any other node, the size of
  // what its children write (less the escapes), kept through every change while it is known, so
  // that xml() of a built tree is sized without a walk. One word, so that a node stays 128 bytes.
  class TSourceOrSize {
   public:
    static TSourceOrSize Source(TTextPosition at) {
      TSourceOrSize source;
      source.fWord = kSourceBit | std::uint64_t{static_cast<std::uint32_t>(at.Line)} << 31 |
                     static_cast<std::uint32_t>(at.Column);
      return source;
    }
    // Zeros but for an element loaded from text.
    TTextPosition source() const {
      if ((fWord & kSourceBit) == 0) return {};
      return {static_cast<int>((fWord >> 31) & kPositionMask),
              static_cast<int>(fWord & kPositionMask)};
    }
    bool sized() const { return fWord < kUnsized; }
    size_t size() const { return fWord; }
    void Resize(size_t added, size_t removed) { fWord += added - removed; }
    void Unsize() {
      if (sized()) fWord = kUnsized;
    }
    // The children are gone: nothing is written for them (a loaded element keeps its position).
    void Empty() {
      if ((fWord & kSourceBit) == 0) fWord = 0;
    }

   private:
    // Line and column are positive ints: 31 bits each.
    static constexpr std::uint64_t kSourceBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kUnsized = std::uint64_t{1} << 62;
    static constexpr std::uint64_t kPositionMask = (std::uint64_t{1} << 31) - 1;
    std::uint64_t fWord = 0;
  };
  // Kept sizes are carried this many ancestors up from a change; a node higher up goes unsized,
  // so that a change deep in a tall tree does not climb the whole of it.
  static constexpr size_t kSizedLevels = 16;
  // What an element writes without its children, less the escapes.
  static size_t ElementSize(size_t nameSize, size_t attributeBytes) {
    return 2 * nameSize + std::string_view("<></>").size() + attributeBytes;
  }
  // What this node writes, less the escapes (one node's part of UnescapedSize, children left out).
  size_t OwnSize() const {
    if (fType == NODE_ELEMENT) return ElementSize(fName.length(), AttributeBytes());
    size_t size = fName.length() + fValue.length();
    if (fType != NODE_TEXT) {
      size += std::string_view("<![CDATA[]]>").size();  // the most markup of the others
    }
    return size;
  }
  // What this node and its subtree write, less the escapes, when that is kept; otherwise
  // kNotKept. A plain number, not an optional: one built on the stack for a call is read back
  // whole while its flag byte is still being stored.
  static constexpr size_t kNotKept = ~size_t{0};
  size_t KeptSize() const {
    if (!fSize.sized() || (fType == NODE_ELEMENT && fAttributeBytes == kUnknownAttributeBytes))
      return kNotKept;
    return OwnSize() + fSize.size();
  }
  // One of this node's children now writes added bytes more and removed fewer.
  void ChildrenResized(size_t added, size_t removed);
  // One of this node's children writes what is not kept: neither does this node nor any above.
  void ChildrenUnsized();
  // What a child linked here (of that KeptSize) or unlinked from here does to the kept size.
  void ChildLinked(size_t size);
  void ChildUnlinked(const IXMLDOMNode& child);

  // The fields that sizing a tree reads come first: the first of a node's two cache lines.
  DOMNodeType fType : 8;
  // AttributeBytesChanged's sum; it shares a word with the type, so that a node stays 128 bytes.
  std::uint32_t fAttributeBytes : 24 = 0;
  uint32_t fIndex = 0;  // position in the parent's fChildren

 protected:
  TXmlText fName;   // tag name or processing instruction target
  TXmlText fValue;  // character data or processing instruction data

 private:
  TChildren fChildren;

 protected:
  TXmlArena* fArena;  // where this node and its lists are allocated
  TAttributes fAttributes;
  mutable std::unique_ptr<std::vector<TXmlAttribute>> fAttributeCopy;  // what attributes() gave
  TSourceOrSize fSize;

 private:
  IXMLDOMDocument* fOwner;  // borrowed; alive while this node is in its tree or held by a handle
  TXmlNodePin* fPin = nullptr;     // the handles to this node, while there are any
  IXMLDOMNode* fParent = nullptr;  // borrowed: the parent owns this node
};

class IXMLDOMElement : public IXMLDOMNode {
 public:
  using IXMLDOMNode::IXMLDOMNode;
  std::string tagName() const { return fName.str(); }
  // The tag as a view of the element's own text, for comparing without a copy: valid while the
  // element lives.
  std::string_view tagNameView() const { return fName.view(); }
  // The attribute's text as a string variant; Variant::Null() when there is none.
  Variant getAttribute(const std::string& name) const;
  // Strings as they are, integers in decimal, Booleans as "True" / "False", unassigned as "";
  // null and arrays raise EXmlError. An existing attribute keeps its place.
  void setAttribute(const std::string& name, const Variant& value);
  void setAttribute(const TXmlName& name, const Variant& value);
  // setAttribute(names[i], *valueAt(i)) for each i in order, skipping those valueAt gives
  // nullptr for. An element without attributes (as appendNewElement makes) takes distinct valid
  // names without the search for an attribute of the same name that each setAttribute makes.
  template <class ValueAt>
  void setAttributes(const TXmlAttributeNames& names, ValueAt valueAt) {
    const bool append = fAttributes.empty() && names.distinctAndValid();
    bool changed = false;  // the change is marked once, at the first attribute set
    size_t appended = 0;   // TextBytes of the attributes appended
    for (size_t i = 0; i < names.size(); ++i) {
      const Variant* const value = valueAt(i);
      if (!value) continue;
      if (append) {
        if (!changed) {
          fAttributeCopy.reset();
          Touch();
          changed = true;
        }
        // Built where it stays: texts written byte by byte are not read back whole to be moved.
        AppendAttribute([&] {
          return TAttribute{names[i].text(), AttributeText(names[i].str(), *value)};
        });
        appended += TextBytes(names[i].str().size(), fAttributes.back().value.length());
      } else {
        setAttribute(names[i], *value);
      }
    }
    AttributeBytesChanged(appended, 0);
  }
  void removeAttribute(const std::string& name);
  // In insertion (document) order; valid until the next change of the attributes.
  const std::vector<TXmlAttribute>& attributes() const;

  // Reads without copies. The views are of the element's own text: valid while the element
  // lives and its attributes do not change (setAttribute or removeAttribute of any of them may
  // move or free the text). Read them again after a change; copy what is kept.
  // The value of the attribute name; none when the element has no such attribute.
  std::optional<std::string_view> attributeView(std::string_view name) const;
  // The attributes in insertion (document) order: index 0 to attributeCount() - 1; an index out
  // of range raises EXmlError.
  size_t attributeCount() const { return fAttributes.size(); }
  TXmlAttributeView attributeAt(size_t index) const {
    if (index >= fAttributes.size()) AttributeIndexOutOfRange(index);
    const TAttribute& attribute = fAttributes[index];
    return {attribute.name.view(), attribute.value.view()};
  }
  // Where the start tag stood in the text it was loaded from; zeros for an element built in code
  // (clones included).
  TTextPosition sourcePosition() const { return fSize.source(); }
  // Descendant elements of that tag ("*" for all) in document order.
  IXMLDOMNodeListPtr getElementsByTagName(const std::string& tagName) const {
    return ElementsByTagName(tagName);
  }
  // createElement and appendChild in one, for building many rows: the new last child, with room
  // for attributeRoom attributes. No handle is made; the element is this element's to hold, and
  // the reference is valid while it stays here.
  IXMLDOMElement& appendNewElement(const TXmlName& tagName, size_t attributeRoom) {
    return static_cast<IXMLDOMElement&>(*AppendNewElement(tagName, attributeRoom));
  }

 private:
  [[noreturn]] void AttributeIndexOutOfRange(size_t index) const;
  void SetAttributeText(std::string_view name, const Variant& value);
  // The text value is held as for the attribute name; raises as setAttribute does.
  TXmlText AttributeText(std::string_view name, const Variant& value) const;
  // Appends the attribute that make returns.
  template <class Make>
  void AppendAttribute(Make make) {
    // Elements built in code get their attributes one by one: room for a few at once.
    constexpr size_t kFirstRoom = 4;
    if (fAttributes.capacity() == 0) fAttributes.reserve(fArena, kFirstRoom);
    fAttributes.push_back_made(fArena, make);
  }
};

class IXMLDOMCharacterData : public IXMLDOMNode {
 public:
  using IXMLDOMNode::IXMLDOMNode;
  std::string data() const { return fValue.str(); }
  void setData(const std::string& data) { setText(data); }
};

class IXMLDOMText : public IXMLDOMCharacterData {
 public:
  using IXMLDOMCharacterData::IXMLDOMCharacterData;
};

class IXMLDOMCDATASection : public IXMLDOMText {
 public:
  using IXMLDOMText::IXMLDOMText;
};

class IXMLDOMComment : public IXMLDOMCharacterData {
 public:
  using IXMLDOMCharacterData::IXMLDOMCharacterData;
};

class IXMLDOMProcessingInstruction : public IXMLDOMNode {
 public:
  using IXMLDOMNode::IXMLDOMNode;
  std::string target() const { return fName.str(); }
  std::string data() const { return fValue.str(); }
};

class IXMLDOMDocument : public IXMLDOMNode {
 public:
  using IXMLDOMNode::IXMLDOMNode;
  // The root element; nullptr for an empty document.
  IXMLDOMElementPtr documentElement() const;
  // New nodes of this document, not yet in its tree.
  IXMLDOMElementPtr createElement(const std::string& tagName);
  IXMLDOMTextPtr createTextNode(const std::string& data);
  IXMLDOMCDATASectionPtr createCDATASection(std::string data);  // moved in, not copied
  IXMLDOMCommentPtr createComment(const std::string& data);
  IXMLDOMProcessingInstructionPtr createProcessingInstruction(const std::string& target,
                                                              const std::string& data);
  IXMLDOMNodeListPtr getElementsByTagName(const std::string& tagName) const {
    return ElementsByTagName(tagName);
  }
  ~IXMLDOMDocument() override;
  IXMLDOMDocument(const IXMLDOMDocument&) = delete;
  IXMLDOMDocument& operator=(const IXMLDOMDocument&) = delete;

  // Replaces the content with the parsed text. On failure the document is left empty and
  // parseError() says why. Handles to nodes of the old content stay valid; those nodes are
  // detached and still belong to this document.
  bool loadXML(const std::string& text);
  const IXMLDOMParseError& parseError() const { return fParseError; }

 private:
  friend class IXMLDOMNode;
  friend class TXmlNodePin;
  friend IXMLDOMDocumentPtr CreateXmlDocument();
  void HoldArena(TXmlArena* arena);
  // Lets the tree go, the arena's hold kept.
  void DropTree();
  // The arena of the nodes (and handles) this document builds in code, made when first needed.
  TXmlArena* OwnArena();

  std::weak_ptr<IXMLDOMDocument> fSelf;
  IXMLDOMParseError fParseError;
  TXmlArena* fArena = nullptr;     // of the last load, held (one count) while the document lives
  TXmlArena* fOwnArena = nullptr;  // held (one count) while the document lives
};

// A new empty document.
IXMLDOMDocumentPtr CreateXmlDocument();

// Parses text or raises EXmlError "source: line L, column C: reason"; source names where the
// text came from ("report description", a file name).
IXMLDOMDocumentPtr LoadXmlDocument(const std::string& text, const std::string& source);

// The root element of LoadXmlDocument(text, source); it keeps its document alive.
IXMLDOMElementPtr LoadXmlElement(const std::string& text, const std::string& source);
