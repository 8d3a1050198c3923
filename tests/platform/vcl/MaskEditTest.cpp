// Typing into a masked edit, its undo and its validation when the focus leaves it.
#include <gtest/gtest.h>

#include "platform/vcl/Mask.h"

namespace {

TEST(MaskEdit, TypingFillsEditPositionsSkipsLiteralsAndRefusesWhatTheMaskRefuses) {
  struct Case {
    const char* mask;
    const char* typed;
    const char* editText;
    const char* text;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"00.00;1;_", "12a34", "12.34", "12.34"},
           {"00.00;0;_", "1234", "12.34", "1234"},
           {"00.00;1;_", "1.2", "12.__", nullptr},  // a literal is no digit
           {"000;1;_", "12345", "123", "123"},
           {">LL;1;_", "аб", "АБ", "АБ"},
       }) {
    SCOPED_TRACE(std::string(c.mask) + " <- " + c.typed);
    TMaskEdit edit(nullptr);
    edit.SetEditMask(c.mask);
    edit.UserType(c.typed);
    EXPECT_EQ(edit.EditText(), c.editText);
    if (c.text) {
      EXPECT_EQ(edit.Text(), c.text);
    }
  }
}

TEST(MaskEdit, BackspaceBlanksThePreviousEditPositionAndUndoRestores) {
  TMaskEdit edit(nullptr);
  edit.SetEditMask("00.00;1;_");
  edit.SetText("12.34");
  EXPECT_EQ(edit.EditText(), "12.34");
  EXPECT_FALSE(edit.CanUndo());
  edit.SetSelStart(3);
  edit.UserType("\b");
  EXPECT_EQ(edit.EditText(), "1_.34");  // the literal is skipped
  edit.Undo();
  EXPECT_EQ(edit.EditText(), "12.34");
  edit.SetSelStart(2);
  edit.UserType(".5");  // typed on a literal, the literal moves the caret past it
  EXPECT_EQ(edit.EditText(), "12.54");
}

TEST(MaskEdit, LeavingAnIncompleteChangedFieldRaises) {
  TMaskEdit edit(nullptr);
  edit.SetEditMask("0000;1;_");
  edit.UserExit();  // untouched: nothing to validate
  int exits = 0;
  edit.OnExit = [&](TObject*) { ++exits; };
  edit.UserType("12");
  try {
    edit.UserExit();
    FAIL();
  } catch (const EDBEditError& e) {
    EXPECT_STREQ(e.what(), "Invalid input value.  Use escape key to abandon changes");
  }
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(edit.SelStart(), 2);  // the caret goes to the first unfilled position
  edit.UserKeyPress(kEscapeKey);  // Escape abandons the changes
  EXPECT_EQ(edit.EditText(), "____");
  edit.UserExit();
  EXPECT_EQ(exits, 1);
}

TEST(MaskEdit, AWindowProcThatHandlesExitByDoExitSkipsTheValidation) {
  TMaskEdit edit(nullptr);
  edit.SetEditMask("0000;0;_");
  int exits = 0;
  edit.OnExit = [&](TObject*) { ++exits; };
  edit.WindowProc = [&](TMessage& m) {
    if (m.Msg == CM_EXIT) {
      edit.DoExit();
    } else {
      edit.WndProc(m);
    }
  };
  edit.UserType("12");
  EXPECT_NO_THROW(edit.UserExit());
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(edit.Text(), "12");
}

TEST(MaskEdit, AMalformedMaskIsRefusedAndTheOldOneKept) {
  TMaskEdit edit(nullptr);
  edit.SetEditMask("00;1;_");
  EXPECT_THROW(edit.SetEditMask("00;7;_"), EConvertError);
  EXPECT_EQ(edit.EditMask(), "00;1;_");
}

}  // namespace
