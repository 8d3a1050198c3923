// Loading: pugixml parses the text in place, in an arena of the document; TXmlBuilder checks what
// pugixml leaves lenient (names, duplicate attributes, references, comments, a single root
// element, no DOCTYPE) and builds our tree in the same arena, viewing the parsed text.
#include <pugixml.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/xml/XmlArena.h"
#include "platform/xml/XmlChars.h"
#include "platform/xml/XmlDom.h"
#include "platform/xml/XmlProlog.h"

namespace {

// Options: keep CDATA, comments, processing instructions and the DOCTYPE (to refuse it);
// references are decoded by us, strictly; the declaration is checked for its place and skipped.
constexpr unsigned kParseOptions =
    pugi::parse_fragment | pugi::parse_declaration | pugi::parse_cdata | pugi::parse_comments |
    pugi::parse_pi | pugi::parse_doctype | pugi::parse_eol | pugi::parse_wconv_attribute;

struct TXmlSyntaxError {
  size_t offset;
  std::string reason;
};

// 'text', built by appending (GCC 12 warns falsely on "'" + std::string at -O2 and above).
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted.append(text).append("'");
  return quoted;
}

IXMLDOMParseError Locate(std::string_view text, const TXmlSyntaxError& error) {
  const TTextPosition at = LineColumnAt(text, error.offset);
  return {error.reason, at.Line, at.Column, std::min(error.offset, text.size())};
}

}  // namespace

class TXmlBuilder {
 public:
  // Fills the empty document from text or throws TXmlSyntaxError; the nodes are built in arena,
  // whose text is set to the parsed buffer.
  static void Build(IXMLDOMDocument& document, std::string_view text, TXmlArena& arena);

 private:
  TXmlBuilder(IXMLDOMDocument& document, std::string_view text, std::string_view buffer,
              TXmlArena& arena)
      : fDocument(document), fBuffer(buffer), fArena(arena), fPositions(text) {
    Open(document);
  }
  TXmlBuilder(const TXmlBuilder&) = delete;
  TXmlBuilder& operator=(const TXmlBuilder&) = delete;
  // A failed load leaves children unlinked: linked now, the document frees them.
  ~TXmlBuilder() {
    while (!fLevels.empty()) Close();
  }

  [[noreturn]] void Fail(const char* at, const std::string& reason) const;
  // The children of a node are gathered while they are built, then linked in one list of their
  // exact size when the last one is done.
  void Open(IXMLDOMNode& parent) { fLevels.push_back({&parent, fPending.size()}); }
  void Close();
  IXMLDOMNode& Parent() const { return *fLevels.back().parent; }
  // The element added, or nullptr for any other node.
  IXMLDOMNode* Add(pugi::xml_node source);
  IXMLDOMNode* AddElement(pugi::xml_node source);
  void Link(IXMLDOMNode* child);
  void Link(DOMNodeType type, TXmlText name, TXmlText value);
  // The offset of the first NUL, a or b in text (NUL-terminated, in the buffer or empty).
  size_t Find(const char* text, char a, char b) const;
  // Find by eight-byte words, then bytes: what blocks leave near the buffer's end, or all of it.
  size_t FindInWords(const char* text, char a, char b) const;
  // The decoded value, in place.
  std::string_view DecodeText(char* raw) const;
  static std::optional<TXmlCharIssue> Decode(char* raw, size_t plain, size_t& size, bool attribute);
  std::string_view DecodeAttribute(pugi::xml_attribute attribute, std::string_view element) const;
  void CheckAttributeNames(std::string_view element, const char* at);
  // Where the name of a declaration at the very start lies.
  const char* DeclarationStart() const;

  IXMLDOMDocument& fDocument;
  std::string_view fBuffer;  // the parsed buffer, for the offsets of errors
  TXmlArena& fArena;
  // Of the elements, met in document order, in the text as given: parsing and decoding change
  // the buffer in place.
  TTextPositionCounter fPositions;
  bool fHasRoot = false;
  struct TLevel {
    IXMLDOMNode* parent;
    size_t first;  // where its children start in fPending
  };
  std::vector<TLevel> fLevels;
  std::vector<IXMLDOMNode*> fPending;  // the children of the open levels, in document order
  // Of the element being added: its attributes decoded, and their names to find twins.
  std::vector<std::pair<std::string_view, std::string_view>> fAttributes;
  std::vector<std::string_view> fAttributeNames;
};

void TXmlBuilder::Build(IXMLDOMDocument& document, std::string_view text, TXmlArena& arena) {
  if (auto issue = FindBadXmlChar(text)) throw TXmlSyntaxError{issue->offset, issue->reason};
  // pugixml keeps a final text run whole only when the terminator is part of the buffer.
  std::string& buffer = arena.Text();
  buffer.reserve(text.size() + 1);
  buffer.assign(text);
  buffer.push_back('\0');
  pugi::xml_document source;
  const pugi::xml_parse_result result =
      source.load_buffer_inplace(buffer.data(), buffer.size(), kParseOptions, pugi::encoding_utf8);
  if (!result) throw TXmlSyntaxError{static_cast<size_t>(result.offset), result.description()};

  TXmlBuilder builder(document, text, buffer, arena);
  pugi::xml_node node = source.first_child();
  // Each step of pugixml's tree is a call: every node's first child and next sibling are asked
  // for once.
  while (node) {
    IXMLDOMNode* added = builder.Add(node);
    const pugi::xml_node first = added ? node.first_child() : pugi::xml_node();
    if (first) {
      builder.Open(*added);
      node = first;
      continue;
    }
    pugi::xml_node next = node.next_sibling();
    while (!next && node.parent() != source) {
      builder.Close();
      node = node.parent();
      next = node.next_sibling();
    }
    node = next;
  }
  builder.Close();
  if (!builder.fHasRoot) throw TXmlSyntaxError{text.size(), "no root element"};
}

void TXmlBuilder::Close() {
  const TLevel level = fLevels.back();
  fLevels.pop_back();
  IXMLDOMNode::TChildren& children = level.parent->fChildren;
  children.reserve(level.parent->fArena, fPending.size() - level.first);
  for (size_t i = level.first; i < fPending.size(); ++i)
    children.push_back(level.parent->fArena, fPending[i]);
  fPending.resize(level.first);
}

void TXmlBuilder::Fail(const char* at, const std::string& reason) const {
  // Empty values may point outside the buffer; such errors are placed at its start.
  const bool inside = at >= fBuffer.data() && at <= fBuffer.data() + fBuffer.size();
  throw TXmlSyntaxError{inside ? static_cast<size_t>(at - fBuffer.data()) : 0, reason};
}

IXMLDOMNode* TXmlBuilder::Add(pugi::xml_node source) {
  const bool topLevel = &Parent() == &fDocument;
  const pugi::xml_node_type type = source.type();
  switch (type) {
    case pugi::node_element:
      return AddElement(source);
    case pugi::node_pcdata:
    case pugi::node_cdata: {
      const char* const value = source.value();
      if (topLevel) Fail(value, "text is not allowed outside the root element");
      if (type == pugi::node_cdata) {
        Link(NODE_CDATA_SECTION, {}, TXmlText::View(value));
      } else {
        Link(NODE_TEXT, {}, TXmlText::View(DecodeText(const_cast<char*>(value))));
      }
      break;
    }
    case pugi::node_comment:
      if (!IsXmlCommentText(source.value())) {
        Fail(source.value(), "a comment cannot contain \"--\" or end with '-'");
      }
      Link(NODE_COMMENT, {}, TXmlText::View(source.value()));
      break;
    case pugi::node_pi:
      if (!IsXmlPiTarget(source.name())) {
        Fail(source.name(), Quoted(source.name()) + " is not a valid target");
      }
      Link(NODE_PROCESSING_INSTRUCTION, TXmlText::View(source.name()),
           TXmlText::View(source.value()));
      break;
    case pugi::node_declaration:
      if (std::string_view(source.name()) != "xml") {
        Fail(source.name(), Quoted(source.name()) + " is a reserved target");
      }
      if (!topLevel || source.previous_sibling() || source.name() != DeclarationStart()) {
        Fail(source.name(), "the XML declaration must stand at the very start");
      }
      break;
    case pugi::node_doctype:
      Fail(source.value(), "a DOCTYPE is not allowed (DTDs and entities are not processed)");
    default:
      break;
  }
  return nullptr;
}

IXMLDOMNode* TXmlBuilder::AddElement(pugi::xml_node source) {
  // Each accessor of pugixml is a call: every text is asked for once.
  const char* const rawName = source.name();
  const std::string_view name(rawName, XmlNameLength(rawName));
  if (name.empty()) Fail(rawName, Quoted(rawName) + " is not a valid element name");
  if (&Parent() == &fDocument) {
    if (fHasRoot) Fail(rawName, "only one root element is allowed, found " + Quoted(name));
    fHasRoot = true;
  }
  // Linked first, so that the document frees it if what follows fails.
  IXMLDOMNode* element =
      IXMLDOMNode::NewNode(NODE_ELEMENT, &fDocument, TXmlText::View(name), {}, &fArena);
  Link(element);
  if (pugi::xml_attribute attribute = source.first_attribute()) {
    fAttributes.clear();
    for (; attribute; attribute = attribute.next_attribute()) {
      const char* const rawAttributeName = attribute.name();
      const std::string_view attributeName(rawAttributeName, XmlNameLength(rawAttributeName));
      if (attributeName.empty()) {
        Fail(rawAttributeName, Quoted(rawAttributeName) + " is not a valid attribute name");
      }
      fAttributes.emplace_back(attributeName, DecodeAttribute(attribute, name));
    }
    CheckAttributeNames(name, rawName);
    element->fAttributes.reserve(element->fArena, fAttributes.size());
    for (const auto& attribute : fAttributes) {
      element->fAttributes.push_back_made(element->fArena, [&attribute] {
        return IXMLDOMNode::TAttribute{TXmlText::View(attribute.first),
                                       TXmlText::View(attribute.second)};
      });
    }
    // Counted if a text is sized, not for every load.
    element->fAttributeBytes = IXMLDOMNode::kUnknownAttributeBytes;
  }
  element->fSize = IXMLDOMNode::TSourceOrSize::Source(
      fPositions.At(static_cast<size_t>(rawName - fBuffer.data()) - 1));
  return element;
}

// No attribute twice: pairs compared for a few attributes, a sorted copy for more.
void TXmlBuilder::CheckAttributeNames(std::string_view element, const char* at) {
  const auto twice = [&](std::string_view attributeName) {
    Fail(at, Quoted(element) + " has the attribute " + Quoted(attributeName) + " twice");
  };
  constexpr size_t kFew = 8;
  if (fAttributes.size() <= kFew) {
    for (size_t i = 1; i < fAttributes.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (fAttributes[i].first == fAttributes[j].first) twice(fAttributes[i].first);
      }
    }
    return;
  }
  fAttributeNames.clear();
  for (const auto& attribute : fAttributes) fAttributeNames.push_back(attribute.first);
  std::sort(fAttributeNames.begin(), fAttributeNames.end());
  const auto found = std::adjacent_find(fAttributeNames.begin(), fAttributeNames.end());
  if (found != fAttributeNames.end()) twice(*found);
}

// The parent and index are set now, as LinkChild sets them; the list follows in Close.
void TXmlBuilder::Link(IXMLDOMNode* child) {
  const TLevel& level = fLevels.back();
  child->fParent = level.parent;
  child->fIndex = static_cast<uint32_t>(fPending.size() - level.first);
  fPending.push_back(child);
}

void TXmlBuilder::Link(DOMNodeType type, TXmlText name, TXmlText value) {
  Link(IXMLDOMNode::NewNode(type, &fDocument, std::move(name), std::move(value), &fArena));
}

// Text and attribute values with references are decoded in place: the buffer is the arena's.
// Sixteen bytes at a time with SSE2, otherwise eight, where the buffer holds them: in words, a
// borrow runs only upwards from a byte that matches, so the lowest flag is exact.
size_t TXmlBuilder::Find(const char* text, char a, char b) const {
#if defined(__SSE2__)
  const char* const end = fBuffer.data() + fBuffer.size();
  if (text >= fBuffer.data() && text < end) {
    const __m128i aBlock = _mm_set1_epi8(a), bBlock = _mm_set1_epi8(b);
    size_t at = 0;
    for (; static_cast<size_t>(end - text) - at >= 16; at += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      const __m128i found =
          _mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()),
                       _mm_or_si128(_mm_cmpeq_epi8(block, aBlock), _mm_cmpeq_epi8(block, bBlock)));
      if (const int bits = _mm_movemask_epi8(found))
        return at + std::countr_zero(static_cast<unsigned>(bits));
    }
    return at + FindInWords(text + at, a, b);
  }
#endif
  return FindInWords(text, a, b);
}

size_t TXmlBuilder::FindInWords(const char* text, char a, char b) const {
  constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  const auto zeroBytes = [](uint64_t word) { return (word - kOnes) & ~word & kHigh; };
  const uint64_t aWord = kOnes * static_cast<unsigned char>(a);
  const uint64_t bWord = kOnes * static_cast<unsigned char>(b);
  const char* const end = fBuffer.data() + fBuffer.size();
  size_t at = 0;
  if (text >= fBuffer.data() && text < end) {
    for (; static_cast<size_t>(end - text) - at >= sizeof(uint64_t); at += sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, text + at, sizeof word);
      if (const uint64_t found =
              zeroBytes(word) | zeroBytes(word ^ aWord) | zeroBytes(word ^ bWord))
        return at + static_cast<size_t>(std::countr_zero(found)) / 8;
    }
  }
  while (text[at] != '\0' && text[at] != a && text[at] != b) ++at;
  return at;
}

// The text before plain is left as it is: decoding starts at the first reference.
std::optional<TXmlCharIssue> TXmlBuilder::Decode(char* raw, size_t plain, size_t& size,
                                                 bool attribute) {
  size_t rest = size - plain;
  auto issue = DecodeXmlReferences(raw + plain, rest, attribute);
  if (issue) issue->offset += plain;
  size = plain + rest;
  return issue;
}

std::string_view TXmlBuilder::DecodeText(char* raw) const {
  size_t size = 0;
  size_t firstReference = std::string_view::npos;
  for (size = Find(raw, '&', ']'); raw[size] != '\0'; size += 1 + Find(raw + size + 1, '&', ']')) {
    if (raw[size] == '&') {
      firstReference = std::min(firstReference, size);
    } else if (raw[size + 1] == ']' && raw[size + 2] == '>') {
      Fail(raw + size, "\"]]>\" is not allowed in text");
    }
  }
  if (firstReference == std::string_view::npos) return {raw, size};
  if (auto issue = Decode(raw, firstReference, size, false)) {
    Fail(raw + issue->offset, "text: " + issue->reason);
  }
  return {raw, size};
}

std::string_view TXmlBuilder::DecodeAttribute(pugi::xml_attribute attribute,
                                              std::string_view element) const {
  char* const start = const_cast<char*>(attribute.value());
  // One scan finds the end of a plain value (the common case) or what needs decoding.
  const size_t plain = Find(start, '&', '<');
  if (start[plain] == '\0') return {start, plain};
  size_t size = plain + std::strlen(start + plain);
  if (auto issue = Decode(start, plain, size, true)) {
    Fail(start + issue->offset,
         "attribute " + Quoted(attribute.name()) + " of " + Quoted(element) + ": " + issue->reason);
  }
  return {start, size};
}

const char* TXmlBuilder::DeclarationStart() const {
  return fBuffer.data() + std::string_view("<?").size();
}

bool IXMLDOMDocument::loadXML(const std::string& text) {
  DropTree();
  fParseError = {};
  HoldArena(nullptr);
  std::string converted;
  std::string_view utf8;
  try {
    if (auto issue = DecodeXmlText(text, converted, utf8)) {
      throw TXmlSyntaxError{issue->offset, issue->reason};
    }
    HoldArena(new TXmlArena);
    ChildrenUnsized();  // a loaded tree is sized node by node when asked
    TXmlBuilder::Build(*this, utf8, *fArena);
    return true;
  } catch (const TXmlSyntaxError& error) {
    DropTree();
    HoldArena(nullptr);
    fParseError = Locate(utf8, error);
    return false;
  }
}

IXMLDOMDocumentPtr LoadXmlDocument(const std::string& text, const std::string& source) {
  IXMLDOMDocumentPtr document = CreateXmlDocument();
  if (!document->loadXML(text)) {
    const IXMLDOMParseError& error = document->parseError();
    throw EXmlError(source + ": line " + std::to_string(error.line) + ", column " +
                    std::to_string(error.linepos) + ": " + error.reason);
  }
  return document;
}

IXMLDOMElementPtr LoadXmlElement(const std::string& text, const std::string& source) {
  return LoadXmlDocument(text, source)->documentElement();
}
