// What the list editors (check list, ordered check list, ordered list) share: the set of keys a
// comma-separated value names, the indexes that find a list line by key or by caption without
// scanning the list for every piece of a value, the hint for lines too long to show, and the
// ordered lists' buttons, drag start and height.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/xml/XmlDom.h"

class TControl;
class TCustomFieldEditor;
class TCustomListBox;

// The key of one line, attached to the line as its object; the ordered list's frame owns it.
class TCheckItemObject : public TObject {
 public:
  explicit TCheckItemObject(std::string AParamName) : ParamName(std::move(AParamName)) {}
  std::string ParamName;
};

// The pieces of a comma-separated text, for whole-key tests: Contains(key) is true exactly when
// "," + key + "," occurs in "," + text + "," (keys never hold a comma).
class TKeySet {
 public:
  explicit TKeySet(const std::string& commaText);
  bool Contains(std::string_view key) const { return fKeys.find(key) != fKeys.end(); }

 private:
  // Looks keys up by view, so that a test allocates nothing.
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
  };
  std::unordered_set<std::string, THash, std::equal_to<>> fKeys;
};

// Keys and captions of the entries and lines of an ordered list. Entries and lines are added
// once while loading; afterwards lines only change places, so the counts stay true.
class TLineIndex {
 public:
  // Room for that many entries and lines, so that loading rehashes nothing.
  void Reserve(size_t count);
  // An entry of the values list; the first entry of a key (letter case ignored) gives its caption.
  void AddEntry(const std::string& key, const std::string& caption);
  // A line shown in the list, with the object that identifies it.
  void AddLine(const std::string& key, const std::string& caption, TObject* line);

  // The caption of the first entry whose key equals key, letter case ignored; nullptr if none.
  const std::string* EntryCaption(const std::string& key) const;
  // Lines with exactly this key / with this caption, letter case ignored.
  int LinesWithKey(const std::string& key) const;
  int LinesWithCaption(const std::string& caption) const;

  enum class TMatch { None, Unique, Ambiguous };
  // The line a piece names whatever the lines' order: the line of key when one line has it,
  // else (no line has it) the line of caption, when given, if one line has that caption.
  TMatch UniqueLine(const std::string& key, const std::string* caption, TObject*& line) const;

 private:
  std::unordered_map<std::string, std::string> fCaptionOfKey;  // upper-cased key -> caption
  std::unordered_map<std::string, int> fKeyLines;
  std::unordered_map<std::string, int> fCaptionLines;        // upper-cased caption -> lines
  std::unordered_map<std::string, TObject*> fLineOfKey;      // meaningful for unique keys
  std::unordered_map<std::string, TObject*> fLineOfCaption;  // upper-cased; unique captions
};

// The piece-by-piece moves of an ordered list's value, done as moving each line in turn would
// do them but without touching the list: the lines sit in an implicit treap (a line's index is
// its rank) and, per key and per upper-cased caption, in their present order, so that finding
// the first line of a key and moving a line cost O(log² n). Order() then goes to ReorderLines
// once.
class TLineMoves {
 public:
  // The lines of list as they stand, each with its key (keyOf) and its caption; lines are
  // numbered by their present index.
  TLineMoves(const TCustomListBox& list, const std::function<const std::string&(int)>& keyOf);
  ~TLineMoves();
  TLineMoves(const TLineMoves&) = delete;
  TLineMoves& operator=(const TLineMoves&) = delete;

  int Count() const { return static_cast<int>(fNodes.size()); }
  // The first line, in the present order, whose key is key; else, when caption is given, the
  // first whose caption equals it, letter case ignored; -1 for none. Lines are numbered as
  // given to the constructor.
  int Find(const std::string& key, const std::string* caption) const;
  TObject* Object(int line) const { return fObjects[static_cast<size_t>(line)]; }
  // The present index of line.
  int IndexOf(int line) const;
  // What TStrings::Move(IndexOf(line), index) does to the lines' order.
  void Move(int line, int index);
  // The line objects in the present order.
  std::vector<TObject*> Order() const;

 private:
  struct TNode;
  struct TByIndex {
    const TLineMoves* moves;
    bool operator()(int a, int b) const { return moves->IndexOf(a) < moves->IndexOf(b); }
  };
  using TLineSet = std::set<int, TByIndex>;

  static int Size(const TNode* node);
  static void Update(TNode* node);
  static TNode* Merge(TNode* left, TNode* right);
  // Splits the first count lines of tree off into left.
  static void Split(TNode* tree, int count, TNode*& left, TNode*& right);
  void Unlist(int line);
  void Relist(int line);

  std::vector<TObject*> fObjects;
  std::vector<std::string> fKeys;
  std::vector<std::string> fCaptions;  // upper-cased
  std::vector<std::unique_ptr<TNode>> fNodes;
  TNode* fRoot = nullptr;
  std::unordered_map<std::string, TLineSet> fLinesOfKey;
  std::unordered_map<std::string, TLineSet> fLinesOfCaption;
};

// Puts the lines of front (line objects, each once) first in that order and leaves the other
// lines after them in their present order, in one pass: what moving each front line to its
// place in turn gives. Check and enabled states and the selection go with their lines.
void ReorderLines(TCustomListBox& list, const std::vector<TObject*>& front);

// The hint of a list over the line at (x, y), oldIndex being the line of the previous move:
// moving onto another line whose text is at least the client width less margin wide makes the
// text the list's hint and shows it at the cursor; a narrower one hides the application's hint;
// no line or the same line clears the list's hint. Gives the line under the pointer, or -1.
int ShowLongLineHint(TCustomListBox& list, int x, int y, int oldIndex, int margin);

// Item element i of the "params" children of the list-values format; a child that is not an
// element raises EIntfCastError naming the parameter.
IXMLDOMElementPtr ItemElement(const IXMLDOMNodeListPtr& children, int i,
                              const std::string& paramName);

// --- the ordered lists ---

// Up is enabled unless read-only, the list is empty or line 0 is selected; down likewise for the
// last line. With no line selected both are enabled.
void EnableMoveButtons(TControl& up, TControl& down, const TCustomListBox& list, bool readOnly);
// Exchanges the selected line with its neighbour step (-1 up, +1 down) places away, keeping it
// selected; false (and nothing done) with no selection or no neighbour there.
bool MoveSelectedLine(TCustomListBox& list, int step);
// The line under the application's cursor, -1 for none: where a drag from the list began.
int LineAtCursor(const TCustomListBox& list);
// The width of an ordered list's editor, in characters: the longest entry's when the parameter
// sets none, and never narrower than the caption; a negative width is kept.
void FitOrderedListWidth(TCustomFieldEditor& editor, int longestEntry, const std::string& caption);
// The frame height of an ordered list of lineCount lines: the editor's HeightLines text lines, or
// lineCount list items when not set, plus the list's top and a margin; at least 65 pixels.
int OrderedListHeight(TCustomFieldEditor& editor, const TCustomListBox& list, int lineCount);
