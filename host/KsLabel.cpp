// TKsLabel, the host's label control.
#include "host/KsLabel.h"

#include "platform/vcl/FormLoader.h"

namespace {

// Registers TKsLabel with the form loader during static initialisation, so that form resources can
// create the label by class name.
[[maybe_unused]] const bool kRegistered = [] {
  RegisterComponentClass("TKsLabel", [](TComponent* owner) { return new TKsLabel(owner); });
  return true;
}();

}  // namespace

TKsLabel::TKsLabel(TComponent* owner) : TLabel(owner) {}

std::string TKsLabel::ClassName() const {
  return "TKsLabel";
}
