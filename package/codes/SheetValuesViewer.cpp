// The filter values viewer: one line with the display values of a group's code rows.
#include "package/codes/SheetValuesViewer.h"

#include "package/codes/KbkFilterFrame.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/StdCtrls.h"

// Joins the display values of the registered code rows into one edit line and widens the frame
// when the text outgrows it. setFilterValues reads the rows in the order addControl took them;
// edtValuesChange sizes the frame from the widths that RememberFirstWidths took once.
TSheetValuesViewer::TSheetValuesViewer(TComponent* aOwner) : TFrame(aOwner, "SheetValuesViewer") {
  PublishHandler("edtValuesChange", [this](TObject* sender) { edtValuesChange(sender); });
  PublishHandler("FrameResize", [this](TObject* sender) { FrameResize(sender); });
  lblCaption = FindChild<TLabel>("lblCaption");
  edtValues = FindChild<TEdit>("edtValues");
}

void TSheetValuesViewer::setCaption(const std::string& text) {
  lblCaption->SetCaption(text);
}

void TSheetValuesViewer::addControl(TComponent* component) {
  fDisplayControls.push_back(component);
}

void TSheetValuesViewer::setFilterValues() {
  std::string text;
  for (TComponent* control : fDisplayControls) {
    auto* row = dynamic_cast<TkbkFilterFrame*>(control);
    // Controls of another kind may be registered too; they add nothing to the line.
    if (!row) continue;
    std::string value = Trim(row->getDisplayValue());
    if (text.empty())
      text = value;
    else if (!value.empty())
      text += "  " + value;
  }
  edtValues->SetText(Trim(text));
}

void TSheetValuesViewer::edtValuesChange(TObject*) {
  RememberFirstWidths();
  // Measured against the first widths, so repeated changes don't add up: frame 300, edit 200 and
  // text 260 give 55 over and a frame of 355; shorter text brings back 300.
  int overflow = lblCaption->Canvas().TextWidth(edtValues->Text()) - fOldEditWidth - 5;
  SetWidth(overflow > 0 ? fOldWidth + overflow : fOldWidth);
}

void TSheetValuesViewer::FrameResize(TObject*) {
  RememberFirstWidths();
}

void TSheetValuesViewer::RememberFirstWidths() {
  if (!fFirstResize) return;
  fOldWidth = Width();
  fOldEditWidth = edtValues->Width();
  fFirstResize = false;
}
