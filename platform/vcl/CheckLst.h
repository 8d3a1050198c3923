// The check list box: a list box whose lines carry a check state and an enabled state of
// their own, kept with the line through moves and exchanges. Setting a state in code fires
// nothing; UserToggleCheck is a click on a line's check box and fires OnClickCheck.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/StdCtrls.h"

class TCheckListBox : public TCustomListBox {
 public:
  explicit TCheckListBox(TComponent* owner);
  std::string ClassName() const override { return "TCheckListBox"; }

  bool Checked(int index) const { return StateOf(index) == TCheckBoxState::cbChecked; }
  void SetChecked(int index, bool value) {
    SetState(index, value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
  }
  TCheckBoxState State(int index) const { return StateOf(index); }
  void SetState(int index, TCheckBoxState state) {
    StateOf(index) = state;
    ++fStateSets;
  }
  // Sets lines' check states by index, as one change of the states, through pointers read once,
  // so that a pass setting many states reads nothing of the list per line: valid while no line
  // is added, removed or moved.
  class TStateWriter {
   public:
    void SetChecked(int index, bool value) const {
      if (static_cast<unsigned>(index) >= static_cast<unsigned>(fLines.count))
        fList.RaiseIndexError(index);
      const size_t slot = fLines.slots ? fLines.slots[index] : static_cast<size_t>(index);
      fLines.states[slot] = value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    }

   private:
    friend class TCheckListBox;
    explicit TStateWriter(TCheckListBox& list) : fList(list), fLines(list.StateSlots()) {}
    const TCheckListBox& fList;
    TStateSlots fLines;
  };
  TStateWriter StateWriter() {
    ++fStateSets;
    return TStateWriter(*this);
  }
  // Checks or unchecks every line.
  void SetAllChecked(bool value) {
    const TCheckBoxState state = value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    ForEachState([state](TCheckBoxState& line) { line = state; });
    ++fStateSets;
  }
  // Checks the lines whose flags in checked (one a line, in the lines' order) are set and
  // unchecks the others.
  void SetCheckedLines(const std::vector<char>& checked);
  // Changes whenever a line's check state may have: a state set, a click, an edit of the lines.
  // States read while it stays the same are the lines' states still.
  uint64_t ChecksVersion() const { return fStateSets + LinesVersion(); }
  // Calls run(from, to) for each run of checked lines, its first line and the line after its
  // last, in the lines' order.
  template <class TRun>
  void ForEachCheckedRun(TRun&& run) const {
    int line = 0;
    int from = 0;
    bool inRun = false;  // whether the line before line is checked
    ForEachState([&](TCheckBoxState state) {
      const bool checked = state == TCheckBoxState::cbChecked;
      if (checked != inRun) {
        if (checked) {
          from = line;
        } else {
          run(from, line);
        }
        inRun = checked;
      }
      ++line;
    });
    if (inRun) run(from, line);
  }
  // Calls checked(state) with whether each line is checked, in the lines' order.
  template <class TChecked>
  void ForEachChecked(TChecked&& checked) const {
    ForEachState([&](TCheckBoxState state) { checked(state == TCheckBoxState::cbChecked); });
  }
  bool ItemEnabled(int index) const { return Item(index).enabled; }
  void SetItemEnabled(int index, bool value) { SetItemEnabledState(Item(index), value); }
  // Enables or disables every line: with none disabled, enabling reads no line.
  void SetAllEnabled(bool value) { SetAllItemsEnabled(value); }
  bool AllowGrayed() const { return fAllowGrayed; }
  void SetAllowGrayed(bool value) { fAllowGrayed = value; }
  bool Flat() const { return fFlat; }
  void SetFlat(bool value) { fFlat = value; }

  // The user clicks the check box of line index: the line is selected (OnClick), its state
  // moves on (unchecked, grayed with AllowGrayed, checked) and OnClickCheck fires. A disabled
  // line raises EInvalidOperation.
  void UserToggleCheck(int index);

  TNotifyEvent OnClickCheck;

 protected:
  virtual void ClickCheck();
  // Space toggles the selected line.
  void KeyPress(char32_t key) override;
  // Space on a disabled line is refused, as a click on its check box is.
  void CheckUserKey(uint16_t key, char32_t ch) const override;
  void DescribeItem(const TListItem& item, TCheckBoxState state, TItemState& out) const override;

 private:
  void Toggle(int index);
  void CheckItemEnabled(int index) const;
  uint64_t fStateSets = 0;  // the calls that set check states
  bool fAllowGrayed = false;
  bool fFlat = true;
};
