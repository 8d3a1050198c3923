// TComponent: ownership, names, notifications and published handlers.
#include "platform/vcl/Component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/rtl/Strings.h"

namespace {

// Ties components into an ownership tree and keeps four records consistent: the owned list, the
// name index, the mutual free notifications and the handlers with their waiting bindings.
// InsertComponent and RemoveComponent change list, index and owner pointer together, then tell the
// owner through Notification. Destruction first tells the linked components, then frees the owned
// ones, then leaves the owner. Names and handler names share one case-insensitive key.
bool IsIdentifier(const std::string& name) {
  if (name.empty()) return false;
  // Bytes from 0x80 up count as letters, so non-ASCII names pass. The unsigned type matters, as
  // isalpha is undefined for negative values.
  auto isLetter = [](unsigned char c) { return c == '_' || std::isalpha(c) || c >= 0x80; };
  if (!isLetter(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [&](char c) {
    return isLetter(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
  });
}

std::string Demangled(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so it is released with free.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void Erase(std::vector<TComponent*>& list, const TComponent* component) {
  list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

}  // namespace

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  fDestroying = true;
  while (!fFreeNotifies.empty()) {
    TComponent* other = fFreeNotifies.back();
    fFreeNotifies.pop_back();
    // Both halves of the link go before the call, so the other component holds no pointer to this
    // one afterwards. The loop rereads the list each time because a Notification may change it.
    Erase(other->fFreeNotifies, this);
    other->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (fOwner) fOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  // Last first, as the owner list may shrink by more than one when a component frees others.
  while (!fComponents.empty()) {
    TComponent* component = fComponents.back();
    // Clears the owner pointer before the delete, so the component's destructor does not call back
    // into this list.
    RemoveComponent(component);
    delete component;
  }
}

void TComponent::SetName(const std::string& name) {
  if (name == fName) return;
  if (!name.empty() && !IsIdentifier(name)) {
    throw EComponentError("Component name \"" + name + "\" is not a valid identifier");
  }
  if (fOwner && !name.empty()) {
    TComponent* other = fOwner->FindComponent(name);
    // Finding itself is allowed, so a name can change in case only, as from edit1 to Edit1.
    if (other && other != this) {
      throw EComponentError("A component named " + name + " already exists");
    }
  }
  // The index key is computed from fName, so the old entry has to go before the name changes.
  if (fOwner) fOwner->UnindexName(this);
  fName = name;
  if (fOwner) fOwner->IndexName(this);
}

void TComponent::IndexName(TComponent* component) {
  if (!component->fName.empty()) fNames[NameKey(component->fName)] = component;
}

void TComponent::UnindexName(const TComponent* component) {
  if (component->fName.empty()) return;
  auto it = fNames.find(NameKey(component->fName));
  // Erases the entry only if it is this component's own.
  if (it != fNames.end() && it->second == component) fNames.erase(it);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) {
    throw EComponentError("Component index out of bounds (" + std::to_string(index) + ")");
  }
  return fComponents[index];
}

int TComponent::ComponentIndex() const {
  if (!fOwner) return -1;
  auto& list = fOwner->fComponents;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto it = fNames.find(NameKey(name));
  return it == fNames.end() ? nullptr : it->second;
}

void TComponent::FailFindChild(const std::string& name, const TComponent* found,
                               const std::type_info& wanted) const {
  std::string where = (fName.empty() ? ClassName() : fName) + ": ";
  if (!found) throw EComponentError(where + "no component named '" + name + "'");
  throw EComponentError(where + "component '" + name + "' is a " + found->ClassName() + ", not a " +
                        Demangled(wanted));
}

void TComponent::InsertComponent(TComponent* component) {
  if (component->fOwner == this) return;
  // Checked before the old owner is left, so a name clash leaves the ownership as it was.
  if (!component->fName.empty() && FindComponent(component->fName)) {
    throw EComponentError("A component named " + component->fName + " already exists");
  }
  if (component->fOwner) component->fOwner->RemoveComponent(component);
  fComponents.push_back(component);
  component->fOwner = this;
  IndexName(component);
  // When reached from the TComponent constructor, the derived parts of the component do not exist
  // yet, so a dynamic_cast to its final class fails here.
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (component->fOwner != this) return;
  UnindexName(component);
  EraseLast(fComponents, component);
  // Cleared before the notification, which therefore sees a component without owner.
  component->fOwner = nullptr;
  Notification(component, TOperation::opRemove);
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  // Links are made and removed on both sides together, so looking at one side is enough to avoid
  // duplicates.
  if (std::find(fFreeNotifies.begin(), fFreeNotifies.end(), component) == fFreeNotifies.end()) {
    fFreeNotifies.push_back(component);
    component->fFreeNotifies.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  Erase(fFreeNotifies, component);
  Erase(component->fFreeNotifies, this);
}

bool TComponent::HasHandler(const std::string& name) const {
  return fHandlers.count(HandlerKey(name)) != 0;
}

void TComponent::StoreHandler(const std::string& name, std::any handler) {
  std::string key = HandlerKey(name);
  // The reference stays valid while the binders run, as std::map does not move its elements on
  // insertion.
  const std::any& stored = fHandlers[key] = std::move(handler);
  std::vector<std::function<void(const std::any&)>> binders;
  for (auto it = fPendingHandlers.begin(); it != fPendingHandlers.end();) {
    if (it->key == key) {
      // Matching binders are moved out first and run after the loop, so one that adds a pending
      // handler cannot upset the iteration.
      binders.push_back(std::move(it->bind));
      it = fPendingHandlers.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& bind : binders) bind(stored);
}

void TComponent::AddPendingHandler(const std::string& name,
                                   std::function<void(const std::any&)> bind) {
  // Always queues: a handler already published is not looked up, and bind waits for the next one
  // stored. The original spelling is kept beside the key for PendingHandlers.
  fPendingHandlers.push_back({HandlerKey(name), name, std::move(bind)});
}

std::vector<std::string> TComponent::PendingHandlers() const {
  std::vector<std::string> names;
  for (const auto& pending : fPendingHandlers) names.push_back(pending.name);
  return names;
}

std::string TComponent::HandlerKey(const std::string& name) {
  // chkClick and CHKCLICK give the same key.
  return AnsiUpperCase(name);
}
