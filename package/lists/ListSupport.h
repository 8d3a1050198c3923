// What the list editors (check list, ordered check list, ordered list) share: the set of keys a
// comma-separated value names, the indexes that find a list line by key or by caption without
// scanning the list for every piece of a value, the hint for lines too long to show, and the
// ordered lists' buttons, drag start and height.
#pragma once

#include <functional>
#include <string>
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
  bool Contains(const std::string& key) const { return fKeys.count(key) != 0; }

 private:
  std::unordered_set<std::string> fKeys;
};

// Keys and captions of the entries and lines of an ordered list. Entries and lines are added
// once while loading; afterwards lines only change places, so the counts stay true.
class TLineIndex {
 public:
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

// The line of list a value's piece names: the first line whose key (keyOf) is key, else, when
// caption is given, the first line with that caption, letter case ignored; -1 for none. guess is
// where the line is expected, which spares the scan when the hit there is the only candidate.
int FindValueLine(const TCustomListBox& list, const TLineIndex& index,
                  const std::function<const std::string&(int)>& keyOf, const std::string& key,
                  const std::string* caption, int guess);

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
