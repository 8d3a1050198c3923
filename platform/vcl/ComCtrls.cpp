// The page control and its tab sheets.
#include "platform/vcl/ComCtrls.h"

#include <algorithm>

// Keeps a page control's list of sheets, its active page and the sheets' visibility in step.
// Joining or leaving goes through TTabSheet::SetPageControl, whether the caller sets the page
// control or the parent, and that calls InsertPage or RemovePage. SetActivePage then hides the old
// sheet and shows the new one. UserSelectTab adds the checks and events of a real click on top of
// it.
TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  // A sheet stays hidden until SetActivePage shows it.
  SetVisible(false);
}

TTabSheet::~TTabSheet() {
  // Leaves the page list; a sheet whose page control died first has a null pointer by now and
  // returns at once.
  SetPageControl(nullptr);
}

void TTabSheet::SetPageControl(TPageControl* pageControl) {
  if (pageControl == fPageControl) return;
  if (fPageControl) fPageControl->RemovePage(this);
  // Must be set before InsertPage, which may activate the sheet: SetActivePage raises for a page
  // whose PageControl() is another.
  fPageControl = pageControl;
  if (fPageControl) fPageControl->InsertPage(this);
  // Calls the base version by name, since the override below would lead back here.
  TWinControl::SetParent(pageControl);
}

void TTabSheet::SetParent(TWinControl* parent) {
  auto* pageControl = dynamic_cast<TPageControl*>(parent);
  if (parent && !pageControl) {
    throw EInvalidOperation(DisplayName() + ": a tab sheet's parent must be a page control");
  }
  SetPageControl(pageControl);
}

void TTabSheet::SetTabVisible(bool value) {
  if (value == fTabVisible) return;
  fTabVisible = value;
  if (fPageControl) fPageControl->TabVisibilityChanged(this);
}

int TTabSheet::PageIndex() const {
  if (!fPageControl) return -1;
  const auto& pages = fPageControl->fPages;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int index) {
  if (!fPageControl) return;
  auto& pages = fPageControl->fPages;
  pages.erase(std::find(pages.begin(), pages.end(), this));
  // Clamped after the sheet was taken out, so the range fits the shorter list: with three pages,
  // index 9 becomes 2, the last place. The active page is held by pointer and does not change.
  index = std::clamp(index, 0, static_cast<int>(pages.size()));
  pages.insert(pages.begin() + index, this);
}

int TTabSheet::TabIndex() const {
  if (!fPageControl || !fTabVisible) return -1;
  int index = 0;
  for (const TTabSheet* page : fPageControl->fPages) {
    if (page == this) return index;
    // Counts only visible tabs before this one: with the second of three tabs hidden, the third
    // has TabIndex 1 and PageIndex 2.
    if (page->fTabVisible) ++index;
  }
  return -1;
}

void TTabSheet::DescribeState(TComponentState& out) const {
  TWinControl::DescribeState(out);
  out.caption = Caption();
  out.extra.emplace_back("tabVisible", fTabVisible ? "true" : "false");
}

// --- TPageControl ---

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

TPageControl::~TPageControl() {
  // With the pointer cleared, a sheet's destructor no longer calls RemovePage on this control.
  for (TTabSheet* page : fPages) page->fPageControl = nullptr;
  fPages.clear();
  fActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) {
    throw EInvalidOperation(DisplayName() + ": page index out of bounds (" + std::to_string(index) +
                            ")");
  }
  return fPages[index];
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->PageControl() != this) {
    throw EInvalidOperation(DisplayName() + ": " + page->DisplayName() +
                            " is not a page of this page control");
  }
  if (page == fActivePage) return;
  if (fActivePage) fActivePage->SetVisible(false);
  fActivePage = page;
  if (fActivePage) fActivePage->SetVisible(true);
}

void TPageControl::SetActivePageIndex(int index) {
  // Any negative index means no active page; one past the end raises in Pages.
  SetActivePage(index < 0 ? nullptr : Pages(index));
}

void TPageControl::SetImages(TImageList* images) {
  fImages = images;
  if (images) FreeNotification(images);
}

TRect TPageControl::DisplayRect() const {
  // At the initial 289 by 193 this gives 4, 24, 285, 189.
  return {4, 24, Width() - 4, Height() - 4};
}

void TPageControl::PlacePage(TTabSheet* page) const {
  TRect rect = DisplayRect();
  // A control smaller than its border and tab row would give negative sizes, so they stop at zero.
  page->SetBounds(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
}

void TPageControl::InsertPage(TTabSheet* page) {
  fPages.push_back(page);
  PlacePage(page);
  // The first sheet with a visible tab becomes active by itself; later ones wait to be selected.
  if (!fActivePage && page->TabVisible()) SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
  if (page == fActivePage) {
    fActivePage = nullptr;
    page->SetVisible(false);
  }
  fPages.erase(std::remove(fPages.begin(), fPages.end(), page), fPages.end());
}

void TPageControl::TabVisibilityChanged(TTabSheet* page) {
  if (page->TabVisible()) {
    if (!fActivePage) SetActivePage(page);
    return;
  }
  if (page != fActivePage) return;
  // The shown tab was hidden: the next visible tab (or the one before) is shown instead.
  TTabSheet* next = nullptr;
  int from = page->PageIndex();
  for (int step = 1; step < PageCount() && !next; ++step) {
    // Searches outwards, the following page before the preceding one: from page 2 of five it tries
    // 3, 1, 4, 0.
    for (int index : {from + step, from - step}) {
      if (index >= 0 && index < PageCount() && fPages[index]->TabVisible()) {
        next = fPages[index];
        break;
      }
    }
  }
  // With no visible tab left, next is null and no page is shown.
  SetActivePage(next);
}

void TPageControl::UserSelectTab(int index) {
  CheckUserAction("select a tab of");
  TTabSheet* page = Pages(index);
  if (!page->TabVisible()) {
    throw EInvalidOperation(DisplayName() + ": the tab of " + page->DisplayName() + " is hidden");
  }
  if (!page->Enabled()) {
    throw EInvalidOperation(DisplayName() + ": " + page->DisplayName() + " is disabled");
  }
  UserFocus();
  // Clicking the tab already shown takes the focus but fires no events.
  if (page == fActivePage) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  SetActivePage(page);
  // Fired after the switch, so the handler sees the new page as active.
  if (OnChange) OnChange(this);
}

void TPageControl::Resize() {
  for (TTabSheet* page : fPages) PlacePage(page);
  TWinControl::Resize();
}

void TPageControl::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == fImages) fImages = nullptr;
}

void TPageControl::DescribeState(TComponentState& out) const {
  TWinControl::DescribeState(out);
  out.itemIndex = ActivePageIndex();
  if (fActivePage) out.extra.emplace_back("activePage", fActivePage->Name());
}
