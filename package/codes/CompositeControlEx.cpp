// The parts walk of the composite budget-code frames.
#include "package/codes/CompositeControlEx.h"

#include "platform/vcl/Component.h"

void TCompositeControlEx::ForEachOwnedControl(TComponent& owner, const TStep& step) {
  for (int i = 0; i < owner.ComponentCount(); ++i)
    if (auto* control = Supports<IRunTimeControlEx>(owner.Components(i))) step(*control);
}
