// The list editors' shared pieces: key sets, the line index, the one-pass reorder, the long-line
// hint and the ordered lists' buttons, drag start and height.
#include "package/lists/ListSupport.h"

#include <algorithm>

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

namespace {

int FindFirstLine(int count, int guess, int candidates, const std::function<bool(int)>& match) {
  if (candidates == 0) return -1;
  if (candidates == 1 && guess >= 0 && guess < count && match(guess)) return guess;
  for (int i = 0; i < count; ++i)
    if (match(i)) return i;
  return -1;
}

}  // namespace

int FindValueLine(const TCustomListBox& list, const TLineIndex& index,
                  const std::function<const std::string&(int)>& keyOf, const std::string& key,
                  const std::string* caption, int guess) {
  const int count = list.Count();
  const int byKey =
      FindFirstLine(count, guess, index.LinesWithKey(key), [&](int i) { return keyOf(i) == key; });
  if (byKey >= 0 || !caption) return byKey;
  const std::string upper = AnsiUpperCase(*caption);
  return FindFirstLine(count, guess, index.LinesWithCaption(upper),
                       [&](int i) { return AnsiUpperCase(list.Items()[i]) == upper; });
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
