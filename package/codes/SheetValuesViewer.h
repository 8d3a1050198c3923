// The filter values viewer: one read-only line with a caption and the display values of the
// code rows registered with it. The codes tab sheet shows one per tab; the frames that build
// code rows hand it to every row, and each row asks it to refresh when its value changes.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Forms.h"

class TLabel;
class TEdit;

class TSheetValuesViewer : public TFrame {
 public:
  explicit TSheetValuesViewer(TComponent* aOwner);
  std::string ClassName() const override { return "TSheetValuesViewer"; }

  void setCaption(const std::string& text);
  void setParentControl(TWinControl* control) { fFilterParentControl = control; }
  TWinControl* FilterParentControl() const { return fFilterParentControl; }
  // Registers a control for good: it must live as long as the viewer.
  void addControl(TComponent* component);
  // Rebuilds the line from the registered code rows' display values.
  void setFilterValues();

  void edtValuesChange(TObject* Sender);
  void FrameResize(TObject* Sender);

  TLabel* lblCaption;
  TEdit* edtValues;

 private:
  // The first widths, taken at the first resize or the first text, whichever comes first.
  void RememberFirstWidths();

  int fOldWidth = 0;
  int fOldEditWidth = 0;
  TWinControl* fFilterParentControl = nullptr;  // borrowed
  std::vector<TComponent*> fDisplayControls;    // borrowed, registration order
  bool fFirstResize = true;
};
