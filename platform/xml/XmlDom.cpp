// The DOM tree: node handles and their lifetime, tree operations, cloning and serialisation.
// Loading lives in XmlLoad.cpp.
#include "platform/xml/XmlDom.h"

#include <algorithm>
#include <string_view>

#include "platform/xml/XmlArena.h"
#include "platform/xml/XmlChars.h"
#include "platform/xml/XmlWriter.h"

namespace {

// The text of a variant as XML text; null and arrays have none.
std::string XmlTextOf(const Variant& value, const std::string& where) {
  if (value.IsNull() || value.IsArray()) {
    throw EXmlError(where + ": " + value.TypeName() + " values cannot be written as XML text");
  }
  return value.AsString();
}

void CheckText(const std::string& text, const std::string& where) {
  if (auto issue = FindBadXmlChar(text)) {
    throw EXmlError(where + ": byte " + std::to_string(issue->offset) + ": " + issue->reason);
  }
}

// Checks text as the character data of a node of that type.
void CheckData(DOMNodeType type, const std::string& text, const std::string& where) {
  CheckText(text, where);
  if (type == NODE_COMMENT && !IsXmlCommentText(text)) {
    throw EXmlError(where + ": a comment cannot contain \"--\" or end with '-'");
  }
  if (type == NODE_PROCESSING_INSTRUCTION && text.find("?>") != std::string::npos) {
    throw EXmlError(where + ": processing instruction data cannot contain \"?>\"");
  }
}

}  // namespace

// One group of handles to a node: the handles share this pin's count, and while any pin of the
// node exists the node holds its document.
class TXmlNodePin {
 public:
  explicit TXmlNodePin(std::shared_ptr<IXMLDOMNode> node) : fNode(std::move(node)) {
    if (fNode->fPins++ == 0) {
      fNode->fOwnerHold = std::static_pointer_cast<IXMLDOMDocument>(fNode->fOwner->fSelf.lock());
    }
  }
  ~TXmlNodePin() {
    // Releasing the document may free the tree around the node; fNode keeps the node itself.
    if (--fNode->fPins == 0) fNode->fOwnerHold.reset();
  }
  TXmlNodePin(const TXmlNodePin&) = delete;
  TXmlNodePin& operator=(const TXmlNodePin&) = delete;

 private:
  std::shared_ptr<IXMLDOMNode> fNode;
};

template <class T>
std::shared_ptr<T> IXMLDOMNode::Handle(const IXMLDOMNode* node) {
  if (!node) return nullptr;
  std::shared_ptr<IXMLDOMNode> self = node->fSelf.lock();
  T* typed = static_cast<T*>(self.get());
  if (node->fType == NODE_DOCUMENT) return std::shared_ptr<T>(std::move(self), typed);
  return std::shared_ptr<T>(std::make_shared<TXmlNodePin>(std::move(self)), typed);
}

// The live child list: reads the parent's children at each call.
class TXmlChildList : public IXMLDOMNodeList {
 public:
  explicit TXmlChildList(IXMLDOMNodePtr parent) : fParent(std::move(parent)) {}
  int length() const override { return static_cast<int>(fParent->fChildren.size()); }
  IXMLDOMNodePtr item(int index) const override {
    if (index < 0 || index >= length()) return nullptr;
    return IXMLDOMNode::Handle<IXMLDOMNode>(fParent->fChildren[static_cast<size_t>(index)].get());
  }

 private:
  IXMLDOMNodePtr fParent;
};

namespace {

class TXmlNodeSnapshot : public IXMLDOMNodeList {
 public:
  explicit TXmlNodeSnapshot(std::vector<IXMLDOMNodePtr> items) : fItems(std::move(items)) {}
  int length() const override { return static_cast<int>(fItems.size()); }
  IXMLDOMNodePtr item(int index) const override {
    return index < 0 || index >= length() ? nullptr : fItems[static_cast<size_t>(index)];
  }

 private:
  std::vector<IXMLDOMNodePtr> fItems;
};

}  // namespace

// Visits root's subtree in document order without recursion: enter before a node's children,
// leave after them.
template <class Enter, class Leave>
void IXMLDOMNode::Walk(const IXMLDOMNode* root, Enter enter, Leave leave) {
  const IXMLDOMNode* node = root;
  while (true) {
    enter(node);
    if (!node->fChildren.empty()) {
      node = node->fChildren.front().get();
      continue;
    }
    while (true) {
      leave(node);
      if (node == root) return;
      const IXMLDOMNode* parent = node->fParent;
      if (node->fIndex + 1 < parent->fChildren.size()) {
        node = parent->fChildren[node->fIndex + 1].get();
        break;
      }
      node = parent;
    }
  }
}

IXMLDOMNode::IXMLDOMNode(TXmlNodeKey, DOMNodeType type, IXMLDOMDocument* owner, TXmlText name,
                         TXmlText value, TXmlArena* arena)
    : fName(std::move(name)),
      fValue(std::move(value)),
      fAttributes(TXmlAllocator<TAttribute>(arena)),
      fType(type),
      fOwner(owner),
      fChildren(TChildren::allocator_type(arena)) {}

// Frees the subtree iteratively, so that deep trees cannot exhaust the stack; nodes still held
// elsewhere are detached instead.
IXMLDOMNode::~IXMLDOMNode() {
  std::vector<std::shared_ptr<IXMLDOMNode>> pending;
  const auto takeChildren = [&pending](TChildren& children) {
    for (auto& child : children) pending.push_back(std::move(child));
    children.clear();
  };
  takeChildren(fChildren);
  while (!pending.empty()) {
    std::shared_ptr<IXMLDOMNode> node = std::move(pending.back());
    pending.pop_back();
    node->fParent = nullptr;
    if (node.use_count() == 1) takeChildren(node->fChildren);
  }
}

namespace {

template <class T>
std::shared_ptr<IXMLDOMNode> MakeNode(TXmlNodeKey key, DOMNodeType type, IXMLDOMDocument* owner,
                                      TXmlText& name, TXmlText& value, TXmlArena* arena) {
  return std::allocate_shared<T>(TXmlAllocator<T>(arena), key, type, owner, std::move(name),
                                 std::move(value), arena);
}

}  // namespace

std::shared_ptr<IXMLDOMNode> IXMLDOMNode::NewNode(DOMNodeType type, IXMLDOMDocument* owner,
                                                  TXmlText name, TXmlText value, TXmlArena* arena) {
  const TXmlNodeKey key;
  std::shared_ptr<IXMLDOMNode> node;
  switch (type) {
    case NODE_ELEMENT:
      node = MakeNode<IXMLDOMElement>(key, type, owner, name, value, arena);
      break;
    case NODE_TEXT:
      node = MakeNode<IXMLDOMText>(key, type, owner, name, value, arena);
      break;
    case NODE_CDATA_SECTION:
      node = MakeNode<IXMLDOMCDATASection>(key, type, owner, name, value, arena);
      break;
    case NODE_COMMENT:
      node = MakeNode<IXMLDOMComment>(key, type, owner, name, value, arena);
      break;
    case NODE_PROCESSING_INSTRUCTION:
      node = MakeNode<IXMLDOMProcessingInstruction>(key, type, owner, name, value, arena);
      break;
    case NODE_DOCUMENT:
      node = MakeNode<IXMLDOMDocument>(key, type, owner, name, value, arena);
      break;
  }
  node->fSelf = node;
  return node;
}

std::string IXMLDOMNode::nodeName() const {
  switch (fType) {
    case NODE_TEXT:
      return "#text";
    case NODE_CDATA_SECTION:
      return "#cdata-section";
    case NODE_COMMENT:
      return "#comment";
    case NODE_DOCUMENT:
      return "#document";
    default:
      return fName.str();
  }
}

std::string IXMLDOMNode::Describe() const {
  return fType == NODE_ELEMENT ? "<" + fName.str() + ">" : nodeName();
}

IXMLDOMDocument* IXMLDOMNode::Document() const {
  return fType == NODE_DOCUMENT ? static_cast<IXMLDOMDocument*>(const_cast<IXMLDOMNode*>(this))
                                : fOwner;
}

Variant IXMLDOMNode::nodeValue() const {
  if (fType == NODE_ELEMENT || fType == NODE_DOCUMENT) return Variant::Null();
  return Variant(fValue.str());
}

void IXMLDOMNode::setNodeValue(const Variant& value) {
  if (fType == NODE_ELEMENT || fType == NODE_DOCUMENT) {
    throw EXmlError("setNodeValue: " + Describe() + " has no node value");
  }
  setText(XmlTextOf(value, "setNodeValue"));
}

std::string IXMLDOMNode::text() const {
  if (fType != NODE_ELEMENT && fType != NODE_DOCUMENT) return fValue.str();
  std::string out;
  Walk(
      this,
      [&out](const IXMLDOMNode* node) {
        if (node->fType == NODE_TEXT || node->fType == NODE_CDATA_SECTION)
          out += node->fValue.view();
      },
      [](const IXMLDOMNode*) {});
  return out;
}

void IXMLDOMNode::setText(const std::string& text) {
  if (fType == NODE_DOCUMENT) {
    throw EXmlError("setText: a document has no text of its own; set it on an element");
  }
  CheckData(fType == NODE_ELEMENT ? NODE_TEXT : fType, text, "setText on " + Describe());
  if (fType != NODE_ELEMENT) {
    fValue = TXmlText(text);
    return;
  }
  RemoveChildren();
  if (!text.empty()) LinkChild(NewNode(NODE_TEXT, fOwner, {}, TXmlText(text)));
}

std::string IXMLDOMNode::xml() const {
  std::string out;
  TXmlWriter writer(out);
  WriteXml(writer);
  return out;
}

void IXMLDOMNode::save(std::ostream& out) const {
  TXmlWriter writer(out);
  WriteXml(writer);
  writer.Finish();
}

void IXMLDOMNode::WriteXml(TXmlWriter& out) const {
  const auto enter = [&out](const IXMLDOMNode* node) {
    switch (node->fType) {
      case NODE_ELEMENT:
        out.Put('<');
        out.Put(node->fName.view());
        for (const TAttribute& attribute : node->fAttributes) {
          out.Put(' ');
          out.Put(attribute.name.view());
          out.Put("=\"");
          out.PutAttributeValue(attribute.value.view());
          out.Put('"');
        }
        out.Put(node->fChildren.empty() ? "/>" : ">");
        break;
      case NODE_TEXT:
        out.PutText(node->fValue.view());
        break;
      case NODE_CDATA_SECTION:
        out.PutCData(node->fValue.view());
        break;
      case NODE_COMMENT:
        out.Put("<!--");
        out.Put(node->fValue.view());
        out.Put("-->");
        break;
      case NODE_PROCESSING_INSTRUCTION:
        out.Put("<?");
        out.Put(node->fName.view());
        if (!node->fValue.empty()) {
          out.Put(' ');
          out.Put(node->fValue.view());
        }
        out.Put("?>");
        break;
      case NODE_DOCUMENT:
        break;
    }
  };
  const auto leave = [&out](const IXMLDOMNode* node) {
    if (node->fType == NODE_ELEMENT && !node->fChildren.empty()) {
      out.Put("</");
      out.Put(node->fName.view());
      out.Put('>');
    }
  };
  Walk(this, enter, leave);
}

IXMLDOMNodePtr IXMLDOMNode::parentNode() const {
  return Handle<IXMLDOMNode>(fParent);
}

IXMLDOMDocumentPtr IXMLDOMNode::ownerDocument() const {
  if (fType == NODE_DOCUMENT) return nullptr;
  return std::static_pointer_cast<IXMLDOMDocument>(fOwner->fSelf.lock());
}

IXMLDOMNodeListPtr IXMLDOMNode::childNodes() const {
  return std::make_shared<TXmlChildList>(Handle<IXMLDOMNode>(this));
}

IXMLDOMNodePtr IXMLDOMNode::firstChild() const {
  return fChildren.empty() ? nullptr : Handle<IXMLDOMNode>(fChildren.front().get());
}

IXMLDOMNodePtr IXMLDOMNode::lastChild() const {
  return fChildren.empty() ? nullptr : Handle<IXMLDOMNode>(fChildren.back().get());
}

IXMLDOMNodePtr IXMLDOMNode::nextSibling() const {
  if (!fParent || fIndex + 1 >= fParent->fChildren.size()) return nullptr;
  return Handle<IXMLDOMNode>(fParent->fChildren[fIndex + 1].get());
}

IXMLDOMNodePtr IXMLDOMNode::previousSibling() const {
  if (!fParent || fIndex == 0) return nullptr;
  return Handle<IXMLDOMNode>(fParent->fChildren[fIndex - 1].get());
}

void IXMLDOMNode::LinkChild(std::shared_ptr<IXMLDOMNode> child) {
  child->fParent = this;
  child->fIndex = fChildren.size();
  fChildren.push_back(std::move(child));
}

void IXMLDOMNode::RemoveChildren() {
  for (auto& child : fChildren) child->fParent = nullptr;
  fChildren.clear();
}

size_t IXMLDOMNode::ChildIndex(const IXMLDOMNode* node, const char* operation) const {
  if (!node) throw EXmlError(std::string(operation) + ": the node is null");
  if (node->fParent != this) {
    throw EXmlError(std::string(operation) + ": " + node->Describe() + " is not a child of " +
                    Describe());
  }
  return node->fIndex;
}

// replaced is the child that the insertion takes the place of, if any.
void IXMLDOMNode::CheckCanInsert(const IXMLDOMNode* child, const IXMLDOMNode* replaced,
                                 const char* operation) const {
  const std::string where = std::string(operation) + " on " + Describe() + ": ";
  if (!child) throw EXmlError(where + "the new child is null");
  if (fType != NODE_ELEMENT && fType != NODE_DOCUMENT) {
    throw EXmlError(where + "this kind of node cannot have children");
  }
  if (child->fType == NODE_DOCUMENT) throw EXmlError(where + "a document cannot be a child");
  for (const IXMLDOMNode* ancestor = this; ancestor; ancestor = ancestor->fParent) {
    if (ancestor == child) {
      throw EXmlError(where + "cannot insert " + child->Describe() +
                      " into itself or its own descendant");
    }
  }
  if (fType != NODE_DOCUMENT) return;
  if (child->fType == NODE_TEXT || child->fType == NODE_CDATA_SECTION) {
    throw EXmlError(where + "text cannot stand outside the root element");
  }
  if (child->fType != NODE_ELEMENT) return;
  for (const auto& existing : fChildren) {
    if (existing->fType == NODE_ELEMENT && existing.get() != child && existing.get() != replaced) {
      throw EXmlError(where + "the document already has the root element " + existing->Describe());
    }
  }
}

void IXMLDOMNode::InsertAt(std::shared_ptr<IXMLDOMNode> child, size_t index) {
  if (IXMLDOMNode* parent = child->fParent) {
    if (parent == this && child->fIndex < index) --index;
    parent->DetachAt(child->fIndex);
  }
  if (child->fOwner != Document()) child->Adopt(Document());
  child->fParent = this;
  fChildren.insert(fChildren.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  Renumber(index);
}

// The detached child lives on only if something else holds it.
void IXMLDOMNode::DetachAt(size_t index) {
  fChildren[index]->fParent = nullptr;
  fChildren.erase(fChildren.begin() + static_cast<std::ptrdiff_t>(index));
  Renumber(index);
}

void IXMLDOMNode::Renumber(size_t from) {
  for (size_t i = from; i < fChildren.size(); ++i) fChildren[i]->fIndex = i;
}

// Makes this detached subtree part of document; handles held on its nodes now hold document.
void IXMLDOMNode::Adopt(IXMLDOMDocument* document) {
  // The previous document may go once no node holds it; keep it until the walk is done.
  const auto previous = std::static_pointer_cast<IXMLDOMDocument>(fOwner->fSelf.lock());
  const auto holder = std::static_pointer_cast<IXMLDOMDocument>(document->fSelf.lock());
  Walk(
      this,
      [&](const IXMLDOMNode* visited) {
        auto* node = const_cast<IXMLDOMNode*>(visited);
        node->fOwner = document;
        if (node->fPins > 0) node->fOwnerHold = holder;
      },
      [](const IXMLDOMNode*) {});
}

IXMLDOMNodePtr IXMLDOMNode::appendChild(const IXMLDOMNodePtr& newChild) {
  CheckCanInsert(newChild.get(), nullptr, "appendChild");
  InsertAt(newChild->fSelf.lock(), fChildren.size());
  return newChild;
}

IXMLDOMNodePtr IXMLDOMNode::insertBefore(const IXMLDOMNodePtr& newChild,
                                         const IXMLDOMNodePtr& refChild) {
  CheckCanInsert(newChild.get(), nullptr, "insertBefore");
  const size_t index = refChild ? ChildIndex(refChild.get(), "insertBefore") : fChildren.size();
  if (newChild != refChild) InsertAt(newChild->fSelf.lock(), index);
  return newChild;
}

IXMLDOMNodePtr IXMLDOMNode::removeChild(const IXMLDOMNodePtr& child) {
  DetachAt(ChildIndex(child.get(), "removeChild"));
  return child;
}

IXMLDOMNodePtr IXMLDOMNode::replaceChild(const IXMLDOMNodePtr& newChild,
                                         const IXMLDOMNodePtr& oldChild) {
  const size_t index = ChildIndex(oldChild.get(), "replaceChild");
  CheckCanInsert(newChild.get(), oldChild.get(), "replaceChild");
  if (newChild == oldChild) return oldChild;
  DetachAt(index);
  InsertAt(newChild->fSelf.lock(), index);
  return oldChild;
}

IXMLDOMNodePtr IXMLDOMNode::cloneNode(bool deep) const {
  const auto copyOf = [](const IXMLDOMNode* node, IXMLDOMDocument* owner) {
    std::shared_ptr<IXMLDOMNode> copy = NewNode(node->fType, owner, node->fName, node->fValue);
    copy->fAttributes = node->fAttributes;
    return copy;
  };
  const std::shared_ptr<IXMLDOMNode> root = copyOf(this, fOwner);
  if (deep) {
    IXMLDOMDocument* owner = root->Document();
    std::vector<IXMLDOMNode*> parents;
    Walk(
        this,
        [&](const IXMLDOMNode* node) {
          if (node == this) {
            parents.push_back(root.get());
            return;
          }
          std::shared_ptr<IXMLDOMNode> copy = copyOf(node, owner);
          IXMLDOMNode* raw = copy.get();
          parents.back()->LinkChild(std::move(copy));
          parents.push_back(raw);
        },
        [&](const IXMLDOMNode*) { parents.pop_back(); });
  }
  return Handle<IXMLDOMNode>(root.get());
}

IXMLDOMNodeListPtr IXMLDOMNode::ElementsByTagName(const std::string& tagName) const {
  std::vector<IXMLDOMNodePtr> found;
  Walk(
      this,
      [&](const IXMLDOMNode* node) {
        if (node != this && node->fType == NODE_ELEMENT &&
            (tagName == "*" || node->fName.view() == tagName))
          found.push_back(Handle<IXMLDOMNode>(node));
      },
      [](const IXMLDOMNode*) {});
  return std::make_shared<TXmlNodeSnapshot>(std::move(found));
}

Variant IXMLDOMElement::getAttribute(const std::string& name) const {
  for (const TAttribute& attribute : fAttributes) {
    if (attribute.name.view() == name) return Variant(attribute.value.str());
  }
  return Variant::Null();
}

void IXMLDOMElement::setAttribute(const std::string& name, const Variant& value) {
  // The message is built only for a failure: rows of a grid set thousands of attributes.
  const auto where = [&] { return "setAttribute " + name + " on <" + fName.str() + ">"; };
  if (!IsXmlName(name)) throw EXmlError(where() + ": '" + name + "' is not a valid XML name");
  if (value.IsNull() || value.IsArray()) XmlTextOf(value, where());
  std::string text = value.AsString();
  if (FindBadXmlChar(text)) CheckText(text, where());
  fAttributeCopy.reset();
  auto found = std::find_if(fAttributes.begin(), fAttributes.end(),
                            [&name](const TAttribute& a) { return a.name.view() == name; });
  if (found != fAttributes.end()) {
    found->value = TXmlText(std::move(text));
  } else {
    fAttributes.push_back({TXmlText(std::string_view(name)), TXmlText(std::move(text))});
  }
}

void IXMLDOMElement::removeAttribute(const std::string& name) {
  fAttributeCopy.reset();
  std::erase_if(fAttributes, [&name](const TAttribute& a) { return a.name.view() == name; });
}

const std::vector<TXmlAttribute>& IXMLDOMElement::attributes() const {
  if (!fAttributeCopy) {
    fAttributeCopy = std::make_unique<std::vector<TXmlAttribute>>();
    fAttributeCopy->reserve(fAttributes.size());
    for (const TAttribute& a : fAttributes)
      fAttributeCopy->push_back({a.name.str(), a.value.str()});
  }
  return *fAttributeCopy;
}

IXMLDOMDocumentPtr CreateXmlDocument() {
  return std::static_pointer_cast<IXMLDOMDocument>(
      IXMLDOMDocument::NewNode(NODE_DOCUMENT, nullptr, {}, {}));
}

IXMLDOMElementPtr IXMLDOMDocument::documentElement() const {
  for (const auto& child : fChildren) {
    if (child->fType == NODE_ELEMENT) return Handle<IXMLDOMElement>(child.get());
  }
  return nullptr;
}

IXMLDOMElementPtr IXMLDOMDocument::createElement(const std::string& tagName) {
  if (!IsXmlName(tagName)) {
    throw EXmlError("createElement: '" + tagName + "' is not a valid XML name");
  }
  const auto node = NewNode(NODE_ELEMENT, this, TXmlText(tagName), {});
  return Handle<IXMLDOMElement>(node.get());
}

IXMLDOMTextPtr IXMLDOMDocument::createTextNode(const std::string& data) {
  CheckData(NODE_TEXT, data, "createTextNode");
  const auto node = NewNode(NODE_TEXT, this, {}, TXmlText(data));
  return Handle<IXMLDOMText>(node.get());
}

IXMLDOMCDATASectionPtr IXMLDOMDocument::createCDATASection(std::string data) {
  CheckData(NODE_CDATA_SECTION, data, "createCDATASection");
  const auto node = NewNode(NODE_CDATA_SECTION, this, {}, TXmlText(std::move(data)));
  return Handle<IXMLDOMCDATASection>(node.get());
}

IXMLDOMCommentPtr IXMLDOMDocument::createComment(const std::string& data) {
  CheckData(NODE_COMMENT, data, "createComment");
  const auto node = NewNode(NODE_COMMENT, this, {}, TXmlText(data));
  return Handle<IXMLDOMComment>(node.get());
}

IXMLDOMProcessingInstructionPtr IXMLDOMDocument::createProcessingInstruction(
    const std::string& target, const std::string& data) {
  if (!IsXmlPiTarget(target)) {
    throw EXmlError("createProcessingInstruction: '" + target +
                    "' is not a valid target (a name other than xml)");
  }
  CheckData(NODE_PROCESSING_INSTRUCTION, data, "createProcessingInstruction");
  const auto node = NewNode(NODE_PROCESSING_INSTRUCTION, this, TXmlText(target), TXmlText(data));
  return Handle<IXMLDOMProcessingInstruction>(node.get());
}

IXMLDOMDocument::~IXMLDOMDocument() {
  HoldArena(nullptr);
}

void IXMLDOMDocument::HoldArena(TXmlArena* arena) {
  if (fArena) fArena->Release();
  fArena = arena;
}
