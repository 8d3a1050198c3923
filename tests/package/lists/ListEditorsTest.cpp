// Behaviour the three list editors share: their failures on a malformed description, and drags
// that never cross from one kind of ordered list to the other.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "package/lists/CheckListMovingRuntime.h"
#include "package/lists/ListEditorTest.h"
#include "package/lists/ListMovingRuntime.h"
#include "platform/rtl/Strings.h"

namespace {

TEST(ListEditors, MissingParamsFailsAnAssertionInTheEditorsUnit) {
  struct Case {
    const char* kind;
    const char* text;
    const char* unit;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"checklist", "Invalid XML task for the CheckList control",
            "client/RuntimeDesign/CheckListRunTime"},
           {"checklistmoving", "Invalid XML task for the CheckList control",
            "client/RuntimeDesign/CheckListMoving"},
           {"listmoving", "Invalid XML task for the List control",
            "client/RuntimeDesign/ListMoving"},
       }) {
    SCOPED_TRACE(c.kind);
    try {
      TListEditor t(ParamXml(c.kind, "DEF_VALUE=\"1\"", "<other VALUES=\"1=A\"/>"));
      ADD_FAILURE() << "no assertion failure";
    } catch (const EAssertionFailed& e) {
      EXPECT_EQ(e.Text(), c.text);
      EXPECT_EQ(e.Unit(), c.unit);
    }
  }
}

TEST(ListEditors, ParamsChildThatIsNotAnElementIsRejected) {
  for (const char* kind : {"checklist", "checklistmoving", "listmoving"}) {
    SCOPED_TRACE(kind);
    EXPECT_THROW(TListEditor(ParamXml(kind, "",
                                      "<params VALUES=\"a=1,b=2\"><a CAPTION=\"1\"/>"
                                      "<!-- note --></params>")),
                 EIntfCastError);
  }
}

TEST(ListEditors, DragsDoNotCrossBetweenTheOrderedListKinds) {
  TListEditor checks(ParamXml("checklistmoving", "", "<params VALUES=\"A=A,B=B,C=C\"/>"));
  TListEditor plain(ParamXml("listmoving", "", "<params VALUES=\"A=A,B=B,C=C\"/>"));
  TCheckListBox& checkList = checks.find<TCheckListBox>("chkList");
  TListBox& listBox = plain.find<TListBox>("listBox");
  checkList.UserDrag(5, LineY(0), &listBox, 5, LineY(2));
  listBox.UserDrag(5, LineY(0), &checkList, 5, LineY(2));
  EXPECT_EQ(Lines(checkList), "A,B,C");
  EXPECT_EQ(Lines(listBox), "A,B,C");
}

TEST(ListEditors, SamplesBuildWithTheirValues) {
  const std::map<std::string, std::string> want = {
      {"ORGS", "1,3"},
      {"LEVELS", "F,R,M"},
      {"FIELDS", "KBK=1,NAME=0,SUM_PLAN=1,SUM_FACT=0"},
      {"COLUMNS", "DATE=1,NUMBER=1,RECIPIENT=0"},
      {"GROUPING", "KVSR,KFSR,KCSR,KVR"},
      {"SORT", "DATE,SUM,NAME"},
  };
  int built = 0;
  for (const char* file : {"checklist.xml", "checklistmoving.xml", "listmoving.xml"}) {
    std::ifstream in(std::string(REPFORM_SAMPLES_DIR) + file);
    std::stringstream text;
    text << in.rdbuf();
    IXMLDOMDocumentPtr report = LoadXmlDocument(text.str(), file);
    IXMLDOMNodeListPtr params = report->getElementsByTagName("param");
    for (int i = 0; i < params->length(); ++i) {
      TListEditor t(params->item(i)->xml());
      SCOPED_TRACE(t.editor().ParamName);
      EXPECT_EQ(t.value(), want.at(t.editor().ParamName));
      ++built;
    }
  }
  EXPECT_EQ(built, 6);
}

}  // namespace

namespace {

// The ordered lists' value applied literally, piece by piece on a vector of lines: each piece
// finds the first line carrying its key, else the first whose caption is its entry's caption
// (letter case ignored), and moves it to its position. The editors must give the same.
struct TModelLine {
  std::string key, caption;
  bool checked;
};

struct TModel {
  std::vector<std::pair<std::string, std::string>> entries;
  std::vector<TModelLine> lines;

  // The caption of the first entry with the key, letter case ignored; nullptr for none.
  const std::string* EntryCaption(const std::string& key) const {
    for (const auto& entry : entries)
      if (AnsiUpperCase(entry.first) == AnsiUpperCase(key)) return &entry.second;
    return nullptr;
  }
  int Find(const std::string& key, const std::string* caption) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].key == key) return static_cast<int>(i);
    for (size_t i = 0; caption && i < lines.size(); ++i)
      if (AnsiUpperCase(lines[i].caption) == AnsiUpperCase(*caption)) return static_cast<int>(i);
    return -1;
  }
  void Move(int from, int to) {
    if (to >= static_cast<int>(lines.size())) return;
    const TModelLine line = lines[static_cast<size_t>(from)];
    lines.erase(lines.begin() + from);
    lines.insert(lines.begin() + to, line);
  }

  // The ordered check list: every comma-separated piece KEY=STATE takes a position.
  void SetChecked(const std::string& value) {
    if (value.empty()) {
      for (TModelLine& line : lines) line.checked = false;
      return;
    }
    int position = 0;
    for (size_t start = 0;; ++position) {
      const size_t comma = value.find(',', start);
      const std::string piece = value.substr(start, comma - start);
      const size_t equals = piece.find('=');
      const std::string key = piece.substr(0, equals);
      const std::string* caption = EntryCaption(key);
      const std::string fallback = caption && !caption->empty() ? *caption : key;
      const int line = Find(key, &fallback);
      if (line >= 0) {
        lines[static_cast<size_t>(line)].checked =
            equals != std::string::npos && piece.substr(equals + 1) == "1";
        Move(line, position);
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  // The ordered list: pieces are trimmed, and only those naming a line take a position.
  void SetOrdered(const std::string& value) {
    int position = 0;
    for (size_t start = 0;;) {
      const size_t comma = value.find(',', start);
      const std::string key = Trim(value.substr(start, comma - start));
      const int line = Find(key, EntryCaption(key));
      if (line >= 0) Move(line, position++);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  std::string Value(bool checks) const {
    std::string value;
    for (size_t i = 0; i < lines.size(); ++i) {
      value += (i ? "," : "") + lines[i].key;
      if (checks) value += lines[i].checked ? "=1" : "=0";
    }
    return value;
  }
};

// The keys of the lines: the first four with many repeats, or the first ten with few, so that
// most lines carry keys of their own; the last is no line's key.
const std::vector<std::string> kModelKeys = {"A", "B", "C", "D", "F", "G", "H", "I", "J", "K", "a"};

// Up to eight lines of random keys among the first keys of kModelKeys (repeats included) and
// captions; values receives VALUES.
TModel RandomModel(std::mt19937& random, size_t keys, std::string& values) {
  const std::vector<std::string> captions = {"x", "y", "X", "z", "", "я", "Я"};
  TModel model;
  const int n = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < n; ++i) {
    model.entries.emplace_back(kModelKeys[random() % keys], captions[random() % captions.size()]);
    values += (i ? "," : "") + model.entries.back().first + "=" + model.entries.back().second;
    model.lines.push_back({model.entries.back().first, model.entries.back().second, false});
  }
  return model;
}

// Pieces of random keys, some unknown, some empty, with states when checks; value receives them.
void AppendRandomPieces(std::mt19937& random, bool checks, int pieces, std::string& value) {
  for (int i = 0; i < pieces; ++i) {
    if (i || !value.empty()) value += ",";
    if (random() % 8 == 0) continue;  // an empty piece
    value += kModelKeys[random() % kModelKeys.size()] + (random() % 5 == 0 ? std::string("E") : "");
    if (checks) value += random() % 2 ? "=1" : "=0";
  }
}

// A random ordered list of either kind (checks: the check list) beside its model, its keys
// mostly repeated on even trials and mostly their lines' own on odd ones.
struct TRandomList {
  TRandomList(std::mt19937& random, int trial)
      : checks(trial % 4 < 2),
        model(RandomModel(random, trial % 2 == 0 ? 4 : 10, values)),
        e(ParamXml(checks ? "checklistmoving" : "listmoving", "",
                   "<params VALUES=\"" + values + "\"/>")) {}
  // Sets the value on both.
  void Set(const std::string& value) {
    if (checks) {
      model.SetChecked(value);
    } else {
      model.SetOrdered(value);
    }
    e.editor().SetValue(Variant(value));
  }
  bool checks;
  std::string values;
  TModel model;
  TListEditor e;
};

}  // namespace

TEST(ListEditors, OrderedListsPlaceRepeatedPiecesAsOneByOne) {
  std::mt19937 random(20240601);
  for (int trial = 0; trial < 400; ++trial) {
    TRandomList list(random, trial);
    // Two values in a row, so that the second starts from an order of the first's making.
    for (int round = 0; round < 2; ++round) {
      std::string value;
      AppendRandomPieces(random, list.checks, static_cast<int>(random() % 12), value);
      SCOPED_TRACE("VALUES=" + list.values + " value=" + value);
      list.Set(value);
      EXPECT_EQ(list.e.value(), list.model.Value(list.checks));
    }
  }
}

// A value whose first pieces name the lines in their present order (or some in reverse), then
// leaves it: the lines named in order stay where they stand, the rest is placed as piece by piece.
TEST(ListEditors, OrderedListsPlaceValuesBeginningInTheirOrderAsOneByOne) {
  std::mt19937 random(20241224);
  for (int trial = 0; trial < 800; ++trial) {
    TRandomList list(random, trial);
    std::string first;
    AppendRandomPieces(random, list.checks, static_cast<int>(random() % 12), first);
    list.Set(first);
    std::string value;
    const size_t lines = list.model.lines.size();
    const bool reversed = trial % 8 >= 4;
    for (size_t i = 0, standing = random() % (lines + 1); i < standing; ++i) {
      value += (i ? "," : "") + list.model.lines[reversed ? lines - 1 - i : i].key;
      if (list.checks) value += random() % 2 ? "=1" : "=0";
    }
    AppendRandomPieces(random, list.checks, static_cast<int>(random() % 4), value);
    SCOPED_TRACE("VALUES=" + list.values + " first=" + first + " value=" + value);
    list.Set(value);
    EXPECT_EQ(list.e.value(), list.model.Value(list.checks));
  }
}

// Lines moved after the order was read (by a value set or read) are read again, whichever way
// they moved: the value follows the list.
TEST(ListEditors, OrderedListsValuesFollowLinesMovedAfterARead) {
  for (const bool checks : {false, true}) {
    TListEditor e(ParamXml(checks ? "checklistmoving" : "listmoving", "",
                           "<params VALUES=\"A=a,B=b,C=c\"/>"));
    auto& list = e.find<TCustomListBox>(checks ? "chkList" : "listBox");
    const auto value = [&](const std::string& keys) {
      std::string out;
      for (const char key : keys) {
        if (!out.empty()) out += ',';
        out += std::string(1, key) + (checks ? "=0" : "");
      }
      return out;
    };
    e.editor().SetValue(Variant(value("CAB")));
    EXPECT_EQ(e.value(), value("CAB"));
    list.Items().Move(0, 2);
    EXPECT_EQ(e.value(), value("ABC"));
    list.Items().Exchange(0, 1);
    EXPECT_EQ(e.value(), value("BAC"));
    // A value in the order the moves left places nothing elsewhere.
    e.editor().SetValue(Variant(value("BA")));
    EXPECT_EQ(e.value(), value("BAC"));
    list.UserSelect(2);
    e.find<TControl>("UpButton").UserClick();
    EXPECT_EQ(e.value(), value("BCA"));
  }
}

// Keys of every length from 1 to 20 bytes, the shortest last (where a key's text ends near the
// end of all keys): the value written back is the keys as set, in the order set.
TEST(ListEditors, OrderedListsWriteKeysOfEveryLength) {
  std::vector<std::string> keys;
  for (size_t n = 20; n >= 1; --n) keys.push_back(std::string(n - 1, 'k') + char('a' + n));
  for (const bool checks : {false, true}) {
    std::string values;
    std::string reversed;
    for (size_t i = 0; i < keys.size(); ++i) {
      values += (i ? "," : "") + keys[i] + "=c";
      const std::string& key = keys[keys.size() - 1 - i];
      reversed += (i ? "," : "") + key + (checks ? (i % 2 ? "=1" : "=0") : "");
    }
    SCOPED_TRACE(checks ? "checklistmoving" : "listmoving");
    TListEditor e(ParamXml(checks ? "checklistmoving" : "listmoving", "",
                           "<params VALUES=\"" + values + "\"/>"));
    e.editor().SetValue(Variant(reversed));
    EXPECT_EQ(e.value(), reversed);
  }
}
