// The event rules of the standard controls, edit undo and typing, list box lines and their
// per-line state, label sizing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextMetrics.h"

namespace {

// Counts OnClick, OnChange and OnClickCheck of whatever control it is given.
struct TEventCount {
  int clicks = 0;
  int changes = 0;
  int checks = 0;
  // The handlers keep a pointer to this counter, so it must not be copied or moved once they are
  // handed out.
  TNotifyEvent Click() {
    return [this](TObject*) { ++clicks; };
  }
  TNotifyEvent Change() {
    return [this](TObject*) { ++changes; };
  }
  TNotifyEvent Check() {
    return [this](TObject*) { ++checks; };
  }
};

// For a check box or an edit, code that really changes the value fires the event just as the user
// would. Selecting or checking a line in code is silent, and only the user's own action on the
// list or combo box counts.
TEST(EventRules, CodeFiresWhatTheVclFires) {
  struct Case {
    const char* what;
    std::function<void(TComponent&, TEventCount&)> act;
    TEventCount want;
  };
  // The component passed in owns the new control and frees it, so the helpers return plain
  // pointers that nobody deletes.
  auto checkBox = [](TComponent& o, TEventCount& n) {
    auto* c = new TCheckBox(&o);
    c->OnClick = n.Click();
    return c;
  };
  auto edit = [](TComponent& o, TEventCount& n) {
    auto* e = new TEdit(&o);
    e->OnChange = n.Change();
    return e;
  };
  // The lines are filled in before the handlers are attached, so filling them cannot add to the
  // counts.
  auto list = [](TComponent& o, TEventCount& n) {
    auto* l = new TCheckListBox(&o);
    l->Items().SetCommaText("a,b");
    l->OnClick = n.Click();
    l->OnClickCheck = n.Check();
    return l;
  };
  auto combo = [](TComponent& o, TEventCount& n) {
    auto* c = new TComboBox(&o);
    c->Items().SetCommaText("a,b");
    c->OnChange = n.Change();
    c->OnClick = n.Click();
    return c;
  };
  // The wanted numbers stand in the order clicks, changes, checks. The rows that set the same
  // state or text rely on a new check box being unchecked and a new edit being empty. A user's
  // check on a list line counts as a click as well, and a user's choice in a combo box as both a
  // change and a click.
  for (const Case& c : std::initializer_list<Case>{
           {"check box SetChecked",
            [&](auto&o, auto&n) { checkBox(o, n)->SetChecked(true); },
            {1, 0, 0}},
           {"check box SetChecked, same state",
            [&](auto&o, auto&n) { checkBox(o, n)->SetChecked(false); },
            {0, 0, 0}},
           {"check box UserClick", [&](auto&o, auto&n) { checkBox(o, n)->UserClick(); }, {1, 0, 0}},
           {"edit SetText", [&](auto&o, auto&n) { edit(o, n)->SetText("x"); }, {0, 1, 0}},
           {"edit SetText, same text", [&](auto&o, auto&n) { edit(o, n)->SetText(""); }, {0, 0, 0}},
           {"edit UserType, a change a key",
            [&](auto&o, auto&n) { edit(o, n)->UserType("ab"); },
            {0, 2, 0}},
           {"list SetItemIndex and SetChecked",
            [&](auto&o, auto&n) {
              // Two silent calls share the row, so a single event from either one breaks it.
              auto* l = list(o, n);
              l->SetItemIndex(1);
              l->SetChecked(0, true);
            },
            {0, 0, 0}},
           {"list UserSelect", [&](auto&o, auto&n) { list(o, n)->UserSelect(1); }, {1, 0, 0}},
           {"list UserToggleCheck",
            [&](auto&o, auto&n) { list(o, n)->UserToggleCheck(0); },
            {1, 0, 1}},
           {"combo SetItemIndex", [&](auto&o, auto&n) { combo(o, n)->SetItemIndex(1); }, {0, 0, 0}},
           {"combo UserSelect", [&](auto&o, auto&n) { combo(o, n)->UserSelect(1); }, {1, 1, 0}},
       }) {
    SCOPED_TRACE(c.what);
    // A new owner, control and counter for each row keep one row's events out of the next.
    TComponent owner(nullptr);
    TEventCount count;
    c.act(owner, count);
    EXPECT_EQ(count.clicks, c.want.clicks);
    EXPECT_EQ(count.changes, c.want.changes);
    EXPECT_EQ(count.checks, c.want.checks);
  }
}

TEST(CheckBox, UserClicksCycleThroughGrayedWhenAllowed) {
  TCheckBox box(nullptr);
  box.SetAllowGrayed(true);
  std::vector<TCheckBoxState> seen;
  // Three clicks make the full cycle from unchecked through grayed and checked back to unchecked.
  for (int i = 0; i < 3; ++i) {
    box.UserClick();
    seen.push_back(box.State());
  }
  EXPECT_EQ(seen, (std::vector<TCheckBoxState>{TCheckBoxState::cbGrayed, TCheckBoxState::cbChecked,
                                               TCheckBoxState::cbUnchecked}));
}

TEST(EditUndo, TextSetInCodeEmptiesTheBufferTypingKeepsTheTextBefore) {
  TEdit edit(nullptr);
  edit.SetText("12");
  EXPECT_FALSE(edit.CanUndo());
  // With nothing to undo the call leaves the text alone, so callers need not ask CanUndo first.
  edit.Undo();
  EXPECT_EQ(edit.Text(), "12");

  edit.UserType("34");  // a text set in code leaves the caret after it
  EXPECT_EQ(edit.Text(), "1234");
  EXPECT_TRUE(edit.Modified());
  // The counter is attached after the typing, so it sees the undo alone: one change, although two
  // characters go.
  int changes = 0;
  edit.OnChange = [&](TObject*) { ++changes; };
  edit.Undo();
  EXPECT_EQ(edit.Text(), "12");
  EXPECT_EQ(changes, 1);
  edit.Undo();  // an undo is itself undone
  EXPECT_EQ(edit.Text(), "1234");

  // Drops the point left by the undo above, so the next Undo can reach back no further than
  // "1234".
  edit.ClearUndo();
  edit.UserType("5");
  edit.Undo();
  EXPECT_EQ(edit.Text(), "1234");  // the accepted text is the new undo point
}

// The undo point is the text before the run of typing, whatever the run did: keys at either end
// and inside, Backspace and Delete past where it began, caret moves between keys (a run of
// single key presses lasts until the next UserType, paste or undo), pastes and undone undos.
TEST(EditUndo, UndoGivesTheTextBeforeTheRunOfTyping) {
  // The words mix one- to four-byte characters with Backspaces that run past the place where the
  // typing began. After "ab", the word "€\b\b\b\bz" removes the euro sign, b and a, finds nothing
  // for the fourth Backspace and leaves "z". The word "a\b" ends with the text it started from,
  // yet still sets an undo point.
  const std::vector<std::string> typed = {"x", "жy", "😀\b\bq", "a\b", "€\b\b\b\bz"};
  // A fixed seed repeats the same sequence, so a failure at some step can be reproduced. The
  // remainder in pick needs n above zero.
  std::mt19937 random(3);
  const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  // The last start text is not valid UTF-8: its first byte announces a second byte that does not
  // follow. Undo must give such bytes back as they were.
  for (const std::string start : {"", "abc абв", "\xC3x"}) {
    SCOPED_TRACE(::testing::PrintToString(start));
    TEdit edit(nullptr);
    edit.SetText(start);
    int changes = 0;
    edit.OnChange = [&](TObject*) { ++changes; };
    std::optional<std::string> point;  // what Undo should give
    bool running = false;              // the key presses' run has its undo point
    for (int i = 0; i < 3000; ++i) {
      const std::string before = edit.Text();
      const int caret = edit.SelStart();
      // The caret counts characters, so it is compared with the decoded length and not with the
      // number of bytes.
      const bool atEnd = caret == static_cast<int>(Utf8Decode(before).size());
      // Models a run of single key presses: the first press that edits records the text before it,
      // and later ones leave that point alone. Two letters typed after "ab" one by one still undo
      // to "ab". A press that edits nothing neither opens a run nor ends one.
      const auto keep = [&](bool edits) {
        if (edits && !running) point = before;
        running = running || edits;
      };
      switch (pick(7)) {
        case 0:  // every word starts with a character, so that the run edits
          edit.UserType(typed[pick(typed.size())]);
          // The whole word is a run of its own. It replaces the undo point even in the middle of
          // key presses and ends their run, so the next key press records a new point.
          point = before;
          running = false;
          break;
        case 1:
          edit.UserKeyPress(U'п');
          keep(true);
          break;
        case 2:
          edit.UserKeyPress(kBackspaceKey);
          // At the start of the text Backspace has nothing to remove, so it must not open a run.
          keep(caret > 0);
          break;
        case 3:
          edit.UserKeyDown(VK_DELETE);
          // Delete at the end of the text is the same case from the other side.
          keep(!atEnd);
          break;
        case 4:
          // Moving the caret leaves both the point and the running flag as they are, so keys
          // pressed before and after the move undo together.
          edit.UserKeyDown(std::vector<uint16_t>{VK_LEFT, VK_RIGHT, VK_HOME, VK_END}[pick(4)]);
          break;
        case 5: {
          // About half the pastes put back the very same text. Such a paste keeps the old undo
          // point but still ends the run of key presses.
          const std::string pasted = pick(2) ? before : "вставка";
          edit.UserPaste(pasted);
          if (pasted != before) point = before;
          running = false;
          break;
        }
        default: {
          const int changesBefore = changes;
          edit.Undo();
          // An undo does not use up its point, so CanUndo answers the same after the call as
          // before it. Without a point it stays false.
          ASSERT_EQ(edit.CanUndo(), point.has_value());
          if (point) {
            ASSERT_EQ(edit.Text(), *point) << i;
            // OnChange goes by the text, not by the call: after "a\b" the point equals the present
            // text, and undoing to it fires nothing.
            EXPECT_EQ(changes - changesBefore, *point != before ? 1 : 0);
            // Undo swaps the two texts: what was shown before becomes what the next Undo gives.
            point = before;
          }
          running = false;
          break;
        }
      }
      // The start texts are far shorter than 40 bytes, so this paste is sure to change the text.
      // It therefore sets the undo point to the long text and ends the run, which the model
      // records before pasting.
      if (edit.Text().size() > 40) {  // keeps the edits near both ends
        point = edit.Text();
        running = false;
        edit.UserPaste(start);
      }
    }
  }
}

TEST(EditTyping, KeyPressMayChangeOrSwallowKeysAndLimitsHold) {
  TEdit edit(nullptr);
  edit.SetMaxLength(4);
  edit.SetCharCase(TEditCharCase::ecUpperCase);
  // The handler sees the key as pressed, before the upper case applies, which is why it compares
  // with a small x. A key set to 0 is dropped.
  edit.OnKeyPress = [](TObject*, char32_t& key) {
    if (key == U'x') key = 0;     // swallowed
    if (key == U'-') key = U'.';  // changed
  };
  // Seven keys come in: a becomes A, x is dropped, the dash turns into a dot, б and в become
  // capitals. That makes four characters, so MaxLength refuses г and д. The result takes six
  // bytes.
  edit.UserType("ax-бвгд");
  EXPECT_EQ(edit.Text(), "A.БВ");  // code points count, not bytes
  // The selection covers the dot and Б. Backspace then removes just the selection and not the
  // character before it as well.
  edit.SetSelStart(1);
  edit.SetSelLength(2);
  edit.UserType(std::string(1, '\b'));
  EXPECT_EQ(edit.Text(), "AВ");
  // Typing into a read-only edit throws instead of being ignored, and the text stays.
  edit.SetReadOnly(true);
  EXPECT_THROW(edit.UserType("z"), EInvalidOperation);
  EXPECT_EQ(edit.Text(), "AВ");
}

// Keys edit the text in place; the result is the decoded text's, edited and encoded again (bad
// bytes read as U+FFFD), wherever the caret and whatever the characters' widths.
TEST(EditTyping, KeysEditAsTheDecodedTextWould) {
  // Characters of one, two, three and four bytes, then a lead byte and a continuation byte on
  // their own. Side by side those last two form one valid character, so the expected text has to
  // come from decoding the whole string, not piece by piece.
  const std::vector<std::string> pieces = {"a", "б", "€", "😀", "\xC3", "\x80"};
  const std::u32string keys = {U'x', U'ж', U'😀', kBackspaceKey};
  std::mt19937 random(16);
  const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  TEdit edit(nullptr);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    // Odd rounds draw from all six pieces; even rounds leave out the last two, so half the texts
    // are valid UTF-8.
    for (size_t n = pick(8); n > 0; --n) text += pieces[pick(pieces.size() - (i % 2 ? 0 : 2))];
    edit.SetText(text);
    std::u32string want = Utf8Decode(text);
    // May ask for a caret one past the end, and the selection may reach beyond it too. The values
    // the edit settled on are read back below, and the expected result is worked out from those.
    edit.SetSelStart(static_cast<int>(pick(want.size() + 2)));
    edit.SetSelLength(static_cast<int>(pick(3)));
    const size_t start = static_cast<size_t>(edit.SelStart());
    const size_t length = static_cast<size_t>(edit.SelLength());
    const char32_t key = keys[pick(keys.size())];
    // Backspace at the very start with nothing selected is the one key that leaves the text
    // untouched.
    const bool edited = key != kBackspaceKey || length > 0 || start > 0;  // else nothing to do
    // A typed character replaces the selection and leaves the caret just after itself.
    size_t caret = start + 1;
    if (key != kBackspaceKey) {
      want.replace(start, length, 1, key);
    } else if (edited) {
      // Backspace removes the selection if there is one and stays at its start; otherwise it
      // removes one character and steps back. With start 3 and no selection, character 2 goes and
      // the caret ends at 2.
      caret = length > 0 ? start : start - 1;
      want.erase(caret, length > 0 ? length : 1);
    } else {
      caret = 0;
    }
    edit.UserType(Utf8Encode(std::u32string(1, key)));
    // An untouched text must keep its bytes, bad ones included. Once a key has edited it, the
    // whole text is compared as encoded anew, with U+FFFD in place of the bad bytes.
    ASSERT_EQ(edit.Text(), edited ? Utf8Encode(want) : text) << ::testing::PrintToString(text);
    ASSERT_EQ(edit.SelStart(), static_cast<int>(caret)) << ::testing::PrintToString(text);
  }
}

TEST(ListBox, LinesKeepTheirObjectsSelectionAndChecksThroughEdits) {
  TCheckListBox list(nullptr);
  TObject objects[3];
  // Line a gets objects[0], b objects[1] and c objects[2], so a line's letter tells which object
  // it should still carry after a move.
  for (int i = 0; i < 3; ++i) list.Items().AddObject(std::string(1, char('a' + i)), &objects[i]);
  list.SetChecked(0, true);
  list.SetItemEnabled(2, false);
  list.SetItemIndex(2);
  // Writes the list as one string: "+" after a checked line, "!" after a disabled one, "?" after a
  // line that lost its object, and the selected index last. The list begins as "a+ b c! 2".
  auto state = [&] {
    std::string s;
    for (int i = 0; i < list.Items().Count(); ++i) {
      s += list.Items()[i];
      s += list.Checked(i) ? "+" : "";
      s += list.ItemEnabled(i) ? "" : "!";
      s += list.Items().GetObject(i) == &objects[list.Items()[i][0] - 'a'] ? "" : "?";
      s += " ";
    }
    return s + std::to_string(list.ItemIndex());
  };
  // Line a goes to the end and the others move up, so the selection follows c from 2 to 1.
  list.Items().Move(0, 2);
  EXPECT_EQ(state(), "b c! a+ 1");
  // The two end lines trade places and c stays in the middle, so the selected index does not
  // change.
  list.Items().Exchange(0, 2);
  EXPECT_EQ(state(), "a+ c! b 1");
  // The numbers are old indexes in their new order: the line that was at 2 comes first, then those
  // from 0 and 1. The selected c goes from 1 to 2.
  list.ReorderItems({2, 0, 1});
  EXPECT_EQ(state(), "b a+ c! 2");
  // An order must name each line exactly once. These are too short, repeat a line, go past the end
  // and go below zero; after the refusals the list must read as before.
  for (const std::vector<int>& bad :
       std::vector<std::vector<int>>{{0, 1}, {0, 0, 1}, {0, 1, 3}, {0, -1, 1}})
    EXPECT_THROW(list.ReorderItems(bad), EStringListError);
  EXPECT_EQ(state(), "b a+ c! 2");
  list.ReorderItems({1, 2, 0});
  // An insertion at the front and its removal shift the lines down and up again, and checks,
  // objects and selection must shift along.
  list.Items().Insert(0, "z");
  list.Items().Delete(0);
  EXPECT_EQ(state(), "a+ c! b 1");
  list.Items().Delete(1);  // the selected line goes, and the selection with it
  EXPECT_EQ(state(), "a+ b -1");
  EXPECT_THROW(list.Items().Delete(5), EStringListError);
  EXPECT_THROW(list.UserToggleCheck(-1), EStringListError);
}

// The lines' texts share one block that drops and compacts the texts of lines replaced or
// removed: a long run of random edits, reads in between, reads as a string list does, the
// block compacted many times over.
TEST(ListBox, LinesReadAsAStringListThroughEveryEdit) {
  TListBox list(nullptr);
  TStringList reference;
  std::mt19937 random(7);
  // Lengths run from 0 to 39, so empty texts occur as well.
  const auto text = [&] {
    return std::string(random() % 40, static_cast<char>('a' + random() % 26));
  };
  for (int step = 0; step < 5000; ++step) {
    const int count = reference.Count();
    const int at = count ? static_cast<int>(random() % static_cast<unsigned>(count)) : 0;
    // Below four lines the step adds one, which keeps the index valid for the other cases.
    // Otherwise the six cases are about equally likely.
    switch (count < 4 ? 0 : random() % 6) {
      case 0: {
        const std::string added = text();
        list.Items().Add(added);
        reference.Add(added);
        break;
      }
      case 1: {
        const std::string inserted = text();
        list.Items().Insert(at, inserted);
        reference.Insert(at, inserted);
        break;
      }
      case 2: {
        const std::string put = text();
        list.Items().Put(at, put);
        reference.Put(at, put);
        break;
      }
      // Two of the six cases delete, as many as add or insert, so the list stays short while its
      // texts are constantly replaced and removed.
      case 3:
      case 4:
        list.Items().Delete(at);
        reference.Delete(at);
        break;
      default:
        // Reads a line between edits and then moves it to the end, so that the order of the lines
        // departs from the order in which their texts were added.
        ASSERT_EQ(list.Items()[at], reference[at]) << "step " << step;
        list.Items().Move(at, count - 1);
        reference.Move(at, count - 1);
    }
    ASSERT_EQ(list.Items().Count(), reference.Count()) << "step " << step;
    if (reference.Count() > 0) {
      // Reads the last line through the list's own method, not through Items, so both ways of
      // reading are checked.
      ASSERT_EQ(list.ItemText(reference.Count() - 1), reference[reference.Count() - 1])
          << "step " << step;
    }
  }
  EXPECT_EQ(list.Items().ToVector(), reference.ToVector());
}

// Random edits of a check list's lines against a plain vector of (text, checked): the lines,
// their states and the selection stay with each other however they were moved.
TEST(ListBox, RandomEditsKeepEveryLineWithItsState) {
  std::mt19937 random(5);
  const auto pick = [&](size_t n) { return static_cast<int>(random() % n); };
  TCheckListBox list(nullptr);
  std::vector<std::pair<std::string, bool>> model;
  int selected = -1;  // in the model
  for (int step = 0; step < 3000; ++step) {
    const int count = static_cast<int>(model.size());
    const int at = count ? pick(static_cast<size_t>(count)) : 0;
    const int other = count ? pick(static_cast<size_t>(count)) : 0;
    const std::string text = std::to_string(step);
    // An empty list can only be added to. In the other cases both at and other are valid indexes.
    switch (count ? pick(8) : 0) {
      case 0:
        list.Items().Add(text);
        model.emplace_back(text, false);
        break;
      case 1:
        list.Items().Insert(at, text);
        model.insert(model.begin() + at, {text, false});
        // A line inserted at the selected index or above it pushes the selection down: with 2
        // selected, inserting at 2 gives 3.
        if (selected >= at) ++selected;
        break;
      case 2:
        list.Items().Delete(at);
        model.erase(model.begin() + at);
        // Deleting the selected line leaves no selection, and deleting one above it moves the
        // selection up: with 3 selected, deleting 1 gives 2.
        selected = selected == at ? -1 : selected - (selected > at ? 1 : 0);
        break;
      case 3:
        list.Items().Move(at, other);
        // The lines between the old and the new place shift by one towards the gap. Moving 1 to 4
        // turns a selection of 3 into 2, moving 4 to 1 turns 2 into 3, and the moved line takes
        // the selection with it.
        if (selected == at) {
          selected = other;
        } else if (selected > at && selected <= other) {
          --selected;
        } else if (selected < at && selected >= other) {
          ++selected;
        }
        // A rotation by one place over the affected range moves a single line. Going down, the
        // range starts at the line and its successor becomes the first; going up, the range ends
        // with the line and the line itself becomes the first. Equal indexes give a range of one,
        // which changes nothing.
        std::rotate(at < other ? model.begin() + at : model.begin() + other,
                    at < other ? model.begin() + at + 1 : model.begin() + at,
                    at < other ? model.begin() + other + 1 : model.begin() + at + 1);
        break;
      case 4:
        list.Items().Exchange(at, other);
        std::swap(model[static_cast<size_t>(at)], model[static_cast<size_t>(other)]);
        // The selection belongs to the line and not to the place, so it trades places with it.
        selected = selected == at ? other : selected == other ? at : selected;
        break;
      case 5: {
        // The numbers from 0 up, shuffled, name each line once, as ReorderItems demands.
        std::vector<int> order(model.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        list.ReorderItems(order);
        std::vector<std::pair<std::string, bool>> moved;
        for (const int from : order) moved.push_back(model[static_cast<size_t>(from)]);
        model = std::move(moved);
        // The selected line now stands where its old index is found in the order: with {2, 0, 1} a
        // selection of 0 becomes 1.
        if (selected >= 0)
          selected =
              static_cast<int>(std::find(order.begin(), order.end(), selected) - order.begin());
        break;
      }
      case 6:
        // Flips the flag in the list and then in the model; the list is given the new value while
        // the model still holds the old one.
        list.SetChecked(at, !model[static_cast<size_t>(at)].second);
        model[static_cast<size_t>(at)].second ^= true;
        break;
      default:
        list.SetItemIndex(at);
        selected = at;
        break;
    }
    ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
    ASSERT_EQ(list.ItemIndex(), selected) << step;
    // The whole list is compared after each step, so a failure names the step that caused it.
    for (int i = 0; i < list.Count(); ++i) {
      ASSERT_EQ(list.Items()[i], model[static_cast<size_t>(i)].first) << step;
      ASSERT_EQ(list.Checked(i), model[static_cast<size_t>(i)].second) << step;
    }
  }
}

// With MultiSelect, lines are selected one by one; deleting, clearing, selecting one line and
// leaving MultiSelect all keep SelCount, ItemIndex (the first selected) and Selected agreeing.
TEST(ListBox, MultiSelectKeepsTheSelectionCounted) {
  TListBox list(nullptr);
  for (const char* text : {"a", "b", "c", "d"}) list.Items().Add(text);
  // Gives the selected texts in line order, then SelCount, then ItemIndex. The three must agree:
  // the count with the number of letters, the index with the first of them.
  const auto selection = [&] {
    std::string s;
    for (int i = 0; i < list.Count(); ++i) s += list.Selected(i) ? list.Items()[i] : "";
    return s + " " + std::to_string(list.SelCount()) + " " + std::to_string(list.ItemIndex());
  };
  EXPECT_EQ(selection(), " 0 -1");
  list.SetMultiSelect(true);
  // The steps run on one list and build on each other, so their order matters. The move gives d a
  // b c, with d and b selected; deleting d leaves a b c with b selected at 1. Leaving MultiSelect
  // with a and c selected keeps the first, a, and from then on setting the index replaces the
  // selection.
  const std::vector<std::pair<std::function<void()>, const char*>> steps = {
      {[&] { list.SetSelected(3, true); }, "d 1 3"},
      {[&] { list.SetSelected(1, true); }, "bd 2 1"},
      {[&] { list.SetSelected(1, true); }, "bd 2 1"},  // selected again: still counted once
      {[&] { list.Items().Move(3, 0); }, "db 2 0"},
      {[&] { list.Items().Delete(0); }, "b 1 1"},
      {[&] { list.SetSelected(2, true); }, "bc 2 1"},
      {[&] { list.SetSelected(1, false); }, "c 1 2"},
      {[&] { list.SetSelected(0, true); }, "ac 2 0"},
      {[&] { list.SetMultiSelect(false); }, "a 1 0"},
      {[&] { list.SetItemIndex(2); }, "c 1 2"},
      {[&] { list.SetItemIndex(-1); }, " 0 -1"},
      {[&] { list.SetItemIndex(1); }, "b 1 1"},
      {[&] { list.Items().Clear(); }, " 0 -1"},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].first();
    EXPECT_EQ(selection(), steps[i].second) << "step " << i;
  }
}

// Enabling every line enables each line disabled however it got there (one by one, all at once,
// before moves and deletions), and new lines come enabled.
TEST(ListBox, EnablingEveryLineReachesEachDisabledOne) {
  TCheckListBox list(nullptr);
  for (const char* text : {"a", "b", "c", "d"}) list.Items().Add(text);
  // Lists the texts of the disabled lines, not their indexes, so the result shows which line kept
  // its state after a move.
  const auto disabled = [&] {
    std::string s;
    for (int i = 0; i < list.Count(); ++i) s += list.ItemEnabled(i) ? "" : list.Items()[i];
    return s;
  };
  // These steps build on each other too. After c is deleted from place 2, d stands there and must
  // not inherit its state. Disabling every line affects the lines present at that moment, so e,
  // added later, is enabled until the next such call. After Clear the new line f must not find a
  // state left over from the old first line.
  const std::vector<std::pair<std::function<void()>, const char*>> steps = {
      {[&] { list.SetItemEnabled(1, false); }, "b"},
      {[&] { list.SetAllEnabled(true); }, ""},
      {[&] { list.SetItemEnabled(0, false); }, "a"},
      {[&] { list.SetItemEnabled(0, false); }, "a"},  // disabled again: still one line
      {[&] { list.SetItemEnabled(0, true); }, ""},
      {[&] { list.SetItemEnabled(2, false); }, "c"},
      {[&] { list.Items().Delete(2); }, ""},  // the disabled line goes
      {[&] { list.SetItemEnabled(2, false); }, "d"},
      {[&] { list.Items().Move(2, 0); }, "d"},
      {[&] { list.SetAllEnabled(true); }, ""},
      {[&] { list.SetAllEnabled(false); }, "dab"},
      {[&] { list.Items().Add("e"); }, "dab"},
      {[&] { list.SetAllEnabled(true); }, ""},
      {[&] { list.SetAllEnabled(false); }, "dabe"},
      {[&] { list.Items().Clear(); }, ""},
      {[&] { list.Items().Add("f"); }, ""},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].first();
    EXPECT_EQ(disabled(), steps[i].second) << "step " << i;
  }
}

// Every edit of the lines themselves changes LinesVersion, so that an order read before is read
// again.
TEST(ListBox, EveryEditOfTheLinesChangesTheirVersion) {
  TObject object;
  // The version has to differ after the edit; by how much is left open. Each edit starts from a
  // new list of three lines, so indexes 0 to 2 are valid.
  const std::vector<std::pair<const char*, std::function<void(TListBox&)>>> edits = {
      {"Add", [](TListBox& l) { l.Items().Add("d"); }},
      {"AddObject", [&](TListBox& l) { l.Items().AddObject("d", &object); }},
      {"Insert", [](TListBox& l) { l.Items().Insert(0, "d"); }},
      {"Put", [](TListBox& l) { l.Items().Put(1, "d"); }},
      {"PutObject", [&](TListBox& l) { l.Items().PutObject(1, &object); }},
      {"Delete", [](TListBox& l) { l.Items().Delete(1); }},
      {"Clear", [](TListBox& l) { l.Clear(); }},
      {"Exchange", [](TListBox& l) { l.Items().Exchange(0, 2); }},
      {"Move", [](TListBox& l) { l.Items().Move(0, 2); }},
      {"ReorderItems",
       [](TListBox& l) {
         l.ReorderItems({2, 0, 1});
       }},
      {"SetSorted", [](TListBox& l) { l.SetSorted(true); }},
      {"SetText", [](TListBox& l) { l.Items().SetText("x\ny"); }},
  };
  for (const auto& [name, edit] : edits) {
    TListBox list(nullptr);
    // The lines are out of order, so that turning sorting on really moves them.
    for (const char* text : {"c", "a", "b"}) list.Items().Add(text);
    const uint64_t before = list.LinesVersion();
    edit(list);
    EXPECT_NE(list.LinesVersion(), before) << name;
  }
}

TEST(ListBox, DisabledLinesRefuseTheUsersCheck) {
  TCheckListBox list(nullptr);
  list.SetName("chkList");
  list.Items().SetCommaText("a,b");
  list.SetItemEnabled(1, false);
  // The refusal is an exception whose message names the list, the index counted from 0 and the
  // line's text.
  try {
    list.UserToggleCheck(1);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "chkList: item 1 ('b') is disabled");
  }
  EXPECT_FALSE(list.Checked(1));
}

// Check flags given for all lines at once go by the lines' present order, after lines changed
// places, and a grayed line without a flag ends unchecked.
TEST(ListBox, CheckFlagsForEveryLineFollowTheLinesOrder) {
  TCheckListBox list(nullptr);
  list.SetName("chkList");
  list.Items().SetCommaText("a,b,c");
  // The grayed line is b. The move below brings it to the front, where its flag is 0.
  list.SetState(1, TCheckBoxState::cbGrayed);
  list.Items().Move(0, 2);  // b c a
  // The flags meet the lines as b, c, a: b loses its grayed state, c and a become checked. Matched
  // to the first order they would have checked b and c.
  list.SetCheckedLines({0, 1, 1});
  EXPECT_EQ(list.State(0), TCheckBoxState::cbUnchecked);
  EXPECT_TRUE(list.Checked(1));
  EXPECT_EQ(list.Items()[2], "a");
  EXPECT_TRUE(list.Checked(2));
  try {
    // One flag short: the call is refused, and the message gives both counts.
    list.SetCheckedLines({1, 1});
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "chkList: 2 check flags for 3 lines");
  }
  EXPECT_TRUE(list.Checked(1));
}

// Every way a line's check state can change changes ChecksVersion, so that states read before
// are read again; reading them does not.
TEST(ListBox, EveryChangeOfTheChecksChangesTheirVersion) {
  // The version may change even where no state does: SetAllChecked(false) on a list without checks
  // counts, and so do the exchange and the deletion of unchecked lines. Readers may then read
  // again without need, but do not miss a change.
  const std::vector<std::pair<const char*, std::function<void(TCheckListBox&)>>> changes = {
      {"SetChecked", [](TCheckListBox& l) { l.SetChecked(0, true); }},
      {"SetState", [](TCheckListBox& l) { l.SetState(1, TCheckBoxState::cbGrayed); }},
      {"SetAllChecked", [](TCheckListBox& l) { l.SetAllChecked(false); }},
      {"SetCheckedLines",
       [](TCheckListBox& l) {
         l.SetCheckedLines({1, 0, 0});
       }},
      {"UserToggleCheck", [](TCheckListBox& l) { l.UserToggleCheck(2); }},
      {"Space",
       [](TCheckListBox& l) {
         l.SetItemIndex(0);
         // Read again after the line is selected, so that the comparison below measures the key
         // press alone.
         const uint64_t selected = l.ChecksVersion();
         l.UserKeyPress(U' ');
         EXPECT_NE(l.ChecksVersion(), selected);
       }},
      {"Exchange", [](TCheckListBox& l) { l.Items().Exchange(0, 2); }},
      {"Delete", [](TCheckListBox& l) { l.Items().Delete(0); }},
  };
  for (const auto& [name, change] : changes) {
    TForm form(nullptr);
    form.Show();
    auto* list = new TCheckListBox(&form);
    list->SetParent(&form);
    list->Items().SetCommaText("a,b,c");
    const uint64_t before = list->ChecksVersion();
    // The results are dropped on purpose: the loop is here to show that reading leaves the version
    // alone.
    for (int i = 0; i < list->Count(); ++i) list->Checked(i);
    EXPECT_EQ(list->ChecksVersion(), before) << name;
    change(*list);
    EXPECT_NE(list->ChecksVersion(), before) << name;
  }
}

TEST(ListBox, ItemAtPosFollowsTheItemHeightTopIndexAndBorder) {
  TListBox list(nullptr);
  list.SetBounds(0, 0, 100, 54);  // client area 96 x 50: three lines of 16 fit
  list.Items().SetCommaText("a,b");
  struct Case {
    int x, y;
    bool existing;
    int want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {5, 0, true, 0},
           {5, 31, true, 1},
           {5, 32, true, -1},
           {5, 32, false, 2},
           {96, 5, true, -1},
           {-1, 5, false, -1},
           {5, 50, false, -1},
       }) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(list.ItemAtPos(c.x, c.y, c.existing), c.want);
  }
  EXPECT_EQ(list.ClientWidth(), 96);
  // Four lines need 64 pixels and 50 are there; the scroll bar leaves 96 - 17 = 79.
  list.Items().SetCommaText("a,b,c,d");  // no longer fits: a scroll bar takes 17 pixels
  EXPECT_EQ(list.ClientWidth(), 79);
  list.SetTopIndex(1);
  EXPECT_EQ(list.ItemAtPos(5, 0, true), 1);
  EXPECT_EQ(list.ItemRect(2), (TRect{0, 16, 79, 32}));
}

TEST(Label, AutoSizeMeasuresTheCaptionWithTheFont) {
  TLabel label(nullptr);
  label.SetBounds(100, 4, 78, 14);
  label.SetCaption("Код");
  EXPECT_EQ(label.Width(), TextWidthPx("Код"));
  EXPECT_EQ(label.Height(), TextHeightPx());
  // The wider of the two lines sets the width, and the height is counted per line.
  label.SetCaption("Код\r\nцели");
  EXPECT_EQ(label.Width(), std::max(TextWidthPx("Код"), TextWidthPx("цели")));
  EXPECT_EQ(label.Height(), 2 * TextHeightPx());
  // A single ampersand marks the shortcut letter and takes no width, while a double one is shown
  // as one.
  label.SetCaption("&Save && go");
  EXPECT_EQ(label.Width(), TextWidthPx("Save & go"));
  // Taken before the alignment and the caption change, since the shorter text would otherwise pull
  // the right edge to the left.
  int right = label.Left() + label.Width();
  label.SetAlignment(TAlignment::taRightJustify);
  label.SetCaption("x");  // a right-aligned label keeps its right edge
  EXPECT_EQ(label.Left() + label.Width(), right);
  // Changing the style on the label's own font measures the caption again without a new caption
  // being set.
  label.Font().SetStyle({TFontStyle::fsBold});
  EXPECT_EQ(label.Width(), TextWidthPx("x", 8, true));
  // From here on the width stays at that of the bold "x", whatever the caption.
  label.SetAutoSize(false);
  label.SetCaption("a much longer caption");
  EXPECT_EQ(label.Width(), TextWidthPx("x", 8, true));
}

TEST(ComboBox, DropDownListShowsTheSelectedLine) {
  TComboBox combo(nullptr);
  combo.SetStyle(TComboBoxStyle::csDropDownList);
  combo.Items().SetCommaText("тыс,млн");
  // Filling in the lines selects none of them, so the text is empty until an index is set.
  EXPECT_EQ(combo.Text(), "");
  combo.SetItemIndex(1);
  EXPECT_EQ(combo.Text(), "млн");
  // With two lines, 2 is the first index past the end.
  EXPECT_THROW(combo.SetItemIndex(2), EStringListError);
  // Clearing the lines takes the selection with them, so the index does not point at a missing
  // line.
  combo.Items().Clear();
  EXPECT_EQ(combo.ItemIndex(), -1);
}

}  // namespace

TEST(EditPaste, APasteReplacesTheTextThroughTheChecksTypingHas) {
  struct Case {
    const char* kind;
    const char* pasted;
    const char* text;  // the edit's text (a masked edit's edit text) afterwards
  };
  for (const Case& c : std::initializer_list<Case>{
           {"edit", "abc", "abc"},
           {"edit", "first\r\nsecond", "first"},  // a single-line edit takes the first line
           {"limited", "abcdef", "AB"},           // MaxLength 2 and upper case apply
           {"spin", "1x2-", "12-"},               // what typing would drop is dropped
           {"masked", "12a34", "12.34"},          // filled through the mask as typed
           {"masked", "9", "9_.__"},
           {"memo", "a\r\nb", "a\r\nb"},
       }) {
    SCOPED_TRACE(std::string(c.kind) + " <- " + c.pasted);
    TForm form(nullptr);
    form.Show();
    // The base class pointer lets the four kinds go through the same steps below; only the mask
    // has to be set through the masked edit's own type.
    TCustomEdit* edit = nullptr;
    if (std::string(c.kind) == "spin") {
      edit = new TSpinEdit(&form);
    } else if (std::string(c.kind) == "masked") {
      auto* masked = new TMaskEdit(&form);
      masked->SetEditMask("00.00;1;_");
      edit = masked;
    } else if (std::string(c.kind) == "memo") {
      edit = new TMemo(&form);
    } else {
      edit = new TEdit(&form);
      if (std::string(c.kind) == "limited") {
        edit->SetMaxLength(2);
        edit->SetCharCase(TEditCharCase::ecUpperCase);
      }
    }
    edit->SetParent(&form);
    edit->SetText("");
    // Read back instead of taken as empty, because an emptied masked edit still shows its blanks
    // and literals.
    const std::string before = edit->Caption();
    int changes = 0;
    int keys = 0;
    // Attached after the text is set, so the counts belong to the paste alone.
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->OnKeyPress = [&](TObject*, char32_t&) { ++keys; };
    edit->UserPaste(c.pasted);
    EXPECT_EQ(edit->Caption(), c.text);
    // However many characters arrive, a paste is one change, where typing "ab" makes two.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(keys, 0);  // a paste presses no keys
    EXPECT_TRUE(edit->Modified());
    edit->Undo();  // the text before the paste is the undo point
    EXPECT_EQ(edit->Caption(), before);
  }
}

TEST(EditPaste, ARefusedPasteChangesNothingAndAnUndoInOnChangeTakesItBack) {
  TForm form(nullptr);
  form.Show();
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetText("0100");
  // A handler that refuses a text undoes it, as the code rows do.
  edit->OnChange = [&](TObject*) {
    // Undo calls this handler again from inside itself. By then the text is "0100", four
    // characters long, so the inner call does nothing and the recursion ends.
    if (edit->Text().size() > 4) edit->Undo();
  };
  // Five characters: the handler takes the paste back before UserPaste returns.
  edit->UserPaste("01234");
  EXPECT_EQ(edit->Text(), "0100");
  // Four characters pass the handler, so the undone paste before has not blocked later ones.
  edit->UserPaste("0200");
  EXPECT_EQ(edit->Text(), "0200");

  edit->SetReadOnly(true);
  EXPECT_THROW(edit->UserPaste("x"), EInvalidOperation);
  EXPECT_THROW(edit->UserKeyPress(U'x'), EInvalidOperation);
  // Lifted before the edit is disabled, so the last refusal is due to the disabled state and
  // nothing else.
  edit->SetReadOnly(false);
  edit->SetEnabled(false);
  EXPECT_THROW(edit->UserPaste("x"), EInvalidOperation);
  EXPECT_EQ(edit->Text(), "0200");
}
