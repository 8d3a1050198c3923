// Applies a form resource to a root component: creates the components it names by class
// (owned by the root, parented as nested), sets their properties by name, resolves component
// references once all exist, and binds events to the handlers the root published. Anything
// unknown raises EFormLoadError "<resource>: line N: ...". Used by TFrame and by tests.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Component.h"

struct TFormObject;

class EFormLoadError : public Exception {
  using Exception::Exception;
};

// Strict: an event naming a handler the root has not published raises at once.
// Deferred: the binding waits for PublishHandler (a frame's constructor body publishes after
// the TFrame base loaded); until then firing the event raises EFormLoadError.
enum class THandlerBinding { Strict, Deferred };

// Loads the resource registered under resourceName (FindFormResource); raises EFormLoadError
// when there is none.
void LoadFormResource(TComponent& root, const std::string& resourceName,
                      THandlerBinding binding = THandlerBinding::Strict);
// Loads form text; source names it in messages.
void LoadFormText(TComponent& root, const std::string& text, const std::string& source,
                  THandlerBinding binding = THandlerBinding::Strict);

// Makes components of a class creatable by form resources (the model's own classes are
// registered already). A second registration of a name replaces the first.
using TComponentFactory = std::function<TComponent*(TComponent* owner)>;
void RegisterComponentClass(const std::string& className, TComponentFactory factory);
bool IsComponentClassRegistered(const std::string& className);
