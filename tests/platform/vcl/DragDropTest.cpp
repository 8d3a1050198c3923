// Drag and drop between list boxes: drag objects, acceptance, the order of the events and
// who frees the drag object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Plays drags between two list boxes and checks which events fire, in which order, and when the
// drag object is freed. UserDrag presses in the source at one point and releases over the target
// at another, running the handlers on the way. The fixture's OnStartDrag supplies a TLineDrag that
// carries the index of the dragged line; the target's handlers receive it as their source. Its
// destructor bumps a counter in the fixture, so the counter must outlive the drag.
class TLineDrag : public TDragObjectEx {
 public:
  TLineDrag(int index, int& freed) : Index(index), fFreed(freed) {}
  ~TLineDrag() override { ++fFreed; }
  int Index;

 private:
  int& fFreed;
};

// The handlers capture this, so a fixture must stay where it was built and not be copied or moved.
struct TDragFixture {
  TListBox source{nullptr};
  TListBox target{nullptr};
  std::vector<std::string> log;
  int freed = 0;
  bool accept = true;

  TDragFixture() {
    source.Items().SetCommaText("a,b,c");
    source.SetDragMode(TDragMode::dmAutomatic);
    source.OnStartDrag = [this](TObject*, TDragObject*& object) {
      // The cursor position is in screen coordinates and has to be converted before it can be
      // matched to a line of the list.
      TPoint p = source.ScreenToClient(Application->CursorPos());
      // No handler deletes this object; the drag takes it over and frees it, as the counter shows.
      object = new TLineDrag(source.ItemAtPos(p, true), freed);
      log.push_back("start");
    };
    target.OnDragOver = [this](TObject*, TObject* src, int, int, TDragState state, bool& ok) {
      // Besides the switch, the source must be a TLineDrag. A drop follows an accepted drag only,
      // which is what lets OnDragDrop use a static_cast.
      ok = accept && dynamic_cast<TLineDrag*>(src);
      log.push_back(state == TDragState::dsDragEnter ? "enter" : "over");
    };
    target.OnDragDrop = [this](TObject*, TObject* src, int x, int y) {
      log.push_back("drop line " + std::to_string(static_cast<TLineDrag*>(src)->Index) + " at " +
                    std::to_string(target.ItemAtPos(x, y, false)));
    };
    source.OnEndDrag = [this](TObject*, TObject* tgt, int, int) {
      log.push_back(tgt == &target ? "end on target" : "end nowhere");
    };
  }
};

TEST(DragDrop, ACustomDragObjectIsTheSourceAndIsFreedAfterTheDrag) {
  TDragFixture f;
  f.source.UserDrag(5, 20, &f.target, 5, 3);  // line 1 of the source onto line 0
  EXPECT_EQ(f.log, (std::vector<std::string>{"start", "enter", "over", "drop line 1 at 0",
                                             "end on target"}));
  EXPECT_EQ(f.source.ItemIndex(), 1);  // the press selected the line
  EXPECT_EQ(f.freed, 1);
  EXPECT_FALSE(f.source.Dragging());
}

TEST(DragDrop, ARefusedDropEndsNowhere) {
  TDragFixture f;
  f.accept = false;
  f.source.UserDrag(5, 5, &f.target, 5, 5);
  // A refusal still produces enter and over, but no drop; the end event then gets something other
  // than the target, and the drag object is freed all the same.
  EXPECT_EQ(f.log, (std::vector<std::string>{"start", "enter", "over", "end nowhere"}));
  EXPECT_EQ(f.freed, 1);
  f.log.clear();
  // With no control under the release there is nothing to enter, so the log goes from start
  // straight to the end.
  f.source.UserDrag(5, 5, nullptr, 0, 0);
  EXPECT_EQ(f.log, (std::vector<std::string>{"start", "end nowhere"}));
}

TEST(DragDrop, WithoutADragObjectTheSourceControlIsTheSource) {
  TListBox source(nullptr);
  TListBox target(nullptr);
  source.SetDragMode(TDragMode::dmAutomatic);
  TObject* seen = nullptr;
  // No OnStartDrag is set here, so the target sees the source list box itself.
  target.OnDragOver = [&](TObject*, TObject* src, int, int, TDragState, bool&) { seen = src; };
  source.UserDrag(1, 1, &target, 1, 1);
  EXPECT_EQ(seen, &source);
}

TEST(DragDrop, AManualDragModeStartsNoDragUnlessThePressAsksForOne) {
  TListBox source(nullptr);
  TListBox target(nullptr);
  int overs = 0;
  target.OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool&) { ++overs; };
  source.UserDrag(1, 1, &target, 1, 1);
  EXPECT_EQ(overs, 0);
  // In manual mode the press has to start the drag itself. The target is then asked twice, once on
  // entering and once over it.
  source.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    source.BeginDrag(false);
  };
  source.UserDrag(1, 1, &target, 1, 1);
  EXPECT_EQ(overs, 2);
}

TEST(DragDrop, ATargetFreedByTheDropIsNotTouchedAgain) {
  TListBox source(nullptr);
  source.SetDragMode(TDragMode::dmAutomatic);
  auto* target = new TListBox(nullptr);
  target->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool&) {};
  // The target goes away inside its own event, so the drag must notice this before it reports the
  // end; the source then receives null.
  target->OnDragDrop = [&](TObject*, TObject*, int, int) { delete target; };
  // Starts with a non-null value, so that finding null proves OnEndDrag has run.
  TObject* endTarget = &source;
  source.OnEndDrag = [&](TObject*, TObject* t, int, int) { endTarget = t; };
  source.UserDrag(1, 1, target, 1, 1);
  EXPECT_EQ(endTarget, nullptr);
}

}  // namespace
