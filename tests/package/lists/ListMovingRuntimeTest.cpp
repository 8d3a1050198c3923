/*
 * Checks the ordered list editor (kind listmoving) from the outside: a description goes in as XML,
 * lines are moved by value, button or drag, and the result is read from the list's captions, the
 * editor's value and the count of change notifications. Each test builds its own TListEditor, so
 * no order or selection carries over from one case to the next. Captions and value are compared
 * separately because a line's key and its caption may differ, and lines may share either. Reading
 * a value never changes the lines, while setting one may name just some of them.
 */
#include "package/lists/ListMovingRuntime.h"

#include <gtest/gtest.h>

#include "package/lists/ListEditorTest.h"

namespace {

// The values text goes into the XML attribute unescaped, so it must not contain quotes, ampersands
// or angle brackets.
std::string Ordered(const std::string& values, const std::string& paramAttrs = "",
                    const std::string& caption = "Поля") {
  return ParamXml("listmoving", "DEF_VALUE=\"A\"", "<params VALUES=\"" + values + "\"/>",
                  paramAttrs, caption);
}

// The returned reference belongs to the harness's form and is valid only while t lives; a missing
// component throws instead of giving null.
TListBox& List(TListEditor& t) {
  return t.find<TListBox>("listBox");
}
TBitBtn& Up(TListEditor& t) {
  return t.find<TBitBtn>("UpButton");
}
TBitBtn& Down(TListEditor& t) {
  return t.find<TBitBtn>("DownButton");
}
// The cast is unchecked, so t must have been built with kind listmoving.
TframeListMoving& Frame(TListEditor& t) {
  return *static_cast<TListMovingRuntime&>(t.editor()).Frame();
}

TEST(ListMoving, BuildsTheFrameFromItsForm) {
  TListEditor t(Ordered("A=Альфа,B=Бета"));
  EXPECT_EQ(t.harness->Find<TframeListMoving>("PListMoving"), &Frame(t));
  EXPECT_EQ(t.find<TLabel>("lblCaption").Caption(), "Поля:");
  EXPECT_EQ(t.find<TPanel>("pnlListButtons").Top(), 15);
  EXPECT_EQ(List(t).PopupMenu(), nullptr);
  EXPECT_EQ(List(t).ItemIndex(), 0);
}

// A piece without an equals sign still makes a line, but with empty key and caption, and a
// trailing empty piece makes none: three commas give three lines. Empty keys add separators only
// once a non-empty key has been written. The height is not simply that of the visible lines: the
// second case shows four lines but expects 16 * 5 + 28 = 108. Two lines would need 60, below the
// 65 expected for short lists.
TEST(ListMoving, LoadsTheTextForm) {
  struct Case {
    const char* values;
    const char* lines;
    const char* value;
    int height;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"A=a,B=b,C=c", "a,b,c", "A,B,C", 16 * 3 + 28},  // DEF_VALUE has no effect
           {"=x,_P=p,A=a,,B,C=c", "a,,,c", "A,,,C", 16 * 5 + 28},
           {",A=a", ",a", "A", 65},  // a nameless first line adds nothing
           {",,A=a,,B=b", ",,a,,b", "A,,B", 16 * 5 + 28},
           {",,,", ",,", "", 16 * 3 + 28},  // every key empty
           {" A = a ,B=b", " a,b", "A ,B", 65},
           {"", "", "", 65},
       }) {
    SCOPED_TRACE(c.values);
    TListEditor t(Ordered(c.values));
    EXPECT_EQ(Lines(List(t)), c.lines);
    EXPECT_EQ(t.value(), c.value);
    EXPECT_EQ(Frame(t).Height(), c.height);
  }
  TListEditor absent(ParamXml("listmoving", "", "<params/>"));
  EXPECT_EQ(Lines(List(absent)), "");
  EXPECT_EQ(Frame(absent).Height(), 65);
}

// Pieces are applied one by one, each found line moving to the next position. For "A,C,A" the
// order goes A,B,C, then A,C,B, then the second A moves to position 2 and gives C,B,A. Lines the
// value doesn't name end up after the named ones.
TEST(ListMoving, SetValueGathersNamedLinesAtTheTop) {
  struct Case {
    const char* values;
    const char* value;
    const char* lines;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"A=A,B=B,C=C", "C,A", "C,A,B"},
           {"A=A,B=B,C=C", "X,C", "C,A,B"},  // an unknown piece takes no position
           {"A=A,B=B,C=C", "C , A", "C,A,B"},
           {"A=A,B=B,C=C", "", "A,B,C"},
           {"A=A,B=B,C=C", "A,C,A", "C,B,A"},  // the later occurrence decides
           {"A=A,B=B,C=C", "c,b", "C,B,A"},    // keys ignore letter case
           {" A = a,B=b", "B,A", "b, a"},      // the key is "A " and is not found
       }) {
    SCOPED_TRACE(c.value);
    TListEditor t(Ordered(c.values));
    t.editor().SetValue(Variant(c.value));
    EXPECT_EQ(Lines(List(t)), c.lines);
    // One notification is expected per SetValue, even for the empty value that moves nothing.
    EXPECT_EQ(t.changes, 1);
  }
}

TEST(ListMoving, ValueReadBackRestoresTheOrder) {
  for (const char* values : {"A=a,B=b,C=c,D=d", "A=Same,B=Same,C=c,D=d", "A=x,A=y,C=c,D=d"}) {
    SCOPED_TRACE(values);
    TListEditor t(Ordered(values));
    TListBox& list = List(t);
    list.UserSelect(1);
    Up(t).UserClick();
    list.UserDrag(5, LineY(3), &list, 5, LineY(0));
    const std::string value = t.value();
    // Up turns the keys into B,A,C,D, and dragging the last line to the top gives D,B,A,C. In the
    // third case both swapped lines have key A, so the value reads D,A,A,C.
    EXPECT_EQ(value, values[6] == 'y' ? "D,A,A,C" : "D,B,A,C");

    TListEditor other(Ordered(values));
    other.editor().SetValue(Variant(value));
    // With the repeated key, the first A finds x already at position 1 and the second A finds x
    // again and moves it to 2, giving d,y,x,c, so even equal keys restore the order.
    EXPECT_EQ(Lines(List(other)), Lines(list));
  }
}

TEST(ListMoving, ElementFormTakesKeysFromElementNames) {
  TListEditor t(ParamXml("listmoving", "",
                         "<params><A CAPTION=\"Альфа\"/><_P CAPTION=\"p\"/><B CAPTION=\"Бета\"/>"
                         "<C CAPTION=\"Гамма\" CHECKED=\"1\"/></params>"));
  EXPECT_EQ(Lines(List(t)), "Альфа,Бета,Гамма");
  EXPECT_EQ(t.value(), "A,B,C");
  // Four elements count towards the height although _P gives no line.
  EXPECT_EQ(Frame(t).Height(), 16 * 4 + 28);
  t.editor().SetValue(Variant("C,A"));
  EXPECT_EQ(t.value(), "C,A,B");
}

TEST(ListMoving, DragAndDrop) {
  struct Case {
    int from;
    int toX;  // -1: just inside the client area
    int toY;
    const char* lines;
  };
  for (const Case& c : std::initializer_list<Case>{
           {0, -1, LineY(2), "B,C,A"},
           {2, -1, LineY(0), "C,A,B"},
           {1, -1, LineY(1), "A,B,C"},
           {1, -1, 3 * 16 + 2, "A,B,C"},  // below the last line
           {0, 1000, LineY(1), "A,B,C"},  // refused beyond the client width
           {0, -2, LineY(1), "B,C,A"},    // on the border: to the end
       }) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.toY));
    TListEditor t(Ordered("A=A,B=B,C=C"));
    TListBox& list = List(t);
    const int x = c.toX == -1 ? list.ClientWidth() - 1 : c.toX == -2 ? list.ClientWidth() : c.toX;
    list.UserDrag(5, LineY(c.from), &list, x, c.toY);
    EXPECT_EQ(Lines(list), c.lines);
    // Drops reorder the lines without a notification, unlike the buttons and SetValue.
    EXPECT_EQ(t.changes, 0);
  }
}

TEST(ListMoving, ButtonsMoveTheSelectedLineAndNotify) {
  TListEditor t(Ordered("A=A,B=B,C=C"));
  EXPECT_FALSE(Up(t).Enabled());
  EXPECT_TRUE(Down(t).Enabled());
  Down(t).UserClick();
  Down(t).UserClick();
  EXPECT_EQ(Lines(List(t)), "B,C,A");
  EXPECT_EQ(List(t).ItemIndex(), 2);
  EXPECT_TRUE(Up(t).Enabled());
  EXPECT_FALSE(Down(t).Enabled());
  EXPECT_EQ(t.changes, 2);
  // Down is disabled here, so Press calls the handler directly, which must itself leave the last
  // line alone.
  Press(Down(t));  // nothing below
  EXPECT_EQ(t.changes, 2);
}

TEST(ListMoving, ReadOnlyDisablesEverythingAndIgnoresDrops) {
  TListEditor t(Ordered("A=A,B=B,C=C"));
  TListBox& list = List(t);
  t.editor().SetReadOnly(true);
  EXPECT_FALSE(Up(t).Enabled());
  EXPECT_FALSE(Down(t).Enabled());
  EXPECT_FALSE(list.Enabled());
  EXPECT_EQ(list.DragMode(), TDragMode::dmManual);
  // The drop is handed straight to the handler, since a user's drag would not reach it on a
  // disabled list. Without the handler's own read-only check the order would become B,C,A.
  Listmoving::TListDragObject drag;
  drag.Index = 0;
  Frame(t).listBoxDragDrop(&list, &drag, 5, LineY(2));
  EXPECT_EQ(Lines(list), "A,B,C");
  t.editor().SetReadOnly(false);
  EXPECT_TRUE(list.Enabled());
  EXPECT_TRUE(Down(t).Enabled());
  EXPECT_EQ(list.DragMode(), TDragMode::dmAutomatic);
}

TEST(ListMoving, WidthFromCaptions) {
  const std::string twenty = "Двадцать символов...";
  struct Case {
    std::string xml;
    int widthChars;
  };
  // The widest text decides: twenty characters in a line give 31, more than the 13 the caption
  // "Поле" gives by itself. Two letters fewer in the caption give 11. An explicit width is taken
  // as it stands, even -1.
  for (const Case& c : std::initializer_list<Case>{
           {Ordered("A=" + twenty + ",B=" + std::string(20, 'b'), "", "Поле"), 31},
           {Ordered("", "", "По"), 11},
           {Ordered("", "", "Поле"), 13},
           {Ordered("A=a", "width=\"-1\""), -1},
       }) {
    SCOPED_TRACE(c.xml);
    TListEditor t(c.xml);
    EXPECT_EQ(t.editor().WidthChars, c.widthChars);
  }
}

TEST(ListMoving, HintShowsLinesAtLeastClientWidthLess15) {
  TListEditor probe(Ordered("A=x"));
  TListBox& probeList = List(probe);
  std::string narrow;
  while (probeList.Canvas().TextWidth(narrow + 'i') < probeList.ClientWidth() - 15) narrow += 'i';
  // The loop stops at the longest run of i still under the limit, so one more i reaches it and the
  // second goes past it; the two captions thus bracket the threshold closely.
  const std::string wide = narrow + "ii";
  for (const auto& [caption, shown] : {std::pair{narrow, false}, std::pair{wide, true}}) {
    TListEditor t(Ordered("A=x,B=" + caption));
    // The hint state lives in the global Application, so one left showing earlier would spoil the
    // check.
    Application->CancelHint();
    List(t).UserMouseMove(5, LineY(1));
    EXPECT_EQ(Application->HintShowing(), shown);
    EXPECT_EQ(List(t).Hint(), shown ? caption : "");
  }
}

TEST(ListMoving, TaskAndProfileGoThroughTheBaseEditor) {
  TListEditor t(Ordered("A=a,B=b"));
  t.editor().SetValue(Variant("B"));
  // Only B was set, but the task carries the full order, as the value names every line with a key.
  EXPECT_EQ(t.harness->Task()->xml(), "<task P=\"B,A\"/>");
  IXMLDOMElementPtr profile = t.harness->Profile();
  EXPECT_EQ(profile->xml(), "<profile><field name=\"P\" value=\"B,A\"/></profile>");
  TListEditor other(Ordered("A=a,B=b"));
  other.harness->LoadProfile(profile);
  EXPECT_EQ(Lines(List(other)), "b,a");
}

}  // namespace
