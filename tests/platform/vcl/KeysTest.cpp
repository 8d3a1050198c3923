// Pressed keys: OnKeyDown before the character, the caret and Delete in edits, lines in lists,
// the focus moved by Tab, and the checks a key goes through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const TShiftState kShift{TShiftKey::ssShift};

// One key press with the modifiers held during it, so a table row can list a sequence.
struct TKey {
  uint16_t key;
  TShiftState shift;
};

// Left yields no character, so only its down is logged. Escape is set to 0 and stops there. Return
// is logged as 13 before the handler turns it into Backspace, hence "press 8". Left had moved the
// caret between a and b, so that Backspace removes the a and leaves "b".
TEST(Keys, KeyDownComesFirstAndMaySwallowOrChangeTheKey) {
  TEdit edit(nullptr);
  edit.SetText("ab");
  std::vector<std::string> log;
  // The key comes by reference: what the handler writes there is what the edit goes on with, and 0
  // ends the press.
  edit.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    log.push_back("down " + std::to_string(key));
    if (key == VK_ESCAPE) key = 0;
    if (key == VK_RETURN) key = VK_BACK;
  };
  edit.OnKeyPress = [&](TObject*, char32_t& key) {
    log.push_back("press " + std::to_string(static_cast<int>(key)));
  };
  edit.UserKeyDown(VK_LEFT);    // no character
  edit.UserKeyDown(VK_ESCAPE);  // swallowed
  edit.UserKeyDown(VK_RETURN);  // goes on as Backspace
  EXPECT_EQ(log, (std::vector<std::string>{"down 37", "down 27", "down 13", "press 8"}));
  EXPECT_EQ(edit.Text(), "b");
}

// With Shift one end of the selection stays put and the other follows the keys. From 3, Left twice
// selects 1 to 3, and Right then brings the moving end back to 2, giving start 2 and length 1. In
// 12.34 the point is a literal at position 2: Left from 3 lands on 1, and Delete at 2 passes over
// it, blanks position 3 and leaves the caret there.
TEST(Keys, CaretKeysAndDeleteInEditsAndMaskedEdits) {
  struct Case {
    const char* mask;  // nullptr: a plain edit
    const char* text;
    int selStart;
    int selLength;
    std::vector<TKey> keys;
    const char* editText;
    int wantStart;
    int wantLength;
  };
  for (const Case& c : std::initializer_list<Case>{
           {nullptr, "abcd", 4, 0, {{VK_LEFT, {}}, {VK_LEFT, {}}}, "abcd", 2, 0},
           {nullptr, "abcd", 2, 0, {{VK_HOME, {}}}, "abcd", 0, 0},
           {nullptr, "abcd", 0, 0, {{VK_END, {}}, {VK_RIGHT, {}}}, "abcd", 4, 0},
           {nullptr, "abcd", 1, 0, {{VK_RIGHT, kShift}, {VK_RIGHT, kShift}}, "abcd", 1, 2},
           {nullptr, "abcd", 3, 0, {{VK_LEFT, kShift}, {VK_LEFT, kShift}}, "abcd", 1, 2},
           {nullptr,
            "abcd",
            3,
            0,
            {{VK_LEFT, kShift}, {VK_LEFT, kShift}, {VK_RIGHT, kShift}},
            "abcd",
            2,
            1},
           {nullptr, "abcd", 1, 2, {{VK_LEFT, {}}}, "abcd", 1, 0},   // collapses to its start
           {nullptr, "abcd", 1, 2, {{VK_RIGHT, {}}}, "abcd", 3, 0},  // and to its end
           {nullptr, "abcd", 2, 0, {{VK_END, kShift}}, "abcd", 2, 2},
           {nullptr, "abcd", 1, 0, {{VK_DELETE, {}}}, "acd", 1, 0},
           {nullptr, "abcd", 1, 2, {{VK_DELETE, {}}}, "ad", 1, 0},
           {nullptr, "abcd", 4, 0, {{VK_DELETE, {}}}, "abcd", 4, 0},
           {"00.00;1;_", "12.34", 3, 0, {{VK_LEFT, {}}}, "12.34", 1, 0},  // over the literal
           {"00.00;1;_", "12.34", 1, 0, {{VK_RIGHT, {}}}, "12.34", 3, 0},
           {"00.00;1;_", "12.34", 0, 0, {{VK_LEFT, {}}}, "12.34", 0, 0},
           {"00.00;1;_", "12.34", 2, 0, {{VK_DELETE, {}}}, "12._4", 3, 0},  // blanks, no shift
           {"00.00;1;_", "12.34", 1, 3, {{VK_DELETE, {}}}, "1_._4", 1, 0},
           {"00.00;1;_", "12.34", 5, 0, {{VK_DELETE, {}}}, "12.34", 5, 0},
       }) {
    SCOPED_TRACE(std::string(c.mask ? c.mask : "plain") + " " + c.text + " @" +
                 std::to_string(c.selStart));
    // A masked edit serves the plain rows too, since it acts as an ordinary edit until a mask is
    // set.
    TMaskEdit edit(nullptr);
    if (c.mask) edit.SetEditMask(c.mask);
    // The text goes in before the caret and selection, which are positions within it.
    edit.SetText(c.text);
    edit.SetSelStart(c.selStart);
    edit.SetSelLength(c.selLength);
    for (const TKey& key : c.keys) edit.UserKeyDown(key.key, key.shift);
    // EditText is compared because it holds the literals and the blanks, as in 12._4.
    EXPECT_EQ(edit.EditText(), c.editText);
    EXPECT_EQ(edit.SelStart(), c.wantStart);
    EXPECT_EQ(edit.SelLength(), c.wantLength);
  }
}

TEST(Keys, ARefusedKeyChangesNothing) {
  TPanel panel(nullptr);
  auto* edit = new TEdit(&panel);
  edit->SetParent(&panel);
  edit->SetText("abc");
  edit->SetReadOnly(true);
  edit->UserKeyDown(VK_HOME);  // the caret moves in a read-only edit
  EXPECT_EQ(edit->SelStart(), 0);
  // Read-only refuses by throwing, and that covers Escape and Space as well as the two keys that
  // delete.
  for (uint16_t key : {VK_DELETE, VK_BACK, VK_ESCAPE, VK_SPACE}) {
    EXPECT_THROW(edit->UserKeyDown(key), EInvalidOperation);
  }
  EXPECT_EQ(edit->Text(), "abc");
  auto* spin = new TSpinEdit(&panel);
  spin->SetParent(&panel);
  spin->SetReadOnly(true);
  // Up would step the number, so a read-only spin edit counts it as an edit.
  EXPECT_THROW(spin->UserKeyDown(VK_UP), EInvalidOperation);
  EXPECT_EQ(spin->Value(), 0);
  // Disabling the parent is enough to refuse keys in the child, even a caret key, which read-only
  // alone lets through.
  panel.SetEnabled(false);
  EXPECT_THROW(edit->UserKeyDown(VK_LEFT), EInvalidOperation);
}

TEST(Keys, NavigationKeysSelectLinesAndFireOnClick) {
  struct Case {
    int from;
    uint16_t key;
    int to;
  };
  for (const Case& c : std::initializer_list<Case>{
           {0, VK_DOWN, 1},
           {-1, VK_DOWN, 0},
           {-1, VK_UP, 0},
           {0, VK_UP, 0},
           {2, VK_HOME, 0},
           {-1, VK_END, 5},
           {0, VK_NEXT, 2},  // three lines show: a page moves two
           {4, VK_NEXT, 5},
           {4, VK_PRIOR, 2},
           {1, VK_LEFT, 1},
       }) {
    SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
    TCheckListBox list(nullptr);
    list.Items().SetCommaText("a,b,c,d,e,f");
    list.SetHeight(52);  // 48 inside the border: three lines of 16
    list.SetItemIndex(c.from);
    int clicks = 0;
    list.OnClick = [&](TObject*) { ++clicks; };
    list.UserKeyDown(c.key);
    EXPECT_EQ(list.ItemIndex(), c.to);
    // A key that leaves the selection where it was must not fire OnClick.
    EXPECT_EQ(clicks, c.to != c.from ? 1 : 0);
  }
}

// Space on an enabled line flips its check and fires OnClickCheck once. On a disabled line it
// throws, whether sent as a key or as a character, and neither the check nor the count changes.
TEST(Keys, SpaceTogglesTheSelectedCheckUnlessTheLineIsDisabled) {
  TCheckListBox list(nullptr);
  list.Items().SetCommaText("a,b");
  int checks = 0;
  list.OnClickCheck = [&](TObject*) { ++checks; };
  list.SetItemIndex(0);
  list.UserKeyDown(VK_SPACE);
  EXPECT_TRUE(list.Checked(0));
  EXPECT_EQ(checks, 1);
  list.SetItemEnabled(1, false);
  list.SetItemIndex(1);
  EXPECT_THROW(list.UserKeyDown(VK_SPACE), EInvalidOperation);
  EXPECT_THROW(list.UserKeyPress(U' '), EInvalidOperation);
  EXPECT_FALSE(list.Checked(1));
  EXPECT_EQ(checks, 1);
}

// The combo starts with no line picked, so the first Down takes "a". OnClick comes before
// OnChange, and both handlers already see the new text.
TEST(Keys, UpAndDownInAComboBoxPickTheNextLine) {
  TComboBox combo(nullptr);
  combo.Items().SetCommaText("a,b");
  std::vector<std::string> log;
  combo.OnClick = [&](TObject*) { log.push_back("click " + combo.Text()); };
  combo.OnChange = [&](TObject*) { log.push_back("change " + combo.Text()); };
  combo.UserKeyDown(VK_DOWN);
  combo.UserKeyDown(VK_DOWN);
  combo.UserKeyDown(VK_DOWN);  // at the last line: nothing
  combo.UserKeyDown(VK_UP);
  EXPECT_EQ(log, (std::vector<std::string>{"click a", "change a", "click b", "change b", "click a",
                                           "change a"}));
}

// Tab wraps from the last control to the first, and Shift+Tab wraps the other way.
TEST(Keys, TabMovesTheFocusInTabOrderThroughContainers) {
  TForm form(nullptr);
  form.SetVisible(true);
  auto edit = [&](TWinControl* parent, const char* name) {
    auto* e = new TMaskEdit(&form);
    e->SetName(name);
    e->SetParent(parent);
    return e;
  };
  auto* last = edit(&form, "last");
  auto* panel = new TPanel(&form);  // no tab stop: its controls are in the order
  panel->SetParent(&form);
  auto* inner = edit(panel, "inner");
  edit(panel, "hidden")->SetVisible(false);
  edit(panel, "disabled")->SetEnabled(false);
  auto* first = edit(&form, "first");
  // Creation order is last, panel, first. Moving first to 0 and then last to 2 leaves first,
  // panel, last, so inner is reached between the two edits. The hidden and disabled edits in the
  // panel are passed over.
  first->SetTabOrder(0);
  last->SetTabOrder(2);
  const auto focused = [&] { return form.ActiveControl()->Name(); };

  first->UserKeyDown(VK_TAB);
  EXPECT_EQ(focused(), "inner");
  inner->UserKeyDown(VK_TAB);
  EXPECT_EQ(focused(), "last");
  last->UserKeyDown(VK_TAB);
  EXPECT_EQ(focused(), "first");
  first->UserKeyDown(VK_TAB, kShift);
  EXPECT_EQ(focused(), "last");

  // The mask asks for two digits and only one is typed, so the check made on leaving the edit
  // fails.
  last->SetEditMask("00;1;_");
  last->UserType("1");
  EXPECT_THROW(last->UserKeyDown(VK_TAB), EDBEditError);  // a refused exit keeps the focus
  EXPECT_EQ(focused(), "last");
  // The handler runs before the exit check: with the key set to 0 the incomplete text raises
  // nothing this time.
  last->OnKeyDown = [](TObject*, uint16_t& key, TShiftState) { key = 0; };
  last->UserKeyDown(VK_TAB);  // swallowed: no move
  EXPECT_EQ(focused(), "last");
}

}  // namespace
