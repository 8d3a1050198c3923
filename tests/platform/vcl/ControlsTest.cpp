// Layout (anchors, alignment, constraints), messages, focus, hints and inherited colours and
// fonts of controls.
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Checks how controls place themselves, pass messages, move the focus, inherit their looks and
// show hints. Small trees of panels, edits and labels are built with SetParent, then changed
// through setters or User* calls, and the resulting rectangles, logs and texts are compared.
// Rectangles are written as left, top, right, bottom, not as a width and height. Handlers and
// replaced window procedures record into locals, so the order of events can be checked as well as
// their number. The hint test goes through the shared Application object, while the other tests
// look at their own controls.
TRect Bounds(const TControl& c) {
  return c.BoundsRect();
}

TEST(Layout, AnchorsFollowTheParentsResize) {
  using enum TAnchorKind;
  struct Case {
    TAnchors anchors;
    TRect want;  // after the parent grows from 200 x 100 to 260 x 140
  };
  // The parent grows by 60 and 40. A right anchor alone moves the left edge from 10 to 70; left
  // and right together keep 10 and stretch the right edge from 60 to 120. With no anchors the
  // child shifts by half the growth, 30 and 20, to 40, 40.
  for (const Case& c : std::initializer_list<Case>{
           {{akLeft, akTop}, {10, 20, 60, 40}},
           {{akTop, akRight}, {70, 20, 120, 40}},
           {{akLeft, akTop, akRight}, {10, 20, 120, 40}},
           {{akLeft, akTop, akRight, akBottom}, {10, 20, 120, 80}},
           {{akLeft, akBottom}, {10, 60, 60, 80}},
           {{}, {40, 40, 90, 60}},  // neither side: keeps its place relative to the centre
       }) {
    SCOPED_TRACE(c.anchors.Bits());
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto* child = new TPanel(&parent);
    child->SetParent(&parent);
    // Bounds and anchors are set while the parent is 200 x 100, so that size is the base from
    // which later resizes are worked out.
    child->SetBounds(10, 20, 50, 20);
    child->SetAnchors(c.anchors);
    parent.SetBounds(0, 0, 260, 140);
    EXPECT_EQ(Bounds(*child), c.want);
    parent.SetBounds(0, 0, 200, 100);  // shrinking back restores the design bounds
    EXPECT_EQ(Bounds(*child), (TRect{10, 20, 60, 40}));
  }
}

TEST(Layout, AlignedControlsShareTheClientAreaInTheVclsOrder) {
  TPanel parent(nullptr);
  // Without the outer bevel the aligned panels share the full 300 x 200 rectangle, which the
  // expected numbers rely on.
  parent.SetBevelOuter(TBevelCut::bvNone);
  parent.SetBounds(0, 0, 300, 200);
  // Each panel gets its size before its alignment. A size of 1 is passed where the alignment
  // decides the extent, such as the width of a top panel.
  auto make = [&](TAlign align, int w, int h) {
    auto* c = new TPanel(&parent);
    c->SetParent(&parent);
    c->SetBounds(0, 0, w, h);
    c->SetAlign(align);
    return c;
  };
  TPanel* client = make(TAlign::alClient, 1, 1);  // created first, laid out last
  TPanel* left = make(TAlign::alLeft, 40, 1);
  TPanel* bottom = make(TAlign::alBottom, 1, 30);
  TPanel* top = make(TAlign::alTop, 1, 20);
  TPanel* right = make(TAlign::alRight, 50, 1);
  // Top and bottom take the full width first, whatever the order of creation; left and right then
  // share the height from 20 to 170, and the client panel gets what remains, 40 to 250 across.
  EXPECT_EQ(Bounds(*top), (TRect{0, 0, 300, 20}));
  EXPECT_EQ(Bounds(*bottom), (TRect{0, 170, 300, 200}));
  EXPECT_EQ(Bounds(*left), (TRect{0, 20, 40, 170}));
  EXPECT_EQ(Bounds(*right), (TRect{250, 20, 300, 170}));
  EXPECT_EQ(Bounds(*client), (TRect{40, 20, 250, 170}));
  parent.SetBounds(0, 0, 400, 250);
  // At 400 x 250 the right strip starts at 350 and the bottom strip at 220, which are the client
  // panel's new edges.
  EXPECT_EQ(Bounds(*client), (TRect{40, 20, 350, 220}));
  right->SetVisible(false);  // hidden aligned controls give their room back
  EXPECT_EQ(Bounds(*client), (TRect{40, 20, 400, 220}));
  // Setting an alignment also replaces the anchors: a top panel sticks to left, top and right.
  EXPECT_EQ(top->Anchors(),
            (TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight}));
}

TEST(Layout, ConstraintsLimitEverySize) {
  TPanel parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  auto* child = new TPanel(&parent);
  child->SetParent(&parent);
  child->Constraints().SetMinWidth(30);
  child->Constraints().SetMaxHeight(50);
  // The width of 10 is raised to the minimum of 30, the height of 80 cut to the maximum of 50.
  child->SetBounds(0, 0, 10, 80);
  EXPECT_EQ(child->Width(), 30);
  EXPECT_EQ(child->Height(), 50);
  child->SetAlign(TAlign::alClient);
  // Alignment does not override the constraints: filling a 20 x 300 parent would give a narrower
  // and taller child.
  parent.SetBounds(0, 0, 20, 300);
  EXPECT_EQ(child->Width(), 30);
  EXPECT_EQ(child->Height(), 50);
}

TEST(Layout, ResizeFiresOnResizeOnlyWhenTheSizeChanges) {
  TPanel panel(nullptr);
  int resizes = 0;
  panel.OnResize = [&](TObject*) { ++resizes; };
  // 185 x 41 is the size a new panel already has, so this call changes the position alone. Of the
  // two SetWidth calls that follow, the second repeats the same width, which leaves one resize.
  panel.SetBounds(5, 5, 185, 41);  // moved only
  panel.SetWidth(200);
  panel.SetWidth(200);
  EXPECT_EQ(resizes, 1);
}

TEST(Messages, ChangedBubblesUpTheParentChainThroughEachWindowProc) {
  TPanel host(nullptr);
  auto* frame = new TPanel(&host);
  frame->SetParent(&host);
  auto* edit = new TEdit(&host);
  edit->SetParent(frame);
  std::vector<TObject*> heard;
  // The replacement has to call WndProc itself, or the host would no longer handle its own
  // messages. LParam carries the control that changed, as a pointer.
  host.WindowProc = [&](TMessage& m) {
    if (m.Msg == CM_CHANGED) heard.push_back(reinterpret_cast<TObject*>(m.LParam));
    host.WndProc(m);
  };
  edit->SetText("x");  // an edit's change announces itself
  frame->Changed();
  // The edit's message passes through the frame and still names the edit as its origin.
  EXPECT_EQ(heard, (std::vector<TObject*>{edit, frame}));
}

TEST(Messages, ExitRunsDoExitAndAReplacedWindowProcSeesEveryMessage) {
  TEdit edit(nullptr);
  int exits = 0;
  edit.OnExit = [&](TObject*) { ++exits; };
  edit.Perform(CM_EXIT);
  EXPECT_EQ(exits, 1);
  std::vector<unsigned> seen;
  // Perform and typing both go through WindowProc. As this one forwards nothing, OnExit does not
  // run a second time and no text arrives.
  edit.WindowProc = [&](TMessage& m) { seen.push_back(m.Msg); };  // swallows everything
  edit.Perform(CM_EXIT);
  edit.UserType("a");
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(edit.Text(), "");
  // Typing first enters the control, hence CM_ENTER ahead of WM_CHAR.
  EXPECT_EQ(seen, (std::vector<unsigned>{CM_EXIT, CM_ENTER, WM_CHAR}));
}

TEST(Focus, MovesBetweenControlsOfOneTopLevelControl) {
  TForm form(nullptr);
  // User actions refuse a hidden control, so the form is shown before its edits are used.
  form.SetVisible(true);
  auto* a = new TEdit(&form);
  auto* b = new TEdit(&form);
  a->SetParent(&form);
  b->SetParent(&form);
  std::vector<std::string> log;
  a->OnEnter = [&](TObject*) { log.push_back("enter a"); };
  a->OnExit = [&](TObject*) { log.push_back("exit a"); };
  b->OnEnter = [&](TObject*) { log.push_back("enter b"); };
  a->UserEnter();
  b->UserClick();  // clicking a tab stop takes the focus
  EXPECT_EQ(form.ActiveControl(), b);
  b->UserExit();
  EXPECT_EQ(form.ActiveControl(), nullptr);
  // The old control is left before the new one is entered. b has no OnExit handler, so its own
  // exit adds no entry.
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
  // The focus goes back to b so that deleting it has something to clear.
  b->UserEnter();
  delete b;  // the focus never points at a freed control
  EXPECT_EQ(form.ActiveControl(), nullptr);
}

TEST(Focus, AFailedExitKeepsTheFocus) {
  TForm form(nullptr);
  form.SetVisible(true);
  auto* masked = new TMaskEdit(&form);
  auto* other = new TEdit(&form);
  masked->SetParent(&form);
  other->SetParent(&form);
  // The mask asks for two digits and one is typed, so the text is incomplete when the focus is
  // about to leave.
  masked->SetEditMask("00;1;_");
  masked->UserType("1");
  // The exception comes out of the click on the other edit, because moving the focus there runs
  // the masked edit's exit first.
  EXPECT_THROW(other->UserClick(), EDBEditError);
  EXPECT_EQ(form.ActiveControl(), masked);
}

TEST(UserActions, HiddenOrDisabledControlsRefuseThem) {
  TPanel panel(nullptr);
  panel.SetName("pnl");
  auto* check = new TCheckBox(&panel);
  check->SetName("chk");
  check->SetParent(&panel);
  // Only the parent is disabled; the check box counts as disabled through it, and the message
  // names the check box.
  panel.SetEnabled(false);
  try {
    check->UserClick();
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "chk: cannot click a disabled control");
  }
  panel.SetEnabled(true);
  check->SetVisible(false);
  EXPECT_THROW(check->UserClick(), EInvalidOperation);
  EXPECT_FALSE(check->Checked());
}

TEST(Appearance, ColourAndFontComeFromTheParentUntilSet) {
  TPanel parent(nullptr);
  parent.SetColor(clWindow);
  parent.Font().SetName("Arial");
  auto* label = new TLabel(&parent);
  label->SetParent(&parent);
  EXPECT_EQ(label->Color(), clWindow);
  EXPECT_EQ(label->Font().Name(), "Arial");
  parent.Font().SetSize(10);
  EXPECT_EQ(label->Font().Size(), 10);
  // Changing the label's own font cuts it off from the parent: it keeps the size of 10 and does
  // not follow to 12.
  label->Font().SetStyle({TFontStyle::fsBold});
  EXPECT_FALSE(label->ParentFont());
  parent.Font().SetSize(12);
  EXPECT_EQ(label->Font().Size(), 10);
  label->SetColor(clRed);
  EXPECT_FALSE(label->ParentColor());
  EXPECT_EQ(label->Color(), clRed);
}

TEST(Hints, ShownOnTheFirstMoveOverAControlThatShowsThem) {
  TPanel panel(nullptr);
  panel.SetBounds(100, 50, 200, 100);
  auto* button = new TPanel(&panel);
  button->SetParent(&panel);
  button->SetBounds(10, 10, 50, 20);
  button->SetHint("Настройки шрифта|long text");
  auto* quiet = new TPanel(&panel);
  quiet->SetParent(&panel);
  quiet->SetHint("never shown");  // ShowHint comes from the parent: off
  button->SetShowHint(true);
  button->UserMouseMove(3, 4);
  EXPECT_EQ(Application->HintWindowText(), "Настройки шрифта");
  // The panel lies at 100, 50, the button at 10, 10 inside it and the mouse at 3, 4 inside the
  // button, so x is 100 + 10 + 3 and y is 50 + 10 + 4.
  EXPECT_EQ(Application->CursorPos(), (TPoint{113, 64}));
  // The control under the mouse becomes the hint control even when it shows nothing, and the
  // previous hint's text goes away.
  quiet->UserMouseMove(1, 1);
  EXPECT_EQ(Application->HintWindowText(), "");
  EXPECT_EQ(Application->HintControl(), quiet);
  Application->ActivateHint("explicit", 5, 6);  // what a handler asks for
  EXPECT_EQ(Application->HintWindowText(), "explicit");
  delete quiet;
  EXPECT_EQ(Application->HintControl(), nullptr);
  EXPECT_FALSE(Application->HintShowing());
}

TEST(PageControl, OnlyTheActivePageShowsAndHiddenTabsCannotBeSelected) {
  TPageControl pages(nullptr);
  pages.SetBounds(0, 0, 485, 169);
  auto sheet = [&](const char* caption) {
    auto* s = new TTabSheet(&pages);
    // The tab is hidden before the sheet joins the page control, so that adding sheets does not
    // activate one of them.
    s->SetTabVisible(false);
    s->SetPageControl(&pages);
    s->SetCaption(caption);
    return s;
  };
  TTabSheet* inc = sheet("Доходы");
  TTabSheet* exp = sheet("Расходы");
  EXPECT_EQ(pages.ActivePage(), nullptr);
  int changes = 0;
  pages.OnChange = [&](TObject*) { ++changes; };
  exp->SetTabVisible(true);  // the first visible tab shows, without OnChange
  EXPECT_EQ(pages.ActivePage(), exp);
  // The page sits inside the 485 x 169 control with 4 taken off left, right and bottom and 24 off
  // the top, which leaves 481 and 165 as the far edges.
  EXPECT_EQ(Bounds(*exp), (TRect{4, 24, 481, 165}));
  // The index counts hidden pages too: 0 is inc, whose tab is still hidden, and not exp, the only
  // visible one.
  EXPECT_THROW(pages.UserSelectTab(0), EInvalidOperation);
  inc->SetTabVisible(true);
  EXPECT_EQ(inc->TabIndex(), 0);
  pages.UserSelectTab(0);
  EXPECT_EQ(pages.ActivePage(), inc);
  EXPECT_TRUE(inc->Showing());
  EXPECT_FALSE(exp->Showing());
  // One change stands for the user's choice; making tabs visible added none.
  EXPECT_EQ(changes, 1);
  inc->SetTabVisible(false);  // hiding the shown tab shows another one
  EXPECT_EQ(pages.ActivePage(), exp);
}

}  // namespace
