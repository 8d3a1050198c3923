// The one-call DOM reads of XmlHelpers.h, built on the DOM's own calls.
#include "platform/xml/XmlHelpers.h"

std::string AttributeText(const IXMLDOMElementPtr& element, const std::string& name) {
  // The copy detaches the result from the element, so it stays valid after the attribute changes.
  return std::string(AttributeTextView(element, name));
}

std::string_view AttributeTextView(const IXMLDOMElementPtr& element, std::string_view name) {
  // An absent attribute and an empty one give the same result here.
  return element->attributeView(name).value_or(std::string_view());
}

IXMLDOMElementPtr AsElement(const IXMLDOMNodePtr& node) {
  return std::dynamic_pointer_cast<IXMLDOMElement>(node);
}

IXMLDOMElementPtr FirstElementByTagName(const IXMLDOMElementPtr& element, const std::string& tag) {
  IXMLDOMNodeListPtr found = element->getElementsByTagName(tag);
  return found->length() > 0 ? AsElement(found->item(0)) : nullptr;
}

IXMLDOMElementPtr FirstChildElement(const IXMLDOMNodePtr& node, const std::string& tag) {
  for (IXMLDOMNodePtr child = node->firstChild(); child; child = child->nextSibling()) {
    IXMLDOMElementPtr element = AsElement(child);
    // Text and comments cast to null and are passed over; in <a>x<b/><c/></a> an empty tag gives
    // b, and "c" gives c.
    if (element && (tag.empty() || element->tagName() == tag)) return element;
  }
  return nullptr;
}

IXMLDOMElementPtr SelfOrElementByTagName(const IXMLDOMElementPtr& element, const std::string& tag) {
  if (element->tagName() == tag) return element;
  // Searched before creating, so a repeated call finds the element appended earlier instead of
  // adding a second.
  if (IXMLDOMElementPtr found = FirstElementByTagName(element, tag)) return found;
  // Made by the element's own document, and changes the tree even if the caller only meant to
  // read.
  IXMLDOMElementPtr created = element->ownerDocument()->createElement(tag);
  element->appendChild(created);
  return created;
}
