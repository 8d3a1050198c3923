/*
 * Checks a check list whose lines can also be reordered: tests load it from XML, then drag,
 * toggle, press buttons or set a value, and compare lines and value. The value names every line in
 * list order with its state, as in "A=1,B=0", so setting it must restore order as well as ticks. A
 * second constructor argument of true turns on moving mode, in which loading, toggling and
 * dropping gather ticked lines at the top. SetValue, the buttons and the popup items do not
 * regroup, so ticked lines can still stand further down.
 */
#include "package/lists/CheckListMovingRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "package/lists/ListEditorTest.h"

namespace {

std::string Moving(const std::string& values, const std::string& defaults = "",
                   const std::string& paramAttrs = "", const std::string& caption = "Поля") {
  return ParamXml("checklistmoving", "DEF_VALUE=\"" + defaults + "\"",
                  "<params VALUES=\"" + values + "\"/>", paramAttrs, caption);
}

std::string MovingItems(const std::string& items, const std::string& defaults = "") {
  return ParamXml("checklistmoving", "DEF_VALUE=\"" + defaults + "\"",
                  "<params>" + items + "</params>");
}

TCheckListBox& List(TListEditor& t) {
  return t.find<TCheckListBox>("chkList");
}
TBitBtn& Up(TListEditor& t) {
  return t.find<TBitBtn>("UpButton");
}
TBitBtn& Down(TListEditor& t) {
  return t.find<TBitBtn>("DownButton");
}

TEST(CheckListMoving, BuildsTheFrameFromItsForm) {
  TListEditor t(Moving("A=Альфа,B=Бета"));
  auto* frame = t.harness->Find<TframCheckListMoving>("PCheckListMoving");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(t.editor().EditorControl, frame);
  EXPECT_EQ(frame->Parent(), &t.harness->form);
  EXPECT_EQ(t.find<TLabel>("lblCaption").Caption(), "Поля:");
  EXPECT_EQ(List(t).PopupMenu(), &t.find<TPopupMenu>("popMenu"));
  EXPECT_EQ(t.find<TMenuItem>("N1").Caption(), "Выбрать все");
  EXPECT_EQ(t.find<TMenuItem>("N2").Caption(), "Снять все");
  EXPECT_EQ(List(t).ItemIndex(), 0);
}

TEST(CheckListMoving, LoadsTheTextForm) {
  // An entry is split at its first "=" and both halves are trimmed: " A = a b " loads as key A
  // with caption "a b", and "B=b=c" has the caption "b=c". Unticked lines are part of the value
  // too, so empty VALUES with the default "A" reads back as "=0", one line without a key.
  struct Case {
    const char* values;
    const char* defaults;
    const char* lines;
    const char* value;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"A=Альфа,B=Бета,C=Гамма", "A,C", "Альфа*,Бета,Гамма*", "A=1,B=0,C=1"},
           {"A=a,B=b,C=c", "A, C", "a*,b,c", "A=1,B=0,C=0"},  // keys are not trimmed there
           {"A=a,B=b", "-ALL-", "a*,b*", "A=1,B=1"},
           {"A=a,B=b", "-all-", "a,b", "A=0,B=0"},
           {"A=a,AB=ab", "AB", "a,ab*", "A=0,AB=1"},
           {"_P=x,A=a,B", "", "a,", "A=0,B=0"},  // parameter entry; B has no caption
           {" A = a b , B=b=c", "", "a b,b=c", "A=0,B=0"},
           {"", "", "*", "=1"},  // one nameless entry, ticked by the empty default
           {"", "-ALL-", "*", "=1"},
           {"", "A", "", "=0"},
           // more than a few defaults, looked up as the entries are read; a long key among them
           {"A=a,B=b,C=c,D=d,LONGKEY12=l,F=f", "F,LONGKEY12,X,B,Y", "a,b*,c,d,l*,f*",
            "A=0,B=1,C=0,D=0,LONGKEY12=1,F=1"},
       }) {
    SCOPED_TRACE(c.values + std::string(" / ") + c.defaults);
    TListEditor t(Moving(c.values, c.defaults));
    EXPECT_EQ(Lines(List(t)), c.lines);
    EXPECT_EQ(t.value(), c.value);
  }
}

TEST(CheckListMoving, LoadsTheElementFormWithKeysFromElementNames) {
  TListEditor t(
      MovingItems("<A CAPTION=\"Альфа\" CHECKED=\"1\"/><B CAPTION=\"Бета\" CHECKED=\"TRUE\"/>"
                  "<C CAPTION=\"Гамма\" CHECKED=\"true\"/><D CAPTION=\"Дельта\" CHECKED=\"yes\"/>"
                  "<_X CAPTION=\"скрыт\" CHECKED=\"1\"/><E CAPTION=\"Эпсилон\"/>",
                  "-ALL-"));
  // The default "-ALL-" has no say in this form: D, whose CHECKED is "yes", and E, which has none,
  // stay unticked.
  EXPECT_EQ(Lines(List(t)), "Альфа*,Бета*,Гамма*,Дельта,Эпсилон");
  EXPECT_EQ(t.value(), "A=1,B=1,C=1,D=0,E=0");
  // The lines answer to their element names, so a value read back restores order and states.
  t.editor().SetValue(Variant("E=1,A=0,D=1"));
  // E, A and D go to positions 0, 1 and 2 in turn: A,B,C,D,E becomes E,A,B,C,D and then E,A,D,B,C.
  // B and C are not named, so they keep their ticks and their order behind the others.
  EXPECT_EQ(t.value(), "E=1,A=0,D=1,B=1,C=1");
}

TEST(CheckListMoving, SetValuePlacesEachNamedLineAtItsPiece) {
  struct Case {
    const char* value;
    const char* lines;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"A=1", "A*,B,C"},
           {"X=1,A=1", "B,A*,C"},  // an unknown piece still uses up its position
           {"C=1,B=0,A=1", "C*,B,A*"},
           {"x=0,y=0,z=0,A=1,C=1", "B,A*,C*"},  // past the end: states only
           {"a=1", "A*,B,C"},                   // keys ignore letter case
           {"A=TRUE", "A,B,C"},                 // only "1" checks
           {"", "B,A,C"},
       }) {
    SCOPED_TRACE(c.value);
    TListEditor t(Moving("B=B,A=A,C=C"));
    t.editor().SetValue(Variant(c.value));
    EXPECT_EQ(Lines(List(t)), c.lines);
    EXPECT_EQ(t.changes, 1);
  }
}

TEST(CheckListMoving, EmptyValueUnchecksEveryLineAlsoDisabledOnes) {
  TListEditor t(Moving("A=a,B=b", "-ALL-"));
  t.editor().SetReadOnly(true);
  // Null clears the ticks here, while the plain check list keeps its ticks on Null. Read-only is
  // set first so that the items are disabled when the value arrives.
  t.editor().SetValue(Variant::Null());
  EXPECT_EQ(Lines(List(t)), "a,b");
}

TEST(CheckListMoving, ValueReadBackRestoresOrderAndStates) {
  for (const char* values : {"A=a,B=b,C=c,D=d", "A=Same,B=Same,C=,D="}) {
    SCOPED_TRACE(values);
    TListEditor t(Moving(values, "B"));
    TCheckListBox& list = List(t);
    list.UserSelect(0);
    Down(t).UserClick();
    list.UserToggleCheck(3);
    list.UserDrag(5, LineY(3), &list, 5, LineY(0));
    const std::string value = t.value();
    EXPECT_EQ(value, "D=1,B=1,A=0,C=0");

    TListEditor other(Moving(values, "B"));
    other.editor().SetValue(Variant(value));
    EXPECT_EQ(other.value(), value);
  }
}

TEST(CheckListMoving, MovingModeGathersCheckedLinesAtTheTop) {
  // With the default "A,B" the list loads as A*,B*,C,D,E. Ticking D moves it to the end of the
  // ticked block, and the selection goes to the line after the one toggled, 3 + 1 = 4, or stays on
  // the last line. Unticking moves a line just below the block and selects the index toggled:
  // unticking A gives B*,A,C,D,E with 0 selected.
  struct Case {
    const char* defaults;
    int toggle;
    const char* lines;
    int selected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"A,B", 3, "A*,B*,D*,C,E", 4},
           {"A,B", 1, "A*,B,C,D,E", 1},
           {"A,B", 0, "B*,A,C,D,E", 0},
           {"A,E", 4, "A*,E*,D*,B,C", 4},  // loaded as A*,E*,B,C,D; D was the last line
       }) {
    SCOPED_TRACE(c.toggle);
    TListEditor t(Moving("A=A,B=B,C=C,D=D,E=E", c.defaults), true);
    List(t).UserToggleCheck(c.toggle);
    EXPECT_EQ(Lines(List(t)), c.lines);
    EXPECT_EQ(List(t).ItemIndex(), c.selected);
    EXPECT_EQ(t.changes, 1);
  }
  TListEditor t(Moving("A=A,C=C,E=E", "A"), true);
  List(t).UserToggleCheck(2);
  EXPECT_EQ(Lines(List(t)), "A*,E*,C");
  EXPECT_EQ(List(t).ItemIndex(), 2);
}

// In moving mode the VALUES lines are added checked ones first, while item elements are
// gathered once loaded: the same entries give the same lines, selection and value either way,
// parameter entries and repeated keys included.
TEST(CheckListMoving, MovingModeLoadsValuesAsItemElementsGathered) {
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"A", "Альфа"}, {"B", "Бета"},    {"_P", "скрыт"},
      {"C", "Гамма"}, {"A", "Альфа 2"}, {"D", "Дельта"}};
  for (const std::string defaults :
       {"", "-ALL-", "B,D", "D", "A", "C,B,A,D", "C,B,X,D,_P", "D,LONGKEY12,A,Q,R,S"}) {
    SCOPED_TRACE(defaults);
    std::string values;
    std::string items;
    for (const auto& [key, caption] : entries) {
      values += (values.empty() ? "" : ",") + key + "=" + caption;
      // Commas around both texts make this a search for whole pieces: ",A," is found in
      // ",D,LONGKEY12,A,Q,R,S,". Both entries with key A are ticked by it.
      const bool checked =
          defaults == "-ALL-" || ("," + defaults + ",").find("," + key + ",") != std::string::npos;
      items +=
          "<" + key + " CAPTION=\"" + caption + "\" CHECKED=\"" + (checked ? "1" : "0") + "\"/>";
    }
    TListEditor fromValues(Moving(values, defaults), true);
    TListEditor fromItems(MovingItems(items), true);
    EXPECT_EQ(Lines(List(fromValues)), Lines(List(fromItems)));
    EXPECT_EQ(List(fromValues).ItemIndex(), List(fromItems).ItemIndex());
    EXPECT_EQ(fromValues.value(), fromItems.value());
    // Two equal results could share a mistake, so one case is also held against fixed text; within
    // each group the lines keep their order from VALUES.
    if (defaults == "B,D") {
      EXPECT_EQ(Lines(List(fromValues)), "Бета*,Дельта*,Альфа,Гамма,Альфа 2");
    }
  }
}

TEST(CheckListMoving, MovingModeAtLoadAndWithoutIt) {
  TListEditor moving(Moving("A=A,B=B,C=C", "C"), true);
  EXPECT_EQ(Lines(List(moving)), "C*,A,B");
  EXPECT_EQ(List(moving).ItemIndex(), 0);
  EXPECT_FALSE(Up(moving).Enabled());
  EXPECT_TRUE(Down(moving).Enabled());
  // N1/N2 keep the order; SetValue does not regroup.
  List(moving).UserMenuClick(moving.find<TMenuItem>("N2"));
  moving.editor().SetValue(Variant("A=1,B=0,C=1"));
  EXPECT_EQ(Lines(List(moving)), "A*,B,C*");

  TListEditor plain(Moving("A=A,B=B,C=C", "C"));
  EXPECT_EQ(Lines(List(plain)), "A,B,C*");
  List(plain).UserToggleCheck(1);
  EXPECT_EQ(Lines(List(plain)), "A,B*,C*");
}

TEST(CheckListMoving, DragAndDrop) {
  struct Case {
    bool moving;
    const char* defaults;
    int from;
    int toX;  // -1: just inside the client area
    int toY;
    const char* lines;
  };
  const int below = 4 * 16 + 2;  // inside the client area, below the last line
  for (const Case& c : std::initializer_list<Case>{
           {false, "", 0, -1, LineY(2), "B,C,A,D"},
           {false, "", 3, -1, LineY(0), "D,A,B,C"},
           {false, "", 1, -1, LineY(1), "A,B,C,D"},    // onto itself
           {false, "", 1, -1, below, "A,B,C,D"},       // below the last line
           {false, "", 1, 1000, LineY(3), "A,B,C,D"},  // over the scroll bar side: refused
           {false, "", 1, 0, LineY(3), "A,C,D,B"},
           {true, "A,B", 3, -1, LineY(0), "A*,B*,D,C"},  // unchecked onto checked: below block
           {true, "A,B", 0, -1, LineY(3), "B*,A*,C,D"},  // checked onto unchecked: end of block
           {true, "A,B", 1, -1, LineY(0), "B*,A*,C,D"},  // inside the block: the drop line
           {true, "A,B", 2, -1, LineY(3), "A*,B*,D,C"},
       }) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.toY));
    TListEditor t(Moving("A=A,B=B,C=C,D=D", c.defaults), c.moving);
    TCheckListBox& list = List(t);
    list.UserDrag(5, LineY(c.from), &list, c.toX < 0 ? list.ClientWidth() - 1 : c.toX, c.toY);
    EXPECT_EQ(Lines(list), c.lines);
    EXPECT_EQ(t.changes, 0);  // a drop raises no notification
  }
}

TEST(CheckListMoving, DropOnTheBorderDoesNothing) {
  TListEditor t(Moving("A=A,B=B,C=C"));
  TCheckListBox& list = List(t);
  // ClientWidth() is the first column outside the client area, one pixel past the column the drag
  // cases above accept. A drop that was taken would have given B,A,C.
  list.UserDrag(5, LineY(0), &list, list.ClientWidth(), LineY(1));
  EXPECT_EQ(Lines(list), "A,B,C");
}

TEST(CheckListMoving, MovingDropWithAnEmptyCheckedBlockStartsIt) {
  TListEditor t(Moving("A=A,B=B,C=C"), true);
  t.editor().SetValue(Variant("A=0,B=0,C=1"));
  TCheckListBox& list = List(t);
  list.UserDrag(5, LineY(2), &list, 5, LineY(1));
  EXPECT_EQ(Lines(list), "C*,A,B");
}

TEST(CheckListMoving, ButtonsMoveTheSelectedLine) {
  // The list starts as A*,B,C. A button swaps the selected line with its neighbour and takes the
  // selection along, without regard to the ticked block: up on B puts it above A. At either end,
  // or with no selection, a press changes nothing and raises no notification.
  struct Case {
    int select;  // -1: no selection
    bool up;
    const char* lines;
    int selected;
    bool upEnabled;
    bool downEnabled;
    int changes;
  };
  for (const Case& c : std::initializer_list<Case>{
           {1, true, "B,A*,C", 0, false, true, 1},
           {1, false, "A*,C,B", 2, true, false, 1},  // across the checked block's border
           {0, true, "A*,B,C", 0, false, true, 0},
           {2, false, "A*,B,C", 2, true, false, 0},
           {-1, true, "A*,B,C", -1, true, true, 0},
           {-1, false, "A*,B,C", -1, true, true, 0},
       }) {
    SCOPED_TRACE(std::to_string(c.select) + (c.up ? " up" : " down"));
    TListEditor t(Moving("A=A,B=B,C=C", "A"), true);
    TCheckListBox& list = List(t);
    if (c.select >= 0) {
      list.UserSelect(c.select);
    } else {
      list.SetItemIndex(-1);
      t.harness->Find<TframCheckListMoving>("PCheckListMoving")->UpDownDeactivator();
    }
    Press(c.up ? Up(t) : Down(t));
    EXPECT_EQ(Lines(list), c.lines);
    EXPECT_EQ(list.ItemIndex(), c.selected);
    EXPECT_EQ(Up(t).Enabled(), c.upEnabled);
    EXPECT_EQ(Down(t).Enabled(), c.downEnabled);
    EXPECT_EQ(t.changes, c.changes);
  }
}

TEST(CheckListMoving, OneLineDisablesBothButtons) {
  TListEditor t(Moving("A=A"));
  EXPECT_FALSE(Up(t).Enabled());
  EXPECT_FALSE(Down(t).Enabled());
}

TEST(CheckListMoving, PopupItemsCheckAndUncheckAll) {
  TListEditor t(Moving("A=A,B=B,C=C", "B"), true);
  List(t).UserMenuClick(t.find<TMenuItem>("N1"));
  EXPECT_EQ(Lines(List(t)), "B*,A*,C*");
  List(t).UserMenuClick(t.find<TMenuItem>("N2"));
  EXPECT_EQ(Lines(List(t)), "B,A,C");
  EXPECT_EQ(t.changes, 2);
}

TEST(CheckListMoving, ReadOnlyDisablesEverything) {
  TListEditor t(Moving("A=A,B=B,C=C"));
  TCheckListBox& list = List(t);
  // A middle line has both buttons enabled, so finding them disabled next is due to read-only and
  // not to the end of the list.
  list.UserSelect(1);
  t.editor().SetReadOnly(true);
  EXPECT_FALSE(Up(t).Enabled());
  EXPECT_FALSE(Down(t).Enabled());
  EXPECT_FALSE(list.Enabled());
  EXPECT_FALSE(list.ItemEnabled(0));
  EXPECT_EQ(list.DragMode(), TDragMode::dmManual);
  EXPECT_THROW(list.UserToggleCheck(0), EInvalidOperation);
  t.editor().SetReadOnly(false);
  EXPECT_TRUE(Up(t).Enabled());
  EXPECT_TRUE(Down(t).Enabled());
  EXPECT_TRUE(list.Enabled());
  EXPECT_TRUE(list.ItemEnabled(2));
  EXPECT_EQ(list.DragMode(), TDragMode::dmAutomatic);
}

TEST(CheckListMoving, WidthFromCaptions) {
  const std::string twenty = "Двадцать символов...";  // 20 characters
  // The width is the larger of the longest line plus 11 and the caption plus 9: 20 + 11 = 31
  // against 4 + 9 = 13, then 30 + 9 = 39 against 31. A width attribute replaces the first of the
  // two, so 5 is raised to 13, while -1 is kept as it is.
  struct Case {
    std::string xml;
    int widthChars;
  };
  for (const Case& c : std::initializer_list<Case>{
           {Moving("A=" + twenty, "", "", "Поле"), 31},
           {Moving("A=" + twenty, "", "", std::string(30, 'c')), 39},
           {Moving("A=" + twenty, "", "width=\"-1\""), -1},
           {Moving("A=" + twenty, "", "width=\"5\"", "Поле"), 13},
           {MovingItems("<A CAPTION=\"" + twenty + "\"/>"), 13},  // "Поля" + 9
       }) {
    SCOPED_TRACE(c.xml);
    TListEditor t(c.xml);
    EXPECT_EQ(t.editor().WidthChars, c.widthChars);
  }
}

TEST(CheckListMoving, HeightFromLines) {
  TListEditor probe(Moving("A=A"));
  const int line = probe.harness->factory->GetLineHeight();
  // Entries are counted, not lines: "_P" shows no line but adds its 16 pixels, so five entries
  // give 80 + 18 + 10 = 108 in either form. One entry would come to 44 and gets 65 instead.
  struct Case {
    std::string xml;
    int height;
  };
  for (const Case& c : std::initializer_list<Case>{
           {Moving("A=A,B=B,_P=1,D=D,E"), 16 * 5 + 18 + 10},
           {Moving("A=A"), 65},
           {Moving("A=A", "", "height=\"3\""), line * 3 + 18 + 6},
           {MovingItems("<A/><B/><C/><_D/><E/>"), 108},
       }) {
    SCOPED_TRACE(c.xml);
    TListEditor t(c.xml);
    EXPECT_EQ(t.editor().EditorControl->Height(), c.height);
    EXPECT_EQ(List(t).Height(), c.height - 18);
  }
  probe.editor().SetHeight(120);
  EXPECT_EQ(List(probe).Height(), 102);
}

TEST(CheckListMoving, HintShowsLinesNearlyAsWideAsTheList) {
  TListEditor t(Moving("A=x,B=y"));
  TCheckListBox& list = List(t);
  const int client = list.ClientWidth();
  std::string caption;
  while (list.Canvas().TextWidth(caption) < client - 20) caption += 'i';
  // The caption now lies between the client width less 20 and less 15, a range in which the plain
  // check list shows no hint; this one must show it.
  ASSERT_LT(list.Canvas().TextWidth(caption), client - 15);
  TListEditor wide(Moving("A=x,B=" + caption));
  TCheckListBox& wideList = List(wide);
  Application->CancelHint();
  wideList.UserMouseMove(5, LineY(0));
  EXPECT_FALSE(Application->HintShowing());
  wideList.UserMouseMove(5, LineY(1));
  EXPECT_EQ(wideList.Hint(), caption);
  EXPECT_EQ(Application->HintWindowText(), caption);
  wideList.UserMouseMove(5, LineY(1) + 2);
  EXPECT_EQ(wideList.Hint(), "");
}

TEST(CheckListMoving, ProfileHoldsTheValue) {
  TListEditor t(Moving("A=a,B=b,C=c", "B"));
  EXPECT_EQ(t.harness->Task()->xml(), "<task P=\"A=0,B=1,C=0\"/>");
  IXMLDOMElementPtr profile = t.harness->Profile();
  EXPECT_EQ(profile->xml(), "<profile><field name=\"P\" value=\"A=0,B=1,C=0\"/></profile>");

  TListEditor other(Moving("A=a,B=b,C=c", "A,C"));
  other.harness->LoadProfile(profile);
  EXPECT_EQ(Lines(List(other)), "a,b*,c");
  // A field without a value attribute acts as an empty value: the tick goes and the order stays.
  other.harness->LoadProfile(LoadXmlElement("<profile><field name=\"P\"/></profile>", "profile"));
  EXPECT_EQ(Lines(List(other)), "a,b,c");
}

}  // namespace
