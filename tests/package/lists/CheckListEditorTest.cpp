/*
 * Checks a check list editor from the outside: each test builds the parameter's XML, constructs a
 * TListEditor from it, acts on the editor or its list box and compares the outcome. Lines gives
 * the captions in list order, with "*" after a ticked one, and t.value() gives the ticked keys in
 * the same order, joined by commas. Keys identify lines and captions only show them, so many tests
 * check both readings. The hint belongs to the global Application, so the hint tests cancel it
 * before they move the mouse.
 */
#include "package/lists/CheckListEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "package/lists/ListEditorTest.h"
#include "platform/vcl/Menus.h"

namespace {

std::string CheckList(const std::string& editorAttrs, const std::string& body,
                      const std::string& paramAttrs = "") {
  return ParamXml("checklist", editorAttrs, body, paramAttrs);
}

TCheckListBox& List(TListEditor& t) {
  return t.find<TCheckListBox>("PCheckList");
}

TEST(CheckListEditor, LoadsEntriesAndDefaults) {
  // An entry is split at its first "=", so "3=C=c" has key 3 and caption "C=c". The word that
  // ticks everything is matched with its letter case, so "-all-" ticks nothing. A comma at the end
  // of VALUES adds no line, while two in a row do: "1=A,,2=B" gives three lines.
  struct Case {
    const char* values;
    const char* defaults;
    const char* lines;
    const char* value;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"1=Первого,2=Втора", "2", "Первого,Втора*", "2"},
           {"1=A,2=B,3=C", "-ALL-", "A*,B*,C*", "1,2,3"},
           {"1=A,2=B", "-all-", "A,B", ""},
           {"1=A,2=B", "1, 2", "A*,B", "1"},                // the blank belongs to the probed key
           {"1=A,11=B", "11", "A,B*", "11"},                // whole keys only
           {"1=A ,=x,3=C=c,abc,", "3", "A,C=c*,abc", "3"},  // "=x" dropped, "abc" has no key
           {"1=A,,2=B", "", "A,,B", ""},                    // an empty entry stays
       }) {
    SCOPED_TRACE(c.values + std::string(" / ") + c.defaults);
    TListEditor t(CheckList(std::string("DEF_VALUE=\"") + c.defaults + "\"",
                            std::string("<params VALUES=\"") + c.values + "\"/>"));
    EXPECT_EQ(Lines(List(t)), c.lines);
    EXPECT_EQ(t.value(), c.value);
  }
}

TEST(CheckListEditor, ItemElementsGiveCaptionsAndChecksKeysComeFromValues) {
  // Item elements pair with the VALUES entries by position, the first taking key a, the second b.
  // CHECKED decides the tick: "1", "true" and "TRUE" count, "yes" or no attribute does not.
  // DEF_VALUE names only a, yet b and e end up ticked.
  TListEditor t(CheckList("DEF_VALUE=\"a\"",
                          "<params VALUES=\"a=x,b=y,c=z,d=w,e=v\">"
                          "<i CAPTION=\"Один\" CHECKED=\"1\"/><i CAPTION=\"Два\" CHECKED=\"true\"/>"
                          "<i CAPTION=\"Три\" CHECKED=\"yes\"/><i CAPTION=\"Четыре\"/>"
                          "<i CAPTION=\"Пять\" CHECKED=\"TRUE\"/></params>"));
  EXPECT_EQ(Lines(List(t)), "Один*,Два*,Три,Четыре,Пять*");
  EXPECT_EQ(t.value(), "a,b,e");
  EXPECT_EQ(t.editor().WidthChars, 12);       // captions are not measured
  EXPECT_EQ(List(t).Height(), 16 * (5 + 1));  // one spare line
}

TEST(CheckListEditor, ItemElementsNeedAKeyEach) {
  EXPECT_THROW(TListEditor(CheckList("",
                                     "<params VALUES=\"a=x\"><i CAPTION=\"1\"/>"
                                     "<i CAPTION=\"2\"/></params>")),
               Exception);
}

TEST(CheckListEditor, WidthAndHeight) {
  // The width 18 equals the 7 characters of the longest caption plus 11; a width attribute
  // replaces it. Without a height attribute the list gets 16 pixels for each entry and for one
  // spare line, so two entries give 16 x 3 = 48 and one gives 32.
  struct Case {
    const char* paramAttrs;
    const char* values;
    int widthChars;
    int listHeight;  // -1: line height x 3 + 6
  };
  for (const Case& c : std::initializer_list<Case>{
           {"", "1=Первого,2=Втора", 18, 48},
           {"width=\"40\"", "1=A", 40, 32},
           {"", "", 12, 0},  // no entries: the line count stays unset
           {"height=\"3\"", "1=A,2=B", 12, -1},
       }) {
    SCOPED_TRACE(c.values);
    TListEditor t(
        CheckList("", std::string("<params VALUES=\"") + c.values + "\"/>", c.paramAttrs));
    EXPECT_EQ(t.editor().WidthChars, c.widthChars);
    const int want = c.listHeight >= 0 ? c.listHeight : t.harness->factory->GetLineHeight() * 3 + 6;
    EXPECT_EQ(List(t).Height(), want);
  }
  TListEditor t(CheckList("", "<params VALUES=\"1=A\"/>"));
  t.editor().SetHeight(100);
  EXPECT_EQ(List(t).Height(), 81);  // less the caption line
}

TEST(CheckListEditor, SetValueTicksNamedKeysAndNotifies) {
  // DEF_VALUE ticks B and D before each value is set, so ticks that must go are seen to go. The
  // order of the pieces is not kept: "3,1" reads back as "1,3", the order of the lines. An empty
  // text clears the list and notifies, while Null leaves the ticks alone and raises no change.
  struct Case {
    Variant value;
    const char* lines;
    const char* read;
    int changes;
  };
  for (const Case& c : std::initializer_list<Case>{
           {Variant("3,1"), "A*,B,C*,D", "1,3", 1},
           {Variant("-ALL-"), "A*,B*,C*,D*", "1,11,3,4", 1},
           {Variant("-all-"), "A,B,C,D", "", 1},
           {Variant(""), "A,B,C,D", "", 1},
           {Variant("11"), "A,B*,C,D", "11", 1},
           {Variant::Null(), "A,B*,C,D*", "11,4", 0},
           {Variant(4), "A,B,C,D*", "4", 1},
       }) {
    SCOPED_TRACE(c.lines);
    TListEditor t(CheckList("DEF_VALUE=\"11,4\"", "<params VALUES=\"1=A,11=B,3=C,4=D\"/>"));
    t.editor().SetValue(c.value);
    EXPECT_EQ(Lines(List(t)), c.lines);
    EXPECT_EQ(t.value(), c.read);
    EXPECT_EQ(t.changes, c.changes);
  }
}

TEST(CheckListEditor, ValuesInTurnReachEveryLineOfAKey) {
  // Two lines share key 1; D has an empty key, which an empty piece names.
  TListEditor t(CheckList("", "<params VALUES=\"1=A,2=B,1=C,D\"/>"));
  // One editor takes all five values, so each must also remove what the one before it ticked: the
  // last "2" has to clear A, C and D after "-ALL-". "2," splits into "2" and an empty piece and so
  // ticks B and D.
  for (const auto& [value, lines] :
       std::initializer_list<std::pair<const char*, const char*>>{{"1", "A*,B,C*,D"},
                                                                  {"2,", "A,B*,C,D*"},
                                                                  {"x,1,1", "A*,B,C*,D"},
                                                                  {"-ALL-", "A*,B*,C*,D*"},
                                                                  {"2", "A,B*,C,D"}}) {
    t.editor().SetValue(Variant(value));
    EXPECT_EQ(Lines(List(t)), lines) << value;
  }
}

// Keys of every length about the eight bytes a short key is compared in, keys that begin
// others, a key two lines carry, an empty one, and lines enough for runs of ticks longer than
// sixteen: values of known and unknown pieces, in any order and repeated, tick exactly the
// lines they name, and the value read back (after some lines ticked by hand) lists the ticked
// lines' keys in order.
TEST(CheckListEditor, ValuesOfAnyKeysTickExactlyTheLinesNamed) {
  std::vector<std::string> keys = {
      "1",    "12", "123456",   "1234567", "12345678",         "123456789",         "",
      "ключ", "12", "abcdefgh", "abcdefg", "1234567890123456", "12345678901234567", "ёж"};
  // Near misses that must tick nothing: "123" and "K" begin known keys, "ключи" runs past one, and
  // "abcdefgX" differs from "abcdefgh" in its eighth byte only.
  const std::vector<std::string> unknown = {"123",   "1234567890", " 1", "abcdefgX",
                                            "ключи", "K",          "ё"};
  for (int i = 0; i < 40; ++i) keys.push_back("K" + std::to_string(i));
  const auto join = [](const std::vector<std::string>& pieces) {
    std::string text;
    // The first piece is told by its address and not by text being empty, because leading pieces
    // can be empty themselves: an empty piece and "12" must give ",12".
    for (const std::string& piece : pieces) text += (&piece == pieces.data() ? "" : ",") + piece;
    return text;
  };
  std::vector<std::string> entries;
  // The empty key is written as an entry without "=", since an entry that begins with "=" is
  // dropped and would shift all later lines against their index in keys.
  for (const std::string& key : keys) entries.push_back(key.empty() ? "Empty" : key + "=" + key);
  TListEditor t(CheckList("", "<params VALUES=\"" + join(entries) + "\"/>"));
  TCheckListBox& list = List(t);
  std::mt19937 random(9);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> pieces(random() % 60);
    for (std::string& piece : pieces) {
      const std::vector<std::string>& from = random() % 4 ? keys : unknown;
      piece = from[random() % from.size()];
    }
    const std::string value = join(pieces);
    SCOPED_TRACE(value);
    t.editor().SetValue(Variant(value));
    for (int i = 0; i < list.Count(); ++i) {
      const std::string& key = keys[static_cast<size_t>(i)];
      // One empty piece joins to the same empty text as no pieces at all, and an empty value ticks
      // nothing, so the count alone would expect a tick on the line "Empty". Two empty pieces make
      // "," and do name it.
      const bool named = !value.empty() && std::count(pieces.begin(), pieces.end(), key) > 0;
      ASSERT_EQ(list.Checked(i), named) << "line " << i;
    }
    // With no flips the value is read straight after SetValue, otherwise after the list has
    // changed by itself. The next round's SetValue has to override these flips.
    for (int flips = static_cast<int>(random() % 3); flips > 0; --flips) {
      const int line = static_cast<int>(random() % keys.size());
      list.SetChecked(line, !list.Checked(line));
    }
    std::vector<std::string> checked;
    for (int i = 0; i < list.Count(); ++i)
      if (list.Checked(i)) checked.push_back(keys[static_cast<size_t>(i)]);
    ASSERT_EQ(t.value(), join(checked));
  }
}

// Values naming many lines (keys of about 12 KB) in their order or in reverse: runs of ticked
// lines from one line to hundreds, with gaps as long between them, tick exactly the lines named,
// and the value read back (from the flags of the value set and, after a tick by hand, from the
// lines) lists every run.
TEST(CheckListEditor, LongValuesReadBackEveryRunOfTickedLines) {
  constexpr int kLines = 2048;  // a multiple of 64: a run may end with the last block
  std::string values;
  for (int i = 0; i < kLines; ++i) values += (i ? ",K" : "K") + std::to_string(i) + "=L";
  TListEditor t(CheckList("", "<params VALUES=\"" + values + "\"/>"));
  TCheckListBox& list = List(t);
  std::mt19937 random(3);
  const int runLengths[] = {1, 2, 7, 40, 300, 900};
  for (int round = 0; round < 20; ++round) {
    std::vector<bool> ticked(kLines);
    for (int at = 0; at < kLines;) {
      const int run = runLengths[random() % std::size(runLengths)];
      // Neighbouring runs may draw the same state and join, so a ticked run can exceed the longest
      // length, as in 900 + 300 = 1200 lines.
      const bool tick = random() % 2;
      for (int i = at; i < std::min(at + run, kLines); ++i) ticked[static_cast<size_t>(i)] = tick;
      at += run;
    }
    const auto valueOf = [&](bool reversed) {
      std::string value;
      for (int n = 0; n < kLines; ++n) {
        const int i = reversed ? kLines - 1 - n : n;
        if (ticked[static_cast<size_t>(i)])
          value += (value.empty() ? "K" : ",K") + std::to_string(i);
      }
      return value;
    };
    const std::string value = valueOf(false);
    // With nothing ticked the value is "K", a key no line has, so the list is cleared by a value
    // that is not empty. Odd rounds name the lines backwards, yet the value read back must equal
    // the forward text.
    t.editor().SetValue(Variant(value.empty() ? "K" : valueOf(round % 2 == 1)));
    for (int i = 0; i < kLines; ++i)
      ASSERT_EQ(list.Checked(i), ticked[static_cast<size_t>(i)])
          << "round " << round << " line " << i;
    ASSERT_EQ(t.value(), value) << "round " << round;
    const int line = static_cast<int>(random() % kLines);
    list.SetChecked(line, !list.Checked(line));
    ticked[static_cast<size_t>(line)] = !ticked[static_cast<size_t>(line)];
    ASSERT_EQ(t.value(), valueOf(false)) << "round " << round;
  }
}

TEST(CheckListEditor, ParamDefaultOverridesDefValue) {
  // The parameter's default replaces DEF_VALUE; were they merged, the value would be "1,2".
  TListEditor t(CheckList("DEF_VALUE=\"1\"", "<params VALUES=\"1=A,2=B\"/>", "default=\"2\""));
  EXPECT_EQ(t.value(), "2");
}

TEST(CheckListEditor, UserTicksAndPopupItemsNotify) {
  TListEditor t(CheckList("", "<params VALUES=\"1=A,2=B,3=C\"/>"));
  TCheckListBox& list = List(t);
  list.UserToggleCheck(1);
  EXPECT_EQ(t.value(), "2");
  EXPECT_EQ(t.changes, 1);
  TMenuItem& all = t.find<TMenuItem>("N1");
  TMenuItem& none = t.find<TMenuItem>("N2");
  EXPECT_EQ(all.Caption(), "Выбрать все");
  EXPECT_EQ(none.Caption(), "Снять все");
  EXPECT_EQ(list.PopupMenu()->Name(), "PPopupMenu");
  list.UserMenuClick(all);
  EXPECT_EQ(t.value(), "1,2,3");
  list.UserMenuClick(none);
  EXPECT_EQ(t.value(), "");
  // One change for the toggle and one for each menu click, although the clicks alter two and three
  // lines.
  EXPECT_EQ(t.changes, 3);
}

TEST(CheckListEditor, TaskAndProfileCarryTheValue) {
  TListEditor t(CheckList("DEF_VALUE=\"1,3\"", "<params VALUES=\"1=A,2=B,3=C\"/>"));
  EXPECT_EQ(t.harness->Task()->xml(), "<task P=\"1,3\"/>");
  IXMLDOMElementPtr profile = t.harness->Profile();
  EXPECT_EQ(profile->xml(), "<profile><field name=\"P\" value=\"1,3\"/></profile>");

  // This editor has no default, so its ticks can come only from the profile. The profile holds
  // keys alone, so VALUES must be the same here.
  TListEditor other(CheckList("", "<params VALUES=\"1=A,2=B,3=C\"/>"));
  other.harness->LoadProfile(profile);
  EXPECT_EQ(Lines(List(other)), "A*,B,C*");
}

TEST(CheckListEditor, ReadOnlyDisablesListAndItems) {
  TListEditor t(CheckList("", "<params VALUES=\"1=A,2=B\"/>"));
  TCheckListBox& list = List(t);
  t.editor().SetReadOnly(true);
  // Applying the settings again while read-only must not enable the list or its items.
  t.editor().UpdateEditorSettings();
  EXPECT_FALSE(list.Enabled());
  EXPECT_FALSE(list.ItemEnabled(0));
  EXPECT_FALSE(list.ItemEnabled(1));
  EXPECT_THROW(list.UserToggleCheck(0), EInvalidOperation);
  EXPECT_THROW(list.UserMenuClick(t.find<TMenuItem>("N1")), EInvalidOperation);
  t.editor().SetReadOnly(false);
  EXPECT_TRUE(list.Enabled());
  EXPECT_TRUE(list.ItemEnabled(1));
}

TEST(CheckListEditor, HintShowsLongItemsAfterTheFirstMove) {
  const std::string longText(40, 'W');
  TListEditor t(CheckList("", "<params VALUES=\"1=" + longText + ",2=" + longText + ",3=x\"/>"));
  TCheckListBox& list = List(t);
  ASSERT_GE(list.Canvas().TextWidth(longText), list.ClientWidth() - 15);
  Application->CancelHint();
  list.UserMouseMove(5, LineY(0));  // the remembered line starts at 0: no hint
  EXPECT_EQ(list.Hint(), "");
  EXPECT_FALSE(Application->HintShowing());
  list.UserMouseMove(5, LineY(1));
  EXPECT_EQ(list.Hint(), longText);
  EXPECT_EQ(Application->HintWindowText(), longText);
  list.UserMouseMove(6, LineY(1));  // same line again
  EXPECT_EQ(list.Hint(), "");
  list.UserMouseMove(5, LineY(2));  // a short line hides the hint
  EXPECT_FALSE(Application->HintShowing());
}

TEST(CheckListEditor, HintMarginIs15Pixels) {
  TListEditor probe(CheckList("", "<params VALUES=\"1=x\"/>"));
  TCheckListBox& probeList = List(probe);
  std::string narrow;  // narrower than the client width less 15, wider than less 20
  while (probeList.Canvas().TextWidth(narrow + 'i') < probeList.ClientWidth() - 15) narrow += 'i';
  // Keeps the test able to tell a margin of 15 from one of 20: if a letter were so wide that
  // narrow fell below this bound, both margins would give the same answers.
  ASSERT_GE(probeList.Canvas().TextWidth(narrow), probeList.ClientWidth() - 20);
  const std::string wide = narrow + "ii";
  for (const auto& [caption, shown] : {std::pair{narrow, false}, std::pair{wide, true}}) {
    TListEditor t(CheckList("", "<params VALUES=\"1=x,2=" + caption + "\"/>"));
    Application->CancelHint();
    List(t).UserMouseMove(5, LineY(1));
    EXPECT_EQ(Application->HintShowing(), shown);
    EXPECT_EQ(List(t).Hint(), shown ? caption : "");
  }
}

}  // namespace
