// Behaviour the three list editors share: their failures on a malformed description, and drags
// that never cross from one kind of ordered list to the other.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "package/lists/CheckListMovingRuntime.h"
#include "package/lists/ListEditorTest.h"
#include "package/lists/ListMovingRuntime.h"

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

std::string Upper(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

int ModelFind(const std::vector<TModelLine>& lines, const std::string& key,
              const std::string* caption) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].key == key) return static_cast<int>(i);
  for (size_t i = 0; caption && i < lines.size(); ++i)
    if (Upper(lines[i].caption) == Upper(*caption)) return static_cast<int>(i);
  return -1;
}

void ModelMove(std::vector<TModelLine>& lines, int from, int to) {
  const TModelLine line = lines[static_cast<size_t>(from)];
  lines.erase(lines.begin() + from);
  lines.insert(lines.begin() + to, line);
}

}  // namespace

TEST(ListEditors, OrderedListsPlaceRepeatedPiecesAsOneByOne) {
  const std::vector<std::string> keys = {"A", "B", "C", "D", "a"};
  const std::vector<std::string> captions = {"x", "y", "X", "z", ""};
  std::mt19937 random(20240601);
  for (int trial = 0; trial < 300; ++trial) {
    const bool checks = trial % 2 == 0;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string values;
    const int n = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < n; ++i) {
      entries.emplace_back(keys[random() % 4], captions[random() % captions.size()]);
      values += (i ? "," : "") + entries.back().first + "=" + entries.back().second;
    }
    std::string value;
    const int pieces = static_cast<int>(random() % 9);
    for (int i = 0; i < pieces; ++i) {
      if (i) value += ",";
      if (random() % 8 == 0) continue;  // an empty piece
      value += keys[random() % keys.size()] + (random() % 5 == 0 ? std::string("E") : "");
      if (checks) value += random() % 2 ? "=1" : "=0";
    }
    SCOPED_TRACE("VALUES=" + values + " value=" + value);
    TListEditor e(ParamXml(checks ? "checklistmoving" : "listmoving", "",
                           "<params VALUES=\"" + values + "\"/>"));
    std::vector<TModelLine> lines;
    for (const auto& [key, caption] : entries) lines.push_back({key, caption, false});
    // The caption a key stands for: its first entry's (letter case ignored); the check list
    // falls back on the key itself.
    auto entryCaption = [&](const std::string& key) -> const std::string* {
      for (const auto& entry : entries)
        if (Upper(entry.first) == Upper(key)) return &entry.second;
      return nullptr;
    };
    std::string expected;
    if (checks) {
      int position = 0;
      size_t start = 0;
      for (;;) {
        const size_t comma = value.find(',', start);
        const std::string piece = value.substr(start, comma - start);
        const size_t equals = piece.find('=');
        const std::string key = piece.substr(0, equals);
        const std::string state = equals == std::string::npos ? "" : piece.substr(equals + 1);
        const std::string* caption = entryCaption(key);
        const std::string fallback = caption && !caption->empty() ? *caption : key;
        if (!value.empty()) {
          const int line = ModelFind(lines, key, &fallback);
          if (line >= 0) {
            lines[static_cast<size_t>(line)].checked = state == "1";
            if (position < static_cast<int>(lines.size())) ModelMove(lines, line, position);
          }
        }
        ++position;
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      for (size_t i = 0; i < lines.size(); ++i)
        expected += (i ? "," : "") + lines[i].key + (lines[i].checked ? "=1" : "=0");
    } else {
      int position = 0;
      size_t start = 0;
      for (;;) {
        const size_t comma = value.find(',', start);
        const std::string key = value.substr(start, comma - start);
        const int line = key.empty() ? -1 : ModelFind(lines, key, entryCaption(key));
        if (line >= 0) {
          if (position < static_cast<int>(lines.size())) ModelMove(lines, line, position);
          ++position;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      for (size_t i = 0; i < lines.size(); ++i) expected += (i ? "," : "") + lines[i].key;
    }
    e.editor().SetValue(Variant(value));
    EXPECT_EQ(e.value(), expected);
  }
}
