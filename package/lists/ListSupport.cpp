// The list editors' shared pieces: key sets, the line index, the one-pass reorder, the long-line
// hint and the ordered lists' buttons, drag start and height.
#include "package/lists/ListSupport.h"

#include <algorithm>
#include <cstdint>

#include "host/CustomFieldEditor.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/xml/XmlHelpers.h"

TKeySet::TKeySet(const std::string& commaText) {
  size_t start = 0;
  for (;;) {
    const size_t comma = commaText.find(',', start);
    fKeys.insert(commaText.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

void TLineIndex::Reserve(size_t count) {
  fCaptionOfKey.reserve(count);
  fKeyLines.reserve(count);
  fCaptionLines.reserve(count);
  fLineOfKey.reserve(count);
  fLineOfCaption.reserve(count);
}

void TLineIndex::AddEntry(const std::string& key, const std::string& caption) {
  fCaptionOfKey.emplace(AnsiUpperCase(key), caption);
}

void TLineIndex::AddLine(const std::string& key, const std::string& caption, TObject* line) {
  const std::string upper = AnsiUpperCase(caption);
  ++fKeyLines[key];
  ++fCaptionLines[upper];
  fLineOfKey[key] = line;
  fLineOfCaption[upper] = line;
}

TLineIndex::TMatch TLineIndex::UniqueLine(const std::string& key, const std::string* caption,
                                          TObject*& line) const {
  const int byKey = LinesWithKey(key);
  if (byKey > 1) return TMatch::Ambiguous;
  if (byKey == 1) {
    line = fLineOfKey.at(key);
    return TMatch::Unique;
  }
  if (!caption) return TMatch::None;
  const int byCaption = LinesWithCaption(*caption);
  if (byCaption > 1) return TMatch::Ambiguous;
  if (byCaption == 0) return TMatch::None;
  line = fLineOfCaption.at(AnsiUpperCase(*caption));
  return TMatch::Unique;
}

const std::string* TLineIndex::EntryCaption(const std::string& key) const {
  auto it = fCaptionOfKey.find(AnsiUpperCase(key));
  return it == fCaptionOfKey.end() ? nullptr : &it->second;
}

int TLineIndex::LinesWithKey(const std::string& key) const {
  auto it = fKeyLines.find(key);
  return it == fKeyLines.end() ? 0 : it->second;
}

int TLineIndex::LinesWithCaption(const std::string& caption) const {
  auto it = fCaptionLines.find(AnsiUpperCase(caption));
  return it == fCaptionLines.end() ? 0 : it->second;
}

struct TLineMoves::TNode {
  uint32_t priority;
  int line;
  int size = 1;
  TNode* left = nullptr;
  TNode* right = nullptr;
  TNode* parent = nullptr;
};

TLineMoves::TLineMoves(const TCustomListBox& list,
                       const std::function<const std::string&(int)>& keyOf) {
  const int count = list.Count();
  fObjects.reserve(static_cast<size_t>(count));
  fKeys.reserve(static_cast<size_t>(count));
  fCaptions.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    fObjects.push_back(list.Items().GetObject(i));
    fKeys.push_back(keyOf(i));
    fCaptions.push_back(AnsiUpperCase(list.Items()[i]));
  }
  uint32_t seed = 2463534242u;  // xorshift: priorities need only be spread, not secret
  fNodes.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    fNodes.push_back(std::make_unique<TNode>(TNode{seed, i}));
    fRoot = Merge(fRoot, fNodes.back().get());
  }
  for (int line = 0; line < Count(); ++line) Relist(line);
}

TLineMoves::~TLineMoves() = default;

int TLineMoves::Size(const TNode* node) {
  return node ? node->size : 0;
}

void TLineMoves::Update(TNode* node) {
  node->size = 1 + Size(node->left) + Size(node->right);
  if (node->left) node->left->parent = node;
  if (node->right) node->right->parent = node;
}

TLineMoves::TNode* TLineMoves::Merge(TNode* left, TNode* right) {
  if (!left || !right) return left ? left : right;
  if (left->priority > right->priority) {
    left->right = Merge(left->right, right);
    Update(left);
    return left;
  }
  right->left = Merge(left, right->left);
  Update(right);
  return right;
}

void TLineMoves::Split(TNode* tree, int count, TNode*& left, TNode*& right) {
  if (!tree) {
    left = right = nullptr;
    return;
  }
  if (Size(tree->left) < count) {
    Split(tree->right, count - Size(tree->left) - 1, tree->right, right);
    left = tree;
  } else {
    Split(tree->left, count, left, tree->left);
    right = tree;
  }
  Update(tree);
  if (left) left->parent = nullptr;
  if (right) right->parent = nullptr;
}

int TLineMoves::IndexOf(int line) const {
  const TNode* node = fNodes[static_cast<size_t>(line)].get();
  int index = Size(node->left);
  for (; node->parent; node = node->parent)
    if (node == node->parent->right) index += Size(node->parent->left) + 1;
  return index;
}

int TLineMoves::Find(const std::string& key, const std::string* caption) const {
  auto byKey = fLinesOfKey.find(key);
  if (byKey != fLinesOfKey.end() && !byKey->second.empty()) return *byKey->second.begin();
  if (!caption) return -1;
  auto byCaption = fLinesOfCaption.find(AnsiUpperCase(*caption));
  if (byCaption != fLinesOfCaption.end() && !byCaption->second.empty())
    return *byCaption->second.begin();
  return -1;
}

void TLineMoves::Unlist(int line) {
  fLinesOfKey.at(fKeys[static_cast<size_t>(line)]).erase(line);
  fLinesOfCaption.at(fCaptions[static_cast<size_t>(line)]).erase(line);
}

void TLineMoves::Relist(int line) {
  const TByIndex byIndex{this};
  fLinesOfKey.try_emplace(fKeys[static_cast<size_t>(line)], byIndex).first->second.insert(line);
  fLinesOfCaption.try_emplace(fCaptions[static_cast<size_t>(line)], byIndex)
      .first->second.insert(line);
}

void TLineMoves::Move(int line, int index) {
  const int from = IndexOf(line);
  if (from == index) return;
  Unlist(line);
  TNode* before = nullptr;
  TNode* rest = nullptr;
  TNode* moved = nullptr;
  TNode* after = nullptr;
  Split(fRoot, from, before, rest);
  Split(rest, 1, moved, after);
  Split(Merge(before, after), index, before, after);
  fRoot = Merge(Merge(before, moved), after);
  fRoot->parent = nullptr;
  Relist(line);
}

std::vector<TObject*> TLineMoves::Order() const {
  std::vector<TObject*> order;
  order.reserve(fNodes.size());
  std::vector<const TNode*> path;
  for (const TNode* node = fRoot; node || !path.empty();) {
    for (; node; node = node->left) path.push_back(node);
    node = path.back();
    path.pop_back();
    order.push_back(fObjects[static_cast<size_t>(node->line)]);
    node = node->right;
  }
  return order;
}

void ReorderLines(TCustomListBox& list, const std::vector<TObject*>& front) {
  struct TLine {
    std::string text;
    TObject* object;
    bool checked;
    bool enabled;
    bool selected;
  };
  auto* checks = dynamic_cast<TCheckListBox*>(&list);
  TStrings& items = list.Items();
  std::unordered_map<const TObject*, TLine> byObject;
  std::vector<TObject*> order = front;
  const std::unordered_set<const TObject*> inFront(front.begin(), front.end());
  for (int i = 0; i < items.Count(); ++i) {
    TObject* object = items.GetObject(i);
    byObject[object] = {items[i], object, checks && checks->Checked(i),
                        !checks || checks->ItemEnabled(i), list.Selected(i)};
    if (!inFront.count(object)) order.push_back(object);
  }
  items.Clear();
  int selected = -1;
  for (TObject* object : order) {
    const TLine& line = byObject.at(object);
    const int index = items.AddObject(line.text, line.object);
    if (checks) {
      checks->SetChecked(index, line.checked);
      checks->SetItemEnabled(index, line.enabled);
    }
    if (line.selected) selected = index;
  }
  list.SetItemIndex(selected);
}

int ShowLongLineHint(TCustomListBox& list, int x, int y, int oldIndex, int margin) {
  const int index = list.ItemAtPos(x, y, true);
  if (index < 0 || index == oldIndex) {
    list.SetHint("");
    return index;
  }
  const std::string& text = list.Items()[index];
  if (list.Canvas().TextWidth(text) >= list.ClientWidth() - margin) {
    list.SetHint(text);
    const TPoint cursor = Application->CursorPos();
    Application->ActivateHint(text, cursor.X, cursor.Y);
  } else {
    Application->CancelHint();
  }
  return index;
}

void EnableMoveButtons(TControl& up, TControl& down, const TCustomListBox& list, bool readOnly) {
  const int count = list.Count();
  up.SetEnabled(!readOnly && count > 0 && !list.Selected(0));
  down.SetEnabled(!readOnly && count > 0 && !list.Selected(count - 1));
}

bool MoveSelectedLine(TCustomListBox& list, int step) {
  const int index = list.ItemIndex();
  const int neighbour = index + step;
  if (index < 0 || neighbour < 0 || neighbour >= list.Count()) return false;
  list.Items().Exchange(index, neighbour);
  list.SetItemIndex(neighbour);
  return true;
}

int LineAtCursor(const TCustomListBox& list) {
  return list.ItemAtPos(list.ScreenToClient(Application->CursorPos()), true);
}

int OrderedListHeight(TCustomFieldEditor& editor, const TCustomListBox& list, int lineCount) {
  constexpr int kMinHeight = 65;
  const int lines = editor.HeightLines;
  const int height = lines >= 1 ? editor.Factory->GetLineHeight() * lines + list.Top() + 6
                                : list.ItemHeight() * lineCount + list.Top() + 10;
  return std::max(height, kMinHeight);
}

IXMLDOMElementPtr ItemElement(const IXMLDOMNodeListPtr& children, int i,
                              const std::string& paramName) {
  IXMLDOMElementPtr item = AsElement(children->item(i));
  if (!item)
    throw EIntfCastError("parameter " + paramName + ": child node " + std::to_string(i) +
                         " of params is not an element");
  return item;
}

void FitOrderedListWidth(TCustomFieldEditor& editor, int longestEntry, const std::string& caption) {
  constexpr int kMargin = 9;  // the buttons' column and the list's borders, in characters
  if (editor.WidthChars == 0) editor.WidthChars = longestEntry + kMargin;
  const int captionWidth = Utf8Length(caption) + kMargin;
  if (editor.WidthChars >= 0 && editor.WidthChars < captionWidth) editor.WidthChars = captionWidth;
}
