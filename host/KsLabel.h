// TKsLabel, the host's label control: a label whose caption, font, alignment and layout the
// font editor uses to show the chosen font in itself. Form resources create it by class name.
#pragma once

#include <string>

#include "platform/vcl/StdCtrls.h"

class TKsLabel : public TLabel {
 public:
  explicit TKsLabel(TComponent* owner);
  std::string ClassName() const override;
};
