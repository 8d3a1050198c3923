// The package's entry point: the editor factory the host constructs. It keeps whatever the
// host's factory base registers and then adds the package's editor kinds in a fixed order.
#pragma once

#include "host/CustomFieldEditorFactory.h"

class TEditorFactoryEx : public TCustomFieldEditorFactory {
 public:
  using TCustomFieldEditorFactory::TCustomFieldEditorFactory;
  void fillFactoryList() override;
};
