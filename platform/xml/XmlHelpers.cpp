// The one-call DOM reads of XmlHelpers.h, built on the DOM's own calls.
#include "platform/xml/XmlHelpers.h"

#include "platform/rtl/Variant.h"

std::string AttributeText(const IXMLDOMElementPtr& element, const std::string& name) {
  return VarToStr(element->getAttribute(name));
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
    if (element && (tag.empty() || element->tagName() == tag)) return element;
  }
  return nullptr;
}

IXMLDOMElementPtr SelfOrElementByTagName(const IXMLDOMElementPtr& element, const std::string& tag) {
  if (element->tagName() == tag) return element;
  if (IXMLDOMElementPtr found = FirstElementByTagName(element, tag)) return found;
  IXMLDOMElementPtr created = element->ownerDocument()->createElement(tag);
  element->appendChild(created);
  return created;
}
