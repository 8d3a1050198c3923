// The DOM tree: node handles and their lifetime, tree operations, cloning and serialisation.
// Loading lives in XmlLoad.cpp.
#include "platform/xml/XmlDom.h"

#include <algorithm>
#include <array>
#include <charconv>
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

// The mark is made with the text, not set on it after: a byte written into a text that is then
// moved whole would stall the move.
TXmlText TXmlText::InArena(TXmlArena* arena, std::string_view text, bool plain) {
  TXmlText held;
  if (text.size() <= static_cast<size_t>(kShortLength)) {
    held.Copy(text, plain ? kPlainBit : '\0');
  } else {
    held.SetInArena(arena, text, plain);
  }
  return held;
}

void TXmlText::SetInArena(TXmlArena* arena, std::string_view text, bool plain) {
  char* const block = static_cast<char*>(XmlAllocate(arena, text.size(), 1));
  XmlCopyBytes(block, text.data(), text.size());
  Set(block, text.size() | kInArena | (plain ? kPlainFlag : 0));
}

// The digits are written where the text stays (one text returned, built in place): written into
// a buffer and then copied as sixteen bytes, they would be read back before they were stored. The
// rare longer number takes a call of its own, so that the common one's conversion is compiled in
// here.
TXmlText TXmlText::PlainDecimal(std::int64_t value, TXmlArena* arena) {
  TXmlText held;
  char* const bytes = held.fBytes.data();
  const std::to_chars_result shortDigits = std::to_chars(bytes, bytes + kShortLength, value);
  if (shortDigits.ec == std::errc()) {
    held.fBytes[kTag] =
        static_cast<char>(kShortMode | kPlainBit | static_cast<char>(shortDigits.ptr - bytes));
  } else {
    held.SetLongDecimal(value, arena);
  }
  return held;
}

void TXmlText::SetLongDecimal(std::int64_t value, TXmlArena* arena) {
  std::array<char, 24> digits{};
  const char* const end = std::to_chars(digits.begin(), digits.end(), value).ptr;
  const std::string_view text(digits.data(), static_cast<size_t>(end - digits.data()));
  fBytes = {};
  if (arena) {
    SetInArena(arena, text, true);
  } else {
    Copy(text);
  }
}

void TXmlText::FreeBlock(TXmlArena* arena) {
  XmlFree(arena, const_cast<char*>(Data()), Size() & kSizeMask, 1);
  fBytes = {};
}

void TXmlText::Release() {
  if (Mode() == kAdoptedMode) {
    delete Adopted();
  } else {
    delete[] Data();
  }
}

// The handles to a node share this pin's count; while it exists the node holds its document.
// When the last handle goes, a node that no parent holds goes too.
class TXmlNodePin : public std::enable_shared_from_this<TXmlNodePin> {
 public:
  explicit TXmlNodePin(IXMLDOMNode* node) : fNode(node), fDocument(node->fOwner->fSelf.lock()) {
    fNode->fPin = this;
    if (fNode->fArena) fNode->fArena->AddPin();
  }
  ~TXmlNodePin() {
    fNode->fPin = nullptr;
    if (fNode->fArena) fNode->fArena->RemovePin();
    // Releasing the document may free the tree around the node: the node goes first if it must.
    const std::shared_ptr<IXMLDOMDocument> document = std::move(fDocument);
    IXMLDOMNode::ReleaseIfUnheld(fNode);
  }
  TXmlNodePin(const TXmlNodePin&) = delete;
  TXmlNodePin& operator=(const TXmlNodePin&) = delete;

  void Hold(std::shared_ptr<IXMLDOMDocument> document) { fDocument = std::move(document); }

 private:
  IXMLDOMNode* fNode;
  std::shared_ptr<IXMLDOMDocument> fDocument;
};

template <class T>
std::shared_ptr<T> IXMLDOMNode::Handle(const IXMLDOMNode* node) {
  if (!node) return nullptr;
  auto* typed = static_cast<T*>(const_cast<IXMLDOMNode*>(node));
  if (node->fType == NODE_DOCUMENT) {
    return std::shared_ptr<T>(static_cast<const IXMLDOMDocument*>(node)->fSelf.lock(), typed);
  }
  std::shared_ptr<TXmlNodePin> pin =
      node->fPin
          ? node->fPin->shared_from_this()
          : std::allocate_shared<TXmlNodePin>(TXmlAllocator<TXmlNodePin>(node->fOwner->OwnArena()),
                                              const_cast<IXMLDOMNode*>(node));
  return std::shared_ptr<T>(std::move(pin), typed);
}

// The live child list: reads the parent's children at each call.
class TXmlChildList : public IXMLDOMNodeList {
 public:
  explicit TXmlChildList(IXMLDOMNodePtr parent) : fParent(std::move(parent)) {}
  int length() const override { return static_cast<int>(fParent->fChildren.size()); }
  IXMLDOMNodePtr item(int index) const override {
    if (index < 0 || index >= length()) return nullptr;
    return IXMLDOMNode::Handle<IXMLDOMNode>(fParent->fChildren[static_cast<size_t>(index)]);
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
// leave after them. The next sibling is found from the parent's list and the walk's own index,
// not from the node just visited: the nodes' reads do not wait for each other, so that a large
// tree is walked at the pace of memory rather than of one node's fetch after another.
template <class Enter, class Leave>
void IXMLDOMNode::Walk(const IXMLDOMNode* root, Enter enter, Leave leave) {
  const IXMLDOMNode* node = root;
  const IXMLDOMNode* parent = nullptr;  // node's parent, while node is not root
  size_t index = 0;                     // node's place among parent's children
  while (true) {
    enter(node);
    if (!node->fChildren.empty()) {
      parent = node;
      index = 0;
      node = node->fChildren.front();
      continue;
    }
    while (true) {
      leave(node);
      if (node == root) return;
      if (index + 1 < parent->fChildren.size()) {
        node = parent->fChildren[++index];
        break;
      }
      node = parent;
      if (node != root) {
        index = node->fIndex;
        parent = node->fParent;
      }
    }
  }
}

static_assert(sizeof(IXMLDOMElement) == 128, "a node is two cache lines");

size_t IXMLDOMNode::AttributeBytes() const {
  if (fAttributeBytes != kUnknownAttributeBytes) return fAttributeBytes;
  size_t bytes = 0;
  for (const TAttribute& attribute : fAttributes) bytes += TextBytes(attribute);
  return bytes;
}

// A sized node's parent is sized only while all its children are: the climb stops at the first
// node that is not.
void IXMLDOMNode::ChildrenResized(size_t added, size_t removed) {
  IXMLDOMNode* node = this;
  for (size_t level = 0; node && node->fSize.sized(); node = node->fParent, ++level) {
    if (level == kSizedLevels) return node->ChildrenUnsized();
    node->fSize.Resize(added, removed);
  }
}

void IXMLDOMNode::ChildrenUnsized() {
  for (IXMLDOMNode* node = this; node && node->fSize.sized(); node = node->fParent)
    node->fSize.Unsize();
}

void IXMLDOMNode::ChildLinked(size_t size) {
  if (size != kNotKept) {
    ChildrenResized(size, 0);
  } else {
    ChildrenUnsized();
  }
}

// An unsized child has an unsized parent: nothing to take off.
void IXMLDOMNode::ChildUnlinked(const IXMLDOMNode& child) {
  if (const size_t size = child.KeptSize(); size != kNotKept) ChildrenResized(0, size);
}

IXMLDOMNode::IXMLDOMNode(TXmlNodeKey, DOMNodeType type, IXMLDOMDocument* owner, TXmlText name,
                         TXmlText value, TXmlArena* arena)
    : fType(type), fName(std::move(name)), fValue(std::move(value)), fArena(arena), fOwner(owner) {}

// Free lets the children go before; a document's destructor frees its tree.
IXMLDOMNode::~IXMLDOMNode() {
  for (TAttribute& attribute : fAttributes) attribute.value.FreeIn(fArena);
  fAttributes.Release(fArena);
  fChildren.Release(fArena);
}

void IXMLDOMNode::Touch() const {
  TXmlArena* const arena =
      fType == NODE_DOCUMENT ? static_cast<const IXMLDOMDocument*>(this)->fArena : fArena;
  if (arena) arena->Touch();
}

void IXMLDOMNode::ReleaseIfUnheld(IXMLDOMNode* node) {
  if (!node->fParent && !node->fPin) Free(node);
}

// Iterative, so that deep trees cannot exhaust the stack; the children are let go before the
// node's own memory, whose arena may go with its last block. Nodes are met in document order,
// the order a load allocated them in, so that a large tree is read through, not jumped across.
void IXMLDOMNode::Free(IXMLDOMNode* top) {
  const auto destroy = [](IXMLDOMNode* node) {
    TXmlArena* arena = node->fArena;
    node->~IXMLDOMNode();
    XmlFree(arena, node, sizeof(IXMLDOMNode), alignof(IXMLDOMNode));
  };
  if (top->fChildren.empty()) return destroy(top);
  struct TLevel {
    IXMLDOMNode* node;
    size_t next;  // the child to let go next
  };
  std::vector<TLevel> path{{top, 0}};
  while (!path.empty()) {
    auto& [node, next] = path.back();
    IXMLDOMNode* parent = nullptr;  // the next child with children of its own
    while (!parent && next < node->fChildren.size()) {
      IXMLDOMNode* const child = node->fChildren[next++];
      child->fParent = nullptr;
      if (child->fPin) continue;
      if (child->fChildren.empty()) {
        destroy(child);
      } else {
        parent = child;
      }
    }
    if (parent) {
      path.push_back({parent, 0});
      continue;
    }
    IXMLDOMNode* const done = node;
    path.pop_back();
    done->fChildren.clear();
    destroy(done);
  }
}

namespace {

template <class T>
IXMLDOMNode* MakeNode(TXmlNodeKey key, DOMNodeType type, IXMLDOMDocument* owner, TXmlText& name,
                      TXmlText& value, TXmlArena* arena) {
  static_assert(sizeof(T) == sizeof(IXMLDOMNode));  // Free gives back a node's size
  void* memory = XmlAllocate(arena, sizeof(T), alignof(T));
  return new (memory) T(key, type, owner, std::move(name), std::move(value), arena);
}

}  // namespace

IXMLDOMNode* IXMLDOMNode::NewNode(DOMNodeType type, IXMLDOMDocument* owner, TXmlText name,
                                  TXmlText value, TXmlArena* arena) {
  const TXmlNodeKey key;
  switch (type) {
    case NODE_ELEMENT:
      return MakeNode<IXMLDOMElement>(key, type, owner, name, value, arena);
    case NODE_TEXT:
      return MakeNode<IXMLDOMText>(key, type, owner, name, value, arena);
    case NODE_CDATA_SECTION:
      return MakeNode<IXMLDOMCDATASection>(key, type, owner, name, value, arena);
    case NODE_COMMENT:
      return MakeNode<IXMLDOMComment>(key, type, owner, name, value, arena);
    case NODE_PROCESSING_INSTRUCTION:
      return MakeNode<IXMLDOMProcessingInstruction>(key, type, owner, name, value, arena);
    case NODE_DOCUMENT:
      break;
  }
  throw EXmlError("a document is not made as a node of another");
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

void IXMLDOMNode::ChildIndexOutOfRange(size_t index) const {
  throw EXmlError("childAt on " + Describe() + ": no child " + std::to_string(index) + " (it has " +
                  std::to_string(fChildren.size()) + ")");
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
  Touch();
  if (fType != NODE_ELEMENT) {
    const size_t removed = fValue.length();
    fValue = TXmlText(text);
    if (fParent) fParent->ChildrenResized(fValue.length(), removed);
    return;
  }
  RemoveChildren();
  if (text.empty()) return;
  IXMLDOMNode* const child = NewNode(NODE_TEXT, fOwner, {}, TXmlText(text), fOwner->OwnArena());
  LinkChild(child, child->KeptSize());
}

// What xml() writes, less the escapes: the names, the texts and the markup around them. Kept
// for most trees built in code; counted node by node for the others (loaded ones).
size_t IXMLDOMNode::UnescapedSize() const {
  if (const size_t kept = KeptSize(); kept != kNotKept) return kept;
  size_t size = 0;
  Walk(
      this, [&size](const IXMLDOMNode* node) { size += node->OwnSize(); },
      [](const IXMLDOMNode*) {});
  return size;
}

// The text's room is made at once, with some over for the escapes of most texts: a large text
// grown by doubling is copied at each step and takes fresh pages each time.
std::string IXMLDOMNode::xml() const {
  const size_t size = UnescapedSize();
  std::string out;
  TXmlWriter writer(out, size + size / 16);
  WriteXml(writer);
  writer.Finish();
  return out;
}

void IXMLDOMNode::save(std::ostream& out) const {
  TXmlWriter writer(out);
  WriteXml(writer);
  writer.Finish();
}

// A call of its own rather than a part of the walk, so that the copies of its texts are compiled
// into it.
[[gnu::noinline]] void IXMLDOMNode::WriteStartTag(TXmlWriter& out) const {
  out.PutStartTag(fName);
  for (const TAttribute& attribute : fAttributes) out.PutAttribute(attribute.name, attribute.value);
  if (fChildren.empty()) {
    out.Put("/>");
  } else {
    out.Put('>');
  }
}

void IXMLDOMNode::WriteXml(TXmlWriter& out) const {
  const auto enter = [&out](const IXMLDOMNode* node) {
    switch (node->fType) {
      case NODE_ELEMENT:
        node->WriteStartTag(out);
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
      out.PutEndTag(node->fName);
    }
  };
  Walk(this, enter, leave);
}

IXMLDOMNodePtr IXMLDOMNode::parentNode() const {
  return Handle<IXMLDOMNode>(fParent);
}

IXMLDOMDocumentPtr IXMLDOMNode::ownerDocument() const {
  if (fType == NODE_DOCUMENT) return nullptr;
  return fOwner->fSelf.lock();
}

IXMLDOMNodeListPtr IXMLDOMNode::childNodes() const {
  return std::make_shared<TXmlChildList>(Handle<IXMLDOMNode>(this));
}

IXMLDOMNodePtr IXMLDOMNode::firstChild() const {
  return fChildren.empty() ? nullptr : Handle<IXMLDOMNode>(fChildren.front());
}

IXMLDOMNodePtr IXMLDOMNode::lastChild() const {
  return fChildren.empty() ? nullptr : Handle<IXMLDOMNode>(fChildren.back());
}

IXMLDOMNodePtr IXMLDOMNode::nextSibling() const {
  if (!fParent || fIndex + 1 >= fParent->fChildren.size()) return nullptr;
  return Handle<IXMLDOMNode>(fParent->fChildren[fIndex + 1]);
}

IXMLDOMNodePtr IXMLDOMNode::previousSibling() const {
  if (!fParent || fIndex == 0) return nullptr;
  return Handle<IXMLDOMNode>(fParent->fChildren[fIndex - 1]);
}

void IXMLDOMNode::LinkChild(IXMLDOMNode* child, size_t size) {
  Touch();
  child->fParent = this;
  child->fIndex = static_cast<uint32_t>(fChildren.size());
  fChildren.push_back(fArena, child);
  ChildLinked(size);
}

// Children that handles hold stay, detached.
void IXMLDOMNode::RemoveChildren() {
  Touch();
  for (IXMLDOMNode* child : fChildren) {
    child->fParent = nullptr;
    ReleaseIfUnheld(child);
  }
  fChildren.clear();
  if (fSize.sized() && fParent) fParent->ChildrenResized(0, fSize.size());
  fSize.Empty();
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
  // The message is built only for a failure: a grid's task appends thousands of rows.
  const auto fail = [&](const std::string& reason) {
    throw EXmlError(std::string(operation) + " on " + Describe() + ": " + reason);
  };
  if (!child) fail("the new child is null");
  if (fType != NODE_ELEMENT && fType != NODE_DOCUMENT)
    fail("this kind of node cannot have children");
  if (child->fType == NODE_DOCUMENT) fail("a document cannot be a child");
  for (const IXMLDOMNode* ancestor = this; ancestor; ancestor = ancestor->fParent) {
    if (ancestor == child)
      fail("cannot insert " + child->Describe() + " into itself or its own descendant");
  }
  if (fType != NODE_DOCUMENT) return;
  if (child->fType == NODE_TEXT || child->fType == NODE_CDATA_SECTION) {
    fail("text cannot stand outside the root element");
  }
  if (child->fType != NODE_ELEMENT) return;
  for (const auto& existing : fChildren) {
    if (existing->fType == NODE_ELEMENT && existing != child && existing != replaced) {
      fail("the document already has the root element " + existing->Describe());
    }
  }
}

void IXMLDOMNode::InsertAt(IXMLDOMNode* child, size_t index) {
  Touch();
  child->Touch();
  if (IXMLDOMNode* parent = child->fParent) {
    if (parent == this && child->fIndex < index) --index;
    parent->DetachAt(child->fIndex);
  }
  if (child->fOwner != Document()) child->Adopt(Document());
  child->fParent = this;
  fChildren.insert(fArena, index, child);
  Renumber(index);
  ChildLinked(child->KeptSize());
}

// The detached child is the caller's to link again or release.
void IXMLDOMNode::DetachAt(size_t index) {
  Touch();
  fChildren[index]->Touch();
  fChildren[index]->fParent = nullptr;
  ChildUnlinked(*fChildren[index]);
  fChildren.erase(index);
  Renumber(index);
}

void IXMLDOMNode::Renumber(size_t from) {
  for (size_t i = from; i < fChildren.size(); ++i) fChildren[i]->fIndex = static_cast<uint32_t>(i);
}

// Makes this detached subtree part of document; handles held on its nodes now hold document.
void IXMLDOMNode::Adopt(IXMLDOMDocument* document) {
  // The previous document may go once no node holds it; keep it until the walk is done.
  const std::shared_ptr<IXMLDOMDocument> previous = fOwner->fSelf.lock();
  const std::shared_ptr<IXMLDOMDocument> holder = document->fSelf.lock();
  Walk(
      this,
      [&](const IXMLDOMNode* visited) {
        auto* node = const_cast<IXMLDOMNode*>(visited);
        node->fOwner = document;
        if (node->fPin) node->fPin->Hold(holder);
      },
      [](const IXMLDOMNode*) {});
}

IXMLDOMNodePtr IXMLDOMNode::appendChild(const IXMLDOMNodePtr& newChild) {
  CheckCanInsert(newChild.get(), nullptr, "appendChild");
  InsertAt(newChild.get(), fChildren.size());
  return newChild;
}

IXMLDOMNodePtr IXMLDOMNode::insertBefore(const IXMLDOMNodePtr& newChild,
                                         const IXMLDOMNodePtr& refChild) {
  CheckCanInsert(newChild.get(), nullptr, "insertBefore");
  const size_t index = refChild ? ChildIndex(refChild.get(), "insertBefore") : fChildren.size();
  if (newChild != refChild) InsertAt(newChild.get(), index);
  return newChild;
}

IXMLDOMNodePtr IXMLDOMNode::removeChild(const IXMLDOMNodePtr& child) {
  DetachAt(ChildIndex(child.get(), "removeChild"));
  ReleaseIfUnheld(child.get());
  return child;
}

IXMLDOMNodePtr IXMLDOMNode::replaceChild(const IXMLDOMNodePtr& newChild,
                                         const IXMLDOMNodePtr& oldChild) {
  const size_t index = ChildIndex(oldChild.get(), "replaceChild");
  CheckCanInsert(newChild.get(), oldChild.get(), "replaceChild");
  if (newChild == oldChild) return oldChild;
  DetachAt(index);
  InsertAt(newChild.get(), index);
  ReleaseIfUnheld(oldChild.get());
  return oldChild;
}

IXMLDOMNodePtr IXMLDOMNode::cloneNode(bool deep) const {
  IXMLDOMNodePtr root =
      fType == NODE_DOCUMENT
          ? CreateXmlDocument()
          : Handle<IXMLDOMNode>(NewNode(fType, fOwner, fName, fValue, fOwner->OwnArena()));
  root->fAttributes.assign(root->fArena, fAttributes);
  root->fAttributeBytes = fAttributeBytes;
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
          IXMLDOMNode* copy =
              NewNode(node->fType, owner, node->fName, node->fValue, owner->OwnArena());
          copy->fAttributes.assign(copy->fArena, node->fAttributes);
          copy->fAttributeBytes = node->fAttributeBytes;
          parents.back()->LinkChild(copy, copy->KeptSize());  // sized but for its children
          parents.push_back(copy);
        },
        [&](const IXMLDOMNode*) { parents.pop_back(); });
  }
  return root;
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
  const std::optional<std::string_view> value = attributeView(name);
  return value ? Variant(std::string(*value)) : Variant::Null();
}

std::optional<std::string_view> IXMLDOMElement::attributeView(std::string_view name) const {
  for (const TAttribute& attribute : fAttributes) {
    if (attribute.name.view() == name) return attribute.value.view();
  }
  return std::nullopt;
}

void IXMLDOMElement::AttributeIndexOutOfRange(size_t index) const {
  throw EXmlError("attributeAt on <" + fName.str() + ">: no attribute " + std::to_string(index) +
                  " (it has " + std::to_string(fAttributes.size()) + ")");
}

TXmlName::TXmlName(std::string name)
    : fName(std::move(name)), fText(fName), fValid(IsXmlName(fName)) {}

namespace {

[[noreturn]] void RefuseName(const std::string& where, std::string_view name) {
  throw EXmlError(where + ": '" + std::string(name) + "' is not a valid XML name");
}

// A text in arena (plain as InArena makes it), or on the heap when there is none.
TXmlText TextIn(TXmlArena* arena, std::string_view text, bool plain = false) {
  return arena ? TXmlText::InArena(arena, text, plain) : TXmlText(text);
}

// The text of a value for an attribute, long texts in arena if there is one; integers are
// written where the text stays, without a string between. where() names the attribute in
// errors: the message is built only for a failure (rows of a grid set thousands of attributes).
// Texts that need no escapes are made plain (TXmlText::plain).
template <class Where>
TXmlText AttributeValueText(const Variant& value, TXmlArena* arena, Where where) {
  switch (value.Type()) {
    case TVarType::String:
      // Only strings can hold a character XML refuses: other types give ASCII digits and letters.
      // The check of a value with nothing to escape is also the search for escapes.
      switch (JudgeXmlAttributeValue(value.StringRef())) {
        case TXmlAttributeValueKind::kPlain:
          return TextIn(arena, value.StringRef(), true);
        case TXmlAttributeValueKind::kUnchecked:
          if (FindBadXmlChar(value.StringRef())) CheckText(value.AsString(), where());
          break;
        case TXmlAttributeValueKind::kEscapes:
          break;
      }
      return TextIn(arena, value.StringRef());
    case TVarType::Integer:
      return TXmlText::PlainDecimal(value.AsInteger(), arena);
    case TVarType::Boolean:
    case TVarType::Unassigned:
      return TextIn(arena, value.AsString(), true);
    case TVarType::Null:
    case TVarType::Array:
      break;
  }
  XmlTextOf(value, where());
  return {};
}

}  // namespace

void IXMLDOMElement::setAttribute(const std::string& name, const Variant& value) {
  if (!IsXmlName(name)) RefuseName("setAttribute " + name + " on <" + fName.str() + ">", name);
  SetAttributeText(name, value);
}

void IXMLDOMElement::setAttribute(const TXmlName& name, const Variant& value) {
  if (!name.valid())
    RefuseName("setAttribute " + name.str() + " on <" + fName.str() + ">", name.str());
  SetAttributeText(name.str(), value);
}

// Values of elements built in code come from their document's reusing arena, as the elements
// do; a loaded element's arena does not reuse, so that values set again and again there would
// pile up: those come from the heap.
TXmlText IXMLDOMElement::AttributeText(std::string_view name, const Variant& value) const {
  return AttributeValueText(value, fArena && fArena->Reuses() ? fArena : nullptr, [&] {
    return "setAttribute " + std::string(name) + " on <" + fName.str() + ">";
  });
}

void IXMLDOMElement::SetAttributeText(std::string_view name, const Variant& value) {
  TXmlText text = AttributeText(name, value);
  fAttributeCopy.reset();
  Touch();
  TXmlText key(name);
  auto found = std::find_if(fAttributes.begin(), fAttributes.end(),
                            [&key](const TAttribute& a) { return a.name == key; });
  if (found != fAttributes.end()) {
    AttributeBytesChanged(text.length(), found->value.length());
    found->value.FreeIn(fArena);
    found->value = std::move(text);
  } else {
    AppendAttribute([&] { return TAttribute{std::move(key), std::move(text)}; });
    AttributeBytesChanged(TextBytes(fAttributes.back()), 0);
  }
}

TXmlAttributeNames::TXmlAttributeNames(const std::vector<std::string>& names) {
  fNames.reserve(names.size());
  for (const std::string& name : names) fNames.emplace_back(name);
  std::vector<std::string_view> sorted(names.begin(), names.end());
  std::ranges::sort(sorted);
  fDistinctAndValid = std::ranges::adjacent_find(sorted) == sorted.end() &&
                      std::ranges::all_of(fNames, &TXmlName::valid);
}

IXMLDOMNode* IXMLDOMNode::AppendNewElement(const TXmlName& tagName, size_t attributeRoom) {
  if (!tagName.valid()) RefuseName("createElement", tagName.str());
  IXMLDOMNode* const element =
      NewNode(NODE_ELEMENT, fOwner, tagName.text(), {}, fOwner->OwnArena());
  LinkChild(element, ElementSize(tagName.str().size(), 0));
  element->fAttributes.reserve(element->fArena, attributeRoom);
  return element;
}

void IXMLDOMElement::removeAttribute(const std::string& name) {
  fAttributeCopy.reset();
  Touch();
  fAttributes.erase_if([&](TAttribute& a) {
    if (a.name.view() != name) return false;
    AttributeBytesChanged(0, TextBytes(a));
    a.value.FreeIn(fArena);
    return true;
  });
}

const std::vector<TXmlAttribute>& IXMLDOMElement::attributes() const {
  if (!fAttributeCopy) {
    Touch();
    fAttributeCopy = std::make_unique<std::vector<TXmlAttribute>>();
    fAttributeCopy->reserve(attributeCount());
    for (size_t i = 0; i < attributeCount(); ++i) {
      const TXmlAttributeView attribute = attributeAt(i);
      fAttributeCopy->push_back({std::string(attribute.name), std::string(attribute.value)});
    }
  }
  return *fAttributeCopy;
}

IXMLDOMDocumentPtr CreateXmlDocument() {
  auto document = std::make_shared<IXMLDOMDocument>(TXmlNodeKey(), NODE_DOCUMENT, nullptr,
                                                    TXmlText(), TXmlText(), nullptr);
  document->fSelf = document;
  return document;
}

IXMLDOMElementPtr IXMLDOMDocument::documentElement() const {
  for (const auto& child : fChildren) {
    if (child->fType == NODE_ELEMENT) return Handle<IXMLDOMElement>(child);
  }
  return nullptr;
}

IXMLDOMElementPtr IXMLDOMDocument::createElement(const std::string& tagName) {
  if (!IsXmlName(tagName)) RefuseName("createElement", tagName);
  IXMLDOMNode* const node = NewNode(NODE_ELEMENT, this, TXmlText(tagName), {}, OwnArena());
  return Handle<IXMLDOMElement>(node);
}

IXMLDOMTextPtr IXMLDOMDocument::createTextNode(const std::string& data) {
  CheckData(NODE_TEXT, data, "createTextNode");
  IXMLDOMNode* const node = NewNode(NODE_TEXT, this, {}, TXmlText(data), OwnArena());
  return Handle<IXMLDOMText>(node);
}

IXMLDOMCDATASectionPtr IXMLDOMDocument::createCDATASection(std::string data) {
  CheckData(NODE_CDATA_SECTION, data, "createCDATASection");
  IXMLDOMNode* const node =
      NewNode(NODE_CDATA_SECTION, this, {}, TXmlText(std::move(data)), OwnArena());
  return Handle<IXMLDOMCDATASection>(node);
}

IXMLDOMCommentPtr IXMLDOMDocument::createComment(const std::string& data) {
  CheckData(NODE_COMMENT, data, "createComment");
  IXMLDOMNode* const node = NewNode(NODE_COMMENT, this, {}, TXmlText(data), OwnArena());
  return Handle<IXMLDOMComment>(node);
}

IXMLDOMProcessingInstructionPtr IXMLDOMDocument::createProcessingInstruction(
    const std::string& target, const std::string& data) {
  if (!IsXmlPiTarget(target)) {
    throw EXmlError("createProcessingInstruction: '" + target +
                    "' is not a valid target (a name other than xml)");
  }
  CheckData(NODE_PROCESSING_INSTRUCTION, data, "createProcessingInstruction");
  IXMLDOMNode* const node =
      NewNode(NODE_PROCESSING_INSTRUCTION, this, TXmlText(target), TXmlText(data), OwnArena());
  return Handle<IXMLDOMProcessingInstruction>(node);
}

IXMLDOMDocument::~IXMLDOMDocument() {
  DropTree();
  HoldArena(nullptr);
  if (fOwnArena) fOwnArena->Release();
}

TXmlArena* IXMLDOMDocument::OwnArena() {
  if (!fOwnArena) fOwnArena = new TXmlArena(true);
  return fOwnArena;
}

// The nodes of an untouched load are its arena's blocks and nothing else: they go with the arena,
// unread, rather than one by one (which reads every node of a large tree). That includes nodes a
// failed load built but had not linked yet.
void IXMLDOMDocument::DropTree() {
  if (fArena && fArena->Untouched()) {
    fChildren.clear();
    fSize.Empty();
    fArena->DropBlocks();
  } else {
    RemoveChildren();
  }
}

void IXMLDOMDocument::HoldArena(TXmlArena* arena) {
  if (fArena) fArena->Release();
  fArena = arena;
}
