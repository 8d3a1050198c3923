// The check list box: lines with check and enabled states, and the user's ticks.
#include "platform/vcl/CheckLst.h"

// Turns clicks and the space key into check state changes. Both ways end in Toggle, which moves
// the state on, counts the change for ChecksVersion and fires OnClickCheck through ClickCheck.
// States set in code skip that event.
TCheckListBox::TCheckListBox(TComponent* owner) : TCustomListBox(owner) {}

void TCheckListBox::SetCheckedLines(const std::vector<char>& checked) {
  if (checked.size() != static_cast<size_t>(Count()))
    throw EInvalidOperation(DisplayName() + ": " + std::to_string(checked.size()) +
                            " check flags for " + std::to_string(Count()) + " lines");
  const char* flag = checked.data();
  // The flag pointer advances once per visited line, which stays in bounds because the size was
  // compared with Count() above.
  ForEachState([&flag](TCheckBoxState& state) {
    state = *flag++ ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
  });
  // One step covers the whole pass; a refused call throws earlier and leaves the version alone.
  ++fStateSets;
}

void TCheckListBox::Toggle(int index) {
  TCheckBoxState& state = StateOf(index);
  switch (state) {
    case TCheckBoxState::cbUnchecked:
      // With AllowGrayed three toggles go unchecked, grayed, checked, unchecked; without it two
      // suffice.
      state = fAllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked;
      break;
    case TCheckBoxState::cbChecked:
      state = TCheckBoxState::cbUnchecked;
      break;
    case TCheckBoxState::cbGrayed:
      state = TCheckBoxState::cbChecked;
      break;
  }
  ++fStateSets;
  ClickCheck();
}

void TCheckListBox::UserToggleCheck(int index) {
  CheckUserAction("check an item of");
  CheckIndex(index);
  CheckItemEnabled(index);
  // All checks come before this, so a refused click moves neither focus nor selection.
  UserFocus();
  SelectOnly(index);
  Click();
  Toggle(index);
}

void TCheckListBox::KeyPress(char32_t key) {
  int index = ItemIndex();
  // Without a selected line ItemIndex is negative and the space is ignored.
  if (key == U' ' && index >= 0 && ItemEnabled(index)) Toggle(index);
}

void TCheckListBox::CheckUserKey(uint16_t, char32_t ch) const {
  if (ch == U' ' && ItemIndex() >= 0) CheckItemEnabled(ItemIndex());
}

void TCheckListBox::CheckItemEnabled(int index) const {
  if (!ItemEnabled(index)) {
    throw EInvalidOperation(DisplayName() + ": item " + std::to_string(index) + " ('" +
                            Items()[index] + "') is disabled");
  }
}

void TCheckListBox::ClickCheck() {
  if (OnClickCheck && !Loading()) OnClickCheck(this);
}

void TCheckListBox::DescribeItem(const TListItem& item, TCheckBoxState state,
                                 TItemState& out) const {
  TCustomListBox::DescribeItem(item, state, out);
  // A grayed line is reported as not checked.
  out.checked = state == TCheckBoxState::cbChecked;
  out.enabled = item.enabled;
}
