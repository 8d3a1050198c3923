// IRunTimeControlEx, through which every budget-code frame writes the report task and profile,
// and the hooks a frame offers for its reference edits.
#pragma once

#include <functional>

#include "platform/rtl/Variant.h"
#include "platform/xml/XmlDom.h"

class TReferenceEdit;
class TCustomReferenceEdit;

// A hook that adjusts a reference edit.
using TRefEditCustomizeProc = std::function<void(TReferenceEdit* Sender)>;
// The reference edit's value-transfer event.
using TBudgetCodeRefToEditProc =
    std::function<void(TCustomReferenceEdit* Sender, Variant& LookupResult, bool ToReference)>;

// Implemented by every budget-code frame; task, profile and read-only calls travel down the
// frame tree through it. Taking or dropping a reference never frees a frame.
class IRunTimeControlEx {
 public:
  virtual ~IRunTimeControlEx() = default;
  virtual void fillTaskElem(const IXMLDOMElementPtr& aElem) = 0;
  virtual void fillProfileElem(const IXMLDOMElementPtr& aElem) = 0;
  virtual void loadFromProfileElem(const IXMLDOMElementPtr& aElem) = 0;
  virtual void SetReadOnly(const bool Value) = 0;
};
