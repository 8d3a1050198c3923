/*
 * Checks the line of filter values that a viewer shows for its code rows, and how the viewer
 * widens when that line grows too long. The rows are built with a pointer to the viewer, so
 * editing a row refreshes the viewer's text, and a new text in turn sets the viewer's width. The
 * fixture installs its own host environment before it builds the controls and puts the previous
 * one back at the end.
 */
#include <gtest/gtest.h>

#include "host/HostEnvironment.h"
#include "host/ReferenceEdit.h"
#include "package/codes/KbkFilterFrame.h"
#include "package/codes/SheetValuesViewer.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// A viewer and code rows on one form, without a server: captions from the fallback table.
class SheetValuesViewerTest : public ::testing::Test {
 protected:
  SheetValuesViewerTest() : form(nullptr) {
    fPrevious = SetHostEnvironment(&env);
    form.SetBounds(0, 0, 800, 600);
    viewer = new TSheetValuesViewer(&form);
    viewer->SetName("Viewer");
    viewer->SetParent(&form);
  }
  ~SheetValuesViewerTest() override { SetHostEnvironment(fPrevious); }

  TkbkFilterFrame* AddRow(const std::string& code, const std::string& text) {
    // The row gets the viewer here, which is how a later change in the row reaches the line
    // without another call to setFilterValues.
    auto* row = new TkbkFilterFrame(&form, &form, nullptr, viewer, "", TLabelOrientation::Left);
    row->SetName("Row" + std::to_string(form.ComponentCount()));
    row->init(nullptr, code, text, false);
    return row;
  }

  THostEnvironment env;
  THostEnvironment* fPrevious;
  TForm form;
  TSheetValuesViewer* viewer;
};

TEST_F(SheetValuesViewerTest, JoinsTheRowsDisplayValues) {
  TkbkFilterFrame* empty = AddRow("KFSR", "");
  TkbkFilterFrame* kcsr = AddRow("KCSR", "01");
  AddRow("KVR", "");
  auto* label = new TLabel(&form);
  label->SetCaption("not a row");
  // A control that is not a code row may be added too, and it must leave no trace in the line.
  viewer->addControl(label);
  viewer->setFilterValues();
  EXPECT_EQ(viewer->edtValues->Text(), "КЦСР: 01");

  empty->edtDict->SetText("0100");
  EXPECT_EQ(viewer->edtValues->Text(), "КФСР: 0100  КЦСР: 01") << "a row refreshes the line";
  kcsr->chk->SetChecked(true);
  EXPECT_EQ(viewer->edtValues->Text(), "КФСР: 0100  КЦСР: кроме 01");
  empty->edtDict->SetText(" . , ");
  EXPECT_EQ(viewer->edtValues->Text(), "КЦСР: кроме 01") << "dots and blanks count as empty";
}

TEST_F(SheetValuesViewerTest, WidensForLongTextsOnlyByTheExcess) {
  viewer->SetWidth(500);  // the first resize: widths 500 and 413 are kept
  ASSERT_EQ(viewer->edtValues->Width(), 413);
  auto excess = [this](const std::string& text) {
    // The excess is the text's width less the 413 pixels of the edit and 5 more. It is added to
    // the kept 500, not to the current width, so a second long text does not widen the viewer
    // twice.
    return viewer->lblCaption->Canvas().TextWidth(text) - 413 - 5;
  };
  const std::string longText(120, 'W');
  const std::string longer(150, 'W');
  viewer->edtValues->SetText(longText);
  ASSERT_GT(excess(longText), 0);
  EXPECT_EQ(viewer->Width(), 500 + excess(longText));
  EXPECT_EQ(viewer->edtValues->Width(), 413 + excess(longText)) << "the anchored edit follows";
  viewer->edtValues->SetText(longer);
  EXPECT_EQ(viewer->Width(), 500 + excess(longer));
  viewer->edtValues->SetText("short");
  EXPECT_EQ(viewer->Width(), 500);
}

// Without an earlier resize the base is 480 for the viewer and 393 for the edit, the same 87
// pixels apart as 500 and 413.
TEST_F(SheetValuesViewerTest, TextBeforeTheFirstResizeKeepsTheDesignWidth) {
  viewer->edtValues->SetText("short");
  EXPECT_EQ(viewer->Width(), 480);
  const std::string longText(120, 'W');
  viewer->edtValues->SetText(longText);
  EXPECT_EQ(viewer->Width(), 480 + viewer->lblCaption->Canvas().TextWidth(longText) - 393 - 5);
}

}  // namespace
