// Actions linked to buttons, the idle update, popup menus of controls and spin edit ranges.
#include <gtest/gtest.h>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Drives actions, popup menus and spin edits through the same entry points a user would reach,
// then checks the state and the handler counts they leave behind. In the action and menu tests a
// TComponent on the stack owns the objects, so whatever a test does not delete goes when the owner
// does. Handlers are lambdas that count into locals, which shows whether an event ran and how
// often. The spin edit tests need no owner and compare the resulting value with the bounds.
TEST(Actions, LinkedControlsFollowTheActionAndRunIt) {
  TComponent owner(nullptr);
  auto* list = new TActionList(&owner);
  auto* action = new TAction(&owner);
  action->SetActionList(list);
  action->SetHint("Редактировать наименование");
  action->SetImageIndex(22);
  auto* button = new TSpeedButton(&owner);
  button->SetAction(action);
  EXPECT_EQ(button->Hint(), "Редактировать наименование");
  EXPECT_EQ(button->ImageIndex(), 22);

  bool editable = false;
  int executed = 0;
  // The handler copies the flag into the action, so changing editable has no effect on the button
  // until the next update runs.
  action->OnUpdate = [&](TObject*) { action->SetEnabled(editable); };
  action->OnExecute = [&](TObject*) { ++executed; };
  Application->UpdateActions();
  EXPECT_FALSE(button->Enabled());
  // A simulated click on a disabled control raises instead of being ignored.
  EXPECT_THROW(button->UserClick(), EInvalidOperation);
  editable = true;
  list->UpdateActions();
  EXPECT_TRUE(button->Enabled());
  button->UserClick();
  EXPECT_EQ(executed, 1);
  editable = false;  // Execute updates first and then refuses
  EXPECT_FALSE(action->Execute());
  EXPECT_EQ(executed, 1);

  // Freeing the action has to clear both links to it, the button's and the list's, while owner,
  // button and list live on.
  delete action;
  EXPECT_EQ(button->Action(), nullptr);
  EXPECT_EQ(list->ActionCount(), 0);
}

TEST(Actions, AControlsOwnOnClickWinsOverTheAction) {
  TComponent owner(nullptr);
  auto* action = new TAction(&owner);
  int executed = 0;
  int clicked = 0;
  action->OnExecute = [&](TObject*) { ++executed; };
  auto* button = new TBitBtn(&owner);
  button->SetAction(action);
  // Both handlers are set and exactly one runs: clicked becomes 1 and executed stays 0.
  button->OnClick = [&](TObject*) { ++clicked; };
  button->UserClick();
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(executed, 0);
}

TEST(PopupMenu, TheUserPicksAnItemOfTheControlsMenu) {
  TComponent owner(nullptr);
  auto* menu = new TPopupMenu(&owner);
  auto* selectAll = new TMenuItem(&owner);
  selectAll->SetName("N1");
  selectAll->SetCaption("Выбрать все");
  menu->Items().Add(selectAll);
  // The owner owns this item but it is never added to the menu, so picking it through the list box
  // must raise.
  auto* stray = new TMenuItem(&owner);
  stray->SetName("N9");
  auto* list = new TListBox(&owner);
  list->SetPopupMenu(menu);
  int clicks = 0;
  TComponent* popupOf = nullptr;
  selectAll->OnClick = [&](TObject*) { ++clicks; };
  // PopupComponent is read inside the event, which shows that it is already set when OnPopup runs.
  menu->OnPopup = [&](TObject*) { popupOf = menu->PopupComponent(); };
  list->UserMenuClick(*selectAll);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(popupOf, list);
  EXPECT_THROW(list->UserMenuClick(*stray), EInvalidOperation);
  selectAll->SetEnabled(false);
  EXPECT_THROW(list->UserMenuClick(*selectAll), EInvalidOperation);
  selectAll->Click();  // a disabled item does nothing
  EXPECT_EQ(clicks, 1);
  delete menu;  // its items go with it, as the VCL's do
  EXPECT_EQ(owner.FindComponent("N1"), nullptr);
  EXPECT_EQ(list->PopupMenu(), nullptr);
}

TEST(SpinEdit, ClampsOnlyWhenTheBoundsDiffer) {
  struct Case {
    int min, max, set, want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {0, 5, 2, 2},
           {0, 5, 9, 5},
           {0, 5, -3, 0},
           {0, 0, 42, 42},  // equal bounds: no range
           {5, 0, 3, 5},    // inverted bounds: below the minimum gives the minimum
           {5, 0, 7, 0},    // and above the maximum the maximum, as the VCL's check does
       }) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " <- " +
                 std::to_string(c.set));
    TSpinEdit spin(nullptr);
    // Both bounds are in place before the value is set, so SetValue is checked against the final
    // pair. With bounds 0 and 5, 9 becomes 5 and -3 becomes 0.
    spin.SetMaxValue(c.max);
    spin.SetMinValue(c.min);
    spin.SetValue(c.set);
    EXPECT_EQ(spin.Value(), c.want);
  }
}

TEST(SpinEdit, TypedTextIsBroughtIntoRangeWhenTheUserLeaves) {
  TSpinEdit spin(nullptr);
  spin.SetMaxValue(5);
  spin.SetValue(2);
  // 27 is above the maximum of 5 but stays as text while typing; leaving the control turns it into
  // 5, and one step down gives 4.
  spin.UserType("x7");  // letters are refused; the caret is after "2"
  EXPECT_EQ(spin.Text(), "27");
  spin.UserExit();
  EXPECT_EQ(spin.Value(), 5);
  spin.UserSpinDown();
  EXPECT_EQ(spin.Value(), 4);
  spin.SetText("abc");
  EXPECT_EQ(spin.Value(), 0);  // not a number: the minimum
}

}  // namespace
