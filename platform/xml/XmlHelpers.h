// Small reads over the DOM that the editors and hosts make again and again, each one call: an
// attribute's text, an element found by tag (below an element or among a node's children), and
// the element of a tag that holds a value (the element itself, the first below it, or a new one).
#pragma once

#include <string>
#include <string_view>

#include "platform/xml/XmlDom.h"

// The text of element's attribute name; "" when it is absent.
std::string AttributeText(const IXMLDOMElementPtr& element, const std::string& name);
// The same as a view of the element's text, for text that is read and not kept: valid while
// the element lives and its attributes do not change (IXMLDOMElement::attributeView).
std::string_view AttributeTextView(const IXMLDOMElementPtr& element, std::string_view name);

// The node as an element; null when it is none (or null).
IXMLDOMElementPtr AsElement(const IXMLDOMNodePtr& node);

// The first element of that tag below element, in document order; null when there is none.
IXMLDOMElementPtr FirstElementByTagName(const IXMLDOMElementPtr& element, const std::string& tag);

// The first child element of node, of that tag when one is given; null when there is none.
IXMLDOMElementPtr FirstChildElement(const IXMLDOMNodePtr& node, const std::string& tag = "");

// Element itself when its tag is tag, else the first element of that tag below it, else a new
// one appended to it.
IXMLDOMElementPtr SelfOrElementByTagName(const IXMLDOMElementPtr& element, const std::string& tag);
