// TComponent, the root of the component tree: an owner owns its components (kept in creation
// order, names unique per owner, freed with it), free notifications keep references between
// components from dangling, and handlers published by name are what form resources bind to.
// Every control, menu, action and frame derives from it; the host walks it to describe a form.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"

class EComponentError : public Exception {
  using Exception::Exception;
};

enum class TOperation { opInsert, opRemove };

// The kind-specific state of a component as a host shows it; each class fills what applies
// to it and leaves the rest unset (see docs/vcl.md for which class sets what).
struct TItemState {
  std::string text;
  std::optional<bool> checked;
  std::optional<bool> enabled;
  std::optional<bool> selected;
};

struct TComponentState {
  std::optional<std::string> caption;
  std::optional<std::string> text;
  std::optional<std::string> hint;
  std::optional<bool> checked;
  std::optional<bool> readOnly;
  std::optional<int> itemIndex;
  std::optional<std::vector<TItemState>> items;
  // Further facts of a kind, as name and text ("value" of a spin edit, "activePage" ...).
  std::vector<std::pair<std::string, std::string>> extra;
};

// The std::function type of a callable's call operator: deduces handler signatures.
namespace vcl_detail {
template <class T>
struct CallSignature;
template <class C, class R, class... A>
struct CallSignature<R (C::*)(A...) const> {
  using type = std::function<R(A...)>;
};
template <class C, class R, class... A>
struct CallSignature<R (C::*)(A...)> {
  using type = std::function<R(A...)>;
};
template <class F>
using FunctionOf = typename CallSignature<decltype(&F::operator())>::type;
}  // namespace vcl_detail

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  // The VCL class name ("TLabel"); every class of the model overrides it.
  virtual std::string ClassName() const { return "TComponent"; }

  const std::string& Name() const { return fName; }
  // Raises EComponentError for a name that is not an identifier or that another component
  // of the same owner already has (compared case-insensitively).
  virtual void SetName(const std::string& name);
  TComponent* Owner() const { return fOwner; }

  int ComponentCount() const { return static_cast<int>(fComponents.size()); }
  TComponent* Components(int index) const;  // raises EComponentError out of range
  int ComponentIndex() const;               // position in the owner's list, -1 without owner
  // The owned component of that name (case-insensitive), or nullptr; "" finds nothing.
  TComponent* FindComponent(const std::string& name) const;
  // The owned component of that name and class; raises EComponentError when there is none
  // or it is of another class.
  template <class T>
  T* FindChild(const std::string& name) const {
    TComponent* found = FindComponent(name);
    if (T* typed = dynamic_cast<T*>(found)) return typed;
    FailFindChild(name, found, typeid(T));
  }

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  // Mutual: when either of the two is freed, the other's Notification hears of it.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  int Tag() const { return fTag; }
  void SetTag(int tag) { fTag = tag; }

  // Set while a form resource is applied; events do not fire meanwhile.
  bool Loading() const { return fLoading; }
  void SetLoading(bool loading) { fLoading = loading; }
  bool Destroying() const { return fDestroying; }
  // Called once after the form resource that created or filled the component was applied.
  virtual void Loaded() {}

  virtual void DescribeState(TComponentState& out) const {}

  // Handlers that form resources bind by name (OnClick = chkClick). The signature is the
  // callable's: a lambda taking (TObject*) is a TNotifyEvent, (TObject*, char32_t&) a
  // TKeyPressEvent, and so on. A second handler of the same name replaces the first.
  template <class F>
  void PublishHandler(const std::string& name, F handler) {
    using E = vcl_detail::FunctionOf<F>;
    StoreHandler(name, std::any(E(std::move(handler))));
  }
  bool HasHandler(const std::string& name) const;
  // A binding of a form resource waiting for its handler to be published: bind receives the
  // handler when PublishHandler stores one of that name (and raises for a wrong signature).
  void AddPendingHandler(const std::string& name, std::function<void(const std::any&)> bind);
  // Names of handlers that resources bound but nobody published yet.
  std::vector<std::string> PendingHandlers() const;
  // The handler of that name when it has the event type E; nullptr otherwise.
  template <class E>
  const E* FindHandler(const std::string& name) const {
    auto it = fHandlers.find(HandlerKey(name));
    return it == fHandlers.end() ? nullptr : std::any_cast<E>(&it->second);
  }

 protected:
  virtual void Notification(TComponent* component, TOperation operation) {}

 private:
  [[noreturn]] void FailFindChild(const std::string& name, const TComponent* found,
                                  const std::type_info& wanted) const;
  void StoreHandler(const std::string& name, std::any handler);
  static std::string HandlerKey(const std::string& name);
  void DestroyComponents();

  // The key of a name in fNames: names compare case-insensitively.
  static std::string NameKey(const std::string& name) { return HandlerKey(name); }
  void IndexName(TComponent* component);
  void UnindexName(const TComponent* component);

  TComponent* fOwner = nullptr;          // borrowed: the owner outlives its components
  std::vector<TComponent*> fComponents;  // owned, creation order
  // The named ones of fComponents by NameKey, so that a name is found without a scan.
  std::unordered_map<std::string, TComponent*> fNames;
  std::vector<TComponent*> fFreeNotifies;  // borrowed, mutual
  std::map<std::string, std::any> fHandlers;
  struct TPendingHandler {
    std::string key;
    std::string name;
    std::function<void(const std::any&)> bind;
  };
  std::vector<TPendingHandler> fPendingHandlers;
  std::string fName;
  int fTag = 0;
  bool fLoading = false;
  bool fDestroying = false;
};

// Removes the last occurrence of item from list. Lists are emptied from their end (an owner
// frees its components last first), where this takes constant time.
template <class T>
void EraseLast(std::vector<T*>& list, const T* item) {
  for (auto it = list.end(); it != list.begin();) {
    if (*--it == item) {
      list.erase(it);
      return;
    }
  }
}

// An interface of a component (an abstract class), or nullptr when it has none.
template <class I>
I* Supports(TObject* object) {
  return dynamic_cast<I*>(object);
}
