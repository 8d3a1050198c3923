// Loading: pugixml parses the text, TXmlBuilder checks what pugixml leaves lenient (names,
// duplicate attributes, references, comments, a single root element, no DOCTYPE) and copies the
// parsed tree into ours.
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string_view>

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
  // Fills the empty document from text or throws TXmlSyntaxError.
  static void Build(IXMLDOMDocument& document, std::string_view text);

 private:
  TXmlBuilder(IXMLDOMDocument& document, std::string_view buffer)
      : fDocument(document), fBuffer(buffer), fPositions(buffer) {}

  [[noreturn]] void Fail(const char* at, const std::string& reason) const;
  IXMLDOMNode* Add(pugi::xml_node source, IXMLDOMNode& parent);
  IXMLDOMNode* AddElement(pugi::xml_node source, IXMLDOMNode& parent);
  void Link(IXMLDOMNode& parent, DOMNodeType type, std::string name, std::string value);
  std::string DecodeText(const char* raw) const;
  // Where the name of a declaration at the very start lies.
  const char* DeclarationStart() const;

  IXMLDOMDocument& fDocument;
  std::string_view fBuffer;         // the parsed buffer, for the offsets of errors
  TTextPositionCounter fPositions;  // of the elements, met in document order
  bool fHasRoot = false;
  std::vector<std::string_view> fAttributeNames;  // of the element being added, to find twins
};

void TXmlBuilder::Build(IXMLDOMDocument& document, std::string_view text) {
  if (auto issue = FindBadXmlChar(text)) throw TXmlSyntaxError{issue->offset, issue->reason};
  // pugixml keeps a final text run whole only when the terminator is part of the buffer.
  std::string buffer(text);
  buffer.push_back('\0');
  pugi::xml_document source;
  const pugi::xml_parse_result result =
      source.load_buffer_inplace(buffer.data(), buffer.size(), kParseOptions, pugi::encoding_utf8);
  if (!result) throw TXmlSyntaxError{static_cast<size_t>(result.offset), result.description()};

  TXmlBuilder builder(document, buffer);
  pugi::xml_node node = source.first_child();
  IXMLDOMNode* parent = &document;
  while (node) {
    IXMLDOMNode* added = builder.Add(node, *parent);
    if (node.type() == pugi::node_element && node.first_child()) {
      parent = added;
      node = node.first_child();
      continue;
    }
    while (!node.next_sibling() && node.parent() != source) {
      node = node.parent();
      parent = parent->fParent;
    }
    node = node.next_sibling();
  }
  if (!builder.fHasRoot) throw TXmlSyntaxError{text.size(), "no root element"};
}

void TXmlBuilder::Fail(const char* at, const std::string& reason) const {
  // Empty values may point outside the buffer; such errors are placed at its start.
  const bool inside = at >= fBuffer.data() && at <= fBuffer.data() + fBuffer.size();
  throw TXmlSyntaxError{inside ? static_cast<size_t>(at - fBuffer.data()) : 0, reason};
}

IXMLDOMNode* TXmlBuilder::Add(pugi::xml_node source, IXMLDOMNode& parent) {
  const bool topLevel = &parent == &fDocument;
  switch (source.type()) {
    case pugi::node_element:
      return AddElement(source, parent);
    case pugi::node_pcdata:
    case pugi::node_cdata:
      if (topLevel) Fail(source.value(), "text is not allowed outside the root element");
      if (source.type() == pugi::node_cdata) {
        Link(parent, NODE_CDATA_SECTION, {}, source.value());
      } else {
        Link(parent, NODE_TEXT, {}, DecodeText(source.value()));
      }
      break;
    case pugi::node_comment:
      if (!IsXmlCommentText(source.value())) {
        Fail(source.value(), "a comment cannot contain \"--\" or end with '-'");
      }
      Link(parent, NODE_COMMENT, {}, source.value());
      break;
    case pugi::node_pi:
      if (!IsXmlPiTarget(source.name())) {
        Fail(source.name(), Quoted(source.name()) + " is not a valid target");
      }
      Link(parent, NODE_PROCESSING_INSTRUCTION, source.name(), source.value());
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

IXMLDOMNode* TXmlBuilder::AddElement(pugi::xml_node source, IXMLDOMNode& parent) {
  const std::string_view name = source.name();
  if (!IsXmlName(name)) Fail(source.name(), Quoted(name) + " is not a valid element name");
  if (&parent == &fDocument) {
    if (fHasRoot) Fail(source.name(), "only one root element is allowed, found " + Quoted(name));
    fHasRoot = true;
  }
  std::shared_ptr<IXMLDOMNode> element =
      IXMLDOMNode::NewNode(NODE_ELEMENT, &fDocument, std::string(name), {});
  fAttributeNames.clear();
  for (pugi::xml_attribute attribute : source.attributes()) {
    const std::string_view attributeName = attribute.name();
    if (!IsXmlName(attributeName)) {
      Fail(attribute.name(), Quoted(attributeName) + " is not a valid attribute name");
    }
    std::string value;
    if (auto issue = DecodeXmlReferences(attribute.value(), true, value)) {
      Fail(attribute.value() + issue->offset,
           "attribute " + Quoted(attributeName) + " of " + Quoted(name) + ": " + issue->reason);
    }
    element->fAttributes.push_back({std::string(attributeName), std::move(value)});
    fAttributeNames.push_back(attributeName);
  }
  std::sort(fAttributeNames.begin(), fAttributeNames.end());
  const auto twice = std::adjacent_find(fAttributeNames.begin(), fAttributeNames.end());
  if (twice != fAttributeNames.end()) {
    Fail(source.name(), Quoted(name) + " has the attribute " + Quoted(*twice) + " twice");
  }
  element->fSource = fPositions.At(static_cast<size_t>(source.name() - fBuffer.data()) - 1);
  IXMLDOMNode* added = element.get();
  parent.LinkChild(std::move(element));
  return added;
}

void TXmlBuilder::Link(IXMLDOMNode& parent, DOMNodeType type, std::string name, std::string value) {
  parent.LinkChild(IXMLDOMNode::NewNode(type, &fDocument, std::move(name), std::move(value)));
}

std::string TXmlBuilder::DecodeText(const char* raw) const {
  if (const char* end = std::strstr(raw, "]]>")) Fail(end, "\"]]>\" is not allowed in text");
  std::string decoded;
  if (auto issue = DecodeXmlReferences(raw, false, decoded)) {
    Fail(raw + issue->offset, "text: " + issue->reason);
  }
  return decoded;
}

const char* TXmlBuilder::DeclarationStart() const {
  return fBuffer.data() + std::string_view("<?").size();
}

bool IXMLDOMDocument::loadXML(const std::string& text) {
  RemoveChildren();
  fParseError = {};
  std::string converted;
  std::string_view utf8;
  try {
    if (auto issue = DecodeXmlText(text, converted, utf8)) {
      throw TXmlSyntaxError{issue->offset, issue->reason};
    }
    TXmlBuilder::Build(*this, utf8);
    return true;
  } catch (const TXmlSyntaxError& error) {
    RemoveChildren();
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
