// A budget-code frame made of parts that are budget-code frames themselves (the expense filter,
// the code group, the codes tab sheet): its task, profile and read-only calls go to each part in
// turn, in the order ForEachControl gives them.
#pragma once

#include <functional>

#include "package/common/RunTimeControlEx.h"
#include "platform/xml/XmlDom.h"

class TComponent;

class TCompositeControlEx : public IRunTimeControlEx {
 public:
  void fillTaskElem(const IXMLDOMElementPtr& aElem) override {
    ForEachControl([&](IRunTimeControlEx& part) { part.fillTaskElem(aElem); });
  }
  void fillProfileElem(const IXMLDOMElementPtr& aElem) override {
    ForEachControl([&](IRunTimeControlEx& part) { part.fillProfileElem(aElem); });
  }
  void loadFromProfileElem(const IXMLDOMElementPtr& aElem) override {
    ForEachControl([&](IRunTimeControlEx& part) { part.loadFromProfileElem(aElem); });
  }
  // Parts made later start with the flag too.
  void SetReadOnly(const bool Value) override {
    FReadOnly = Value;
    ForEachControl([&](IRunTimeControlEx& part) { part.SetReadOnly(Value); });
  }

 protected:
  using TStep = std::function<void(IRunTimeControlEx&)>;
  // Calls step with each part, in task order.
  virtual void ForEachControl(const TStep& step) = 0;
  // Calls step with each component owner owns that is a budget-code frame, in creation order.
  static void ForEachOwnedControl(TComponent& owner, const TStep& step);

  bool FReadOnly = false;
};
