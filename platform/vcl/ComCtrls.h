// The page control and its tab sheets. Only the active page is visible; a page whose tab is
// hidden cannot be selected by the user. Sheets fill the page control's display area.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class TPageControl;

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  std::string ClassName() const override { return "TTabSheet"; }
  TPageControl* PageControl() const { return fPageControl; }
  // Puts the sheet into the page control (which becomes its parent), or takes it out.
  void SetPageControl(TPageControl* pageControl);
  void SetParent(TWinControl* parent) override;
  bool TabVisible() const { return fTabVisible; }
  void SetTabVisible(bool value);
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int value) { fImageIndex = value; }
  int PageIndex() const;  // position among the pages, -1 outside a page control
  void SetPageIndex(int index);
  int TabIndex() const;  // position among the visible tabs, -1 when the tab is hidden
  void DescribeState(TComponentState& out) const override;

 private:
  friend class TPageControl;
  TPageControl* fPageControl = nullptr;  // borrowed: the page control is the parent
  bool fTabVisible = true;
  int fImageIndex = -1;
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner);
  // Detaches the pages before the window control frees them as its children.
  ~TPageControl() override;
  std::string ClassName() const override { return "TPageControl"; }
  int PageCount() const { return static_cast<int>(fPages.size()); }
  TTabSheet* Pages(int index) const;  // raises EInvalidOperation out of range
  // The shown page, or nullptr. Setting it in code fires nothing; a sheet of another page
  // control raises EInvalidOperation.
  TTabSheet* ActivePage() const { return fActivePage; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const { return fActivePage ? fActivePage->PageIndex() : -1; }
  void SetActivePageIndex(int index);
  TImageList* Images() const { return fImages; }
  void SetImages(TImageList* images);
  // The area the sheets fill: inside a 4-pixel border, below a 20-pixel row of tabs.
  TRect DisplayRect() const;
  void DescribeState(TComponentState& out) const override;

  // The user clicks the tab of page index: OnChanging (which may refuse), then OnChange.
  // A hidden tab raises EInvalidOperation.
  void UserSelectTab(int index);

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  void Resize() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void TabVisibilityChanged(TTabSheet* page);
  void PlacePage(TTabSheet* page) const;
  std::vector<TTabSheet*> fPages;    // borrowed: the sheets are children of the page control
  TTabSheet* fActivePage = nullptr;  // borrowed, one of fPages
  TImageList* fImages = nullptr;     // borrowed, cleared by free notification
};
