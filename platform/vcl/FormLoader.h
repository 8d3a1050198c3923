// Applies a form resource to a root component: creates the components it names by class
// (owned by the root, parented as nested), sets their properties by name, resolves component
// references once all exist, and binds events to the handlers the root published. Anything
// unknown raises EFormLoadError "<resource>: line N: ...". Used by TFrame and by tests.
//
// The model's own classes come with their property tables. A class registered from outside
// (RegisterComponentClass) declares its own properties with RegisterComponentProperties; a
// table applies to its class and every subclass, as the model's tables do.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/FormParser.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Sets.h"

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

// Makes a module's components nameable by every resource as "Module.Component"
// (Images = ResModule.TreeImages). module returns the module, created on first use; it must
// outlive the components that refer to its components.
void RegisterGlobalComponent(const std::string& name, std::function<TComponent*()> module);

// The identifiers of an enumeration as the form notation writes them.
template <class E>
using TFormNames = std::vector<std::pair<const char*, E>>;

namespace vcl_detail {
// Makes the loader forget which setter each property name resolved to.
void TablesChanged();
// An ASCII byte as the comparison of names sees it: letters in upper case.
inline int NameKey(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - 0x20 : c;
}
}  // namespace vcl_detail

// Name comparison of the notation: ASCII and Cyrillic letters in any case, in CompareText's
// order. Names are mostly ASCII, compared here; CompareText takes over from the first other byte.
struct TFormNameLess {
  bool operator()(std::string_view a, std::string_view b) const {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
      const auto x = static_cast<unsigned char>(a[i]);
      const auto y = static_cast<unsigned char>(b[i]);
      if ((x | y) >= 0x80) return CompareText(a.substr(i), b.substr(i)) < 0;
      if (x == y) continue;
      if (vcl_detail::NameKey(x) != vcl_detail::NameKey(y))
        return vcl_detail::NameKey(x) < vcl_detail::NameKey(y);
    }
    return a.size() < b.size();
  }
};

// SameText of two names, ASCII runs compared here.
inline bool SameFormName(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if ((x | y) >= 0x80) return SameText(a.substr(i), b.substr(i));
    if (x != y && vcl_detail::NameKey(x) != vcl_detail::NameKey(y)) return false;
  }
  return a.size() == b.size();
}

struct TFormLoad;  // the state of one load, inside the loader

// One property of the resource being applied: typed readers of its value, each failing with
// the resource, the line and the property's name when the value is of another kind.
class TPropertyUse {
 public:
  // label names the property in messages; the property's name when empty.
  TPropertyUse(TComponent& component, const TFormProperty& property, TFormLoad& load,
               std::string label = {});

  TComponent& Component() const { return fComponent; }
  const TFormProperty& Property() const { return fProperty; }
  const TFormValue& Value() const { return fProperty.value; }
  const std::string& Label() const { return fLabel.empty() ? fProperty.name : fLabel; }

  int Integer() const;
  bool Boolean() const;  // True or False
  const std::string& String() const;
  const std::string& Identifier() const;
  TColor Color() const;       // a colour name or number
  std::string Bytes() const;  // binary data {0A0B}
  template <class E>
  E Enum(const TFormNames<E>& names) const {
    return Named(Identifier(), names);
  }
  template <class E>
  TSet<E> Set(const TFormNames<E>& names) const {
    if (Value().kind != TFormValue::Kind::Set) Fail("expects a set");
    TSet<E> set;
    for (const std::string& item : Value().set) set.Include(Named(item, names));
    return set;
  }
  void AssignStrings(TStrings& strings) const;  // a list of strings ('a' 'b')
  // Each item of a collection (<item ... end>): its properties, labelled "Label.Name".
  std::vector<std::vector<TPropertyUse>> Items() const;

  // "<resource>: line N: property 'Label' of TClass what"
  [[noreturn]] void Fail(const std::string& what) const;
  // "<resource>: line N: unknown value 'x' of Label"
  [[noreturn]] void UnknownValue(const std::string& value) const;
  // "<resource>: line N: message"
  [[noreturn]] void FailAt(const std::string& message) const;

  // Runs step once every component of the resource exists; an exception of step fails the
  // load at this property's line.
  void AfterLoad(std::function<void()> step) const;
  // The component a reference names: the root or one of its components; "A.B" is component B
  // of A, where A is one of the root's components or a global component.
  TComponent& Referenced(const std::string& name) const;
  // Binds an event to the root's handler the value names, as the load's binding says.
  template <class E>
  void BindEvent(E& member) const;

 private:
  template <class E>
  E Named(const std::string& text, const TFormNames<E>& names) const {
    for (const auto& [name, value] : names)
      if (SameFormName(text, name)) return value;
    UnknownValue(text);
  }
  TComponent& Root() const;
  bool Deferred() const;
  std::string Where() const;  // "<resource>: line N: "

  TComponent& fComponent;
  const TFormProperty& fProperty;
  TFormLoad& fLoad;
  std::string fLabel;  // empty: the property's name
};

void ApplyFontProperty(TFont& font, const std::string& part, TPropertyUse& use);

// Setters of properties by name for targets of type T (a component class, or the plain item
// type of a collection). Setters are the class's own methods; data members serve item types.
template <class T>
class TPropertyTable {
 public:
  using TSetter = std::function<void(T&, TPropertyUse&)>;

  TPropertyTable& Custom(const std::string& name, TSetter set) {
    fSetters[name] = std::move(set);
    vcl_detail::TablesChanged();
    return *this;
  }
  template <class B>
  TPropertyTable& Int(const std::string& name, void (B::*set)(int)) {
    return Custom(name, [set](T& t, TPropertyUse& use) { (t.*set)(use.Integer()); });
  }
  template <class B>
  TPropertyTable& Bool(const std::string& name, void (B::*set)(bool)) {
    return Custom(name, [set](T& t, TPropertyUse& use) { (t.*set)(use.Boolean()); });
  }
  template <class B>
  TPropertyTable& Str(const std::string& name, void (B::*set)(const std::string&)) {
    return Custom(name, [set](T& t, TPropertyUse& use) { (t.*set)(use.String()); });
  }
  template <class B>
  TPropertyTable& Color(const std::string& name, void (B::*set)(TColor)) {
    return Custom(name, [set](T& t, TPropertyUse& use) { (t.*set)(use.Color()); });
  }
  template <class B, class E>
  TPropertyTable& Enum(const std::string& name, void (B::*set)(E), TFormNames<E> names) {
    return Custom(name, [set, names](T& t, TPropertyUse& use) { (t.*set)(use.Enum(names)); });
  }
  template <class B, class E>
  TPropertyTable& Set(const std::string& name, void (B::*set)(TSet<E>), TFormNames<E> names) {
    return Custom(name, [set, names](T& t, TPropertyUse& use) { (t.*set)(use.Set(names)); });
  }
  template <class B>
  TPropertyTable& Strings(const std::string& name, TStrings& (B::*get)()) {
    return Custom(name, [get](T& t, TPropertyUse& use) { use.AssignStrings((t.*get)()); });
  }
  // Font.Name, Font.Style ... of the font get gives.
  TPropertyTable& FontOf(const std::string& prefix, std::function<TFont&(T&)> get) {
    for (const char* part : {"Name", "Height", "Size", "Color", "Style", "Pitch", "Charset"}) {
      Custom(prefix + "." + part,
             [get, part](T& t, TPropertyUse& use) { ApplyFontProperty(get(t), part, use); });
    }
    return *this;
  }
  // A component reference, set once every component of the resource exists.
  template <class B, class R>
  TPropertyTable& Ref(const std::string& name, void (B::*set)(R*)) {
    return Custom(name, [set](T& t, TPropertyUse& use) {
      use.AfterLoad([&t, set, use, target = use.Identifier()] {
        TComponent& found = use.Referenced(target);
        R* typed = dynamic_cast<R*>(&found);
        if (!typed) {
          use.FailAt("'" + target + "' (a " + found.ClassName() + ") cannot be the " + use.Label());
        }
        (t.*set)(typed);
      });
    });
  }
  // An integer applied after the whole resource, when the lists it indexes are filled.
  template <class B>
  TPropertyTable& LateInt(const std::string& name, void (B::*set)(int)) {
    return Custom(name, [set](T& t, TPropertyUse& use) {
      int value = use.Integer();
      use.AfterLoad([&t, set, value] { (t.*set)(value); });
    });
  }
  // An event member, bound to the root's published handler of the name the value gives.
  template <class B, class E>
  TPropertyTable& Event(const std::string& name, E B::*member) {
    return Custom(name, [member](T& t, TPropertyUse& use) { use.BindEvent(t.*member); });
  }
  // A collection (Fields = <item Name = 'ID' end>): each item's properties are applied
  // through items to a value-initialised Item, which add then takes.
  template <class Item>
  TPropertyTable& Collection(const std::string& name, TPropertyTable<Item> items,
                             std::function<void(T&, const std::type_identity_t<Item>&)> add) {
    return Custom(name, [items, add](T& t, TPropertyUse& use) {
      for (std::vector<TPropertyUse>& item : use.Items()) {
        Item value{};
        for (TPropertyUse& property : item) items.Apply(value, property, use.Label() + " item");
        add(t, value);
      }
    });
  }
  // Data members of plain item types.
  template <class B>
  TPropertyTable& Int(const std::string& name, int B::*field) {
    return Custom(name, [field](T& t, TPropertyUse& use) { t.*field = use.Integer(); });
  }
  template <class B>
  TPropertyTable& Bool(const std::string& name, bool B::*field) {
    return Custom(name, [field](T& t, TPropertyUse& use) { t.*field = use.Boolean(); });
  }
  template <class B>
  TPropertyTable& Str(const std::string& name, std::string B::*field) {
    return Custom(name, [field](T& t, TPropertyUse& use) { t.*field = use.String(); });
  }
  template <class B, class E>
  TPropertyTable& Enum(const std::string& name, E B::*field, TFormNames<E> names) {
    return Custom(name, [field, names](T& t, TPropertyUse& use) { t.*field = use.Enum(names); });
  }

  // Calls visit with each name the table declares; the names live as long as the table.
  void ForEachName(const std::function<void(std::string_view)>& visit) const {
    for (const auto& entry : fSetters) visit(entry.first);
  }
  const TSetter* Find(const std::string& name) const {
    auto it = fSetters.find(name);
    return it == fSetters.end() ? nullptr : &it->second;
  }
  // Applies use to target; a name the table lacks fails as an unknown property of owner.
  void Apply(T& target, TPropertyUse& use, const std::string& owner) const {
    const TSetter* set = Find(use.Property().name);
    if (!set) use.FailAt("unknown property '" + use.Property().name + "' of " + owner);
    (*set)(target, use);
  }

 private:
  std::map<std::string, TSetter, TFormNameLess> fSetters;
};

namespace vcl_detail {

// A property's setter bound to its table: applies a use to the use's component.
using TBoundSetter = std::function<void(TPropertyUse&)>;

// A class's property table as the loader consults it.
class TClassProperties {
 public:
  explicit TClassProperties(std::string className) : fClassName(std::move(className)) {}
  virtual ~TClassProperties() = default;
  const std::string& ClassName() const { return fClassName; }
  virtual bool AppliesTo(TComponent& component) const = 0;
  virtual void ForEachName(const std::function<void(std::string_view)>& visit) const = 0;
  // The setter of the property name, empty when the table has none.
  virtual TBoundSetter Bind(const std::string& name) const = 0;

 private:
  std::string fClassName;
};

template <class C>
class TClassPropertiesOf : public TClassProperties {
 public:
  using TClassProperties::TClassProperties;
  bool AppliesTo(TComponent& component) const override {
    if constexpr (std::is_base_of_v<C, TComponent>) {
      return true;
    } else {
      return dynamic_cast<C*>(&component) != nullptr;
    }
  }
  void ForEachName(const std::function<void(std::string_view)>& visit) const override {
    table.ForEachName(visit);
  }
  TBoundSetter Bind(const std::string& name) const override {
    const auto* set = table.Find(name);
    if (!set) return {};
    // The loader binds a class's setters only for components AppliesTo accepted.
    return [set](TPropertyUse& use) {
      if constexpr (std::is_base_of_v<TComponent, C>) {
        (*set)(static_cast<C&>(use.Component()), use);
      } else {
        (*set)(dynamic_cast<C&>(use.Component()), use);
      }
    };
  }
  TPropertyTable<C> table;
};

void AddClassProperties(std::unique_ptr<TClassProperties> properties);
// Whether component is root or owned by it, directly or through owned components.
bool InTree(const TComponent& root, const TComponent* component);

}  // namespace vcl_detail

// Declares properties of class C (and of its subclasses) for form resources:
//   RegisterComponentProperties<TCustomReferenceEdit>("TCustomReferenceEdit")
//       .Str("KeyFieldName", &TCustomReferenceEdit::SetKeyFieldName)
//       .Event("OnRefToEdit", &TCustomReferenceEdit::OnRefToEdit);
// Call it from a static initialiser of the class's unit; a second call for a class name
// replaces its table. These tables come before the model's own, so a name they declare is
// theirs; a name declared by two of them that apply to one component (a class and its base)
// fails the load as ambiguous.
template <class C>
TPropertyTable<C>& RegisterComponentProperties(const std::string& className) {
  auto properties = std::make_unique<vcl_detail::TClassPropertiesOf<C>>(className);
  TPropertyTable<C>& table = properties->table;
  vcl_detail::AddClassProperties(std::move(properties));
  return table;
}

template <class E>
void TPropertyUse::BindEvent(E& member) const {
  const std::string name = Identifier();
  TComponent& root = Root();
  if (const E* handler = root.template FindHandler<E>(name)) {
    member = *handler;
    return;
  }
  if (root.HasHandler(name)) FailAt("handler '" + name + "' does not fit " + Label());
  if (!Deferred()) {
    FailAt("unknown handler '" + name + "' for " + Label() + " of " + fComponent.ClassName());
  }
  // Deferred: a stub that reports the missing handler until the root publishes it.
  const std::string where = Where();
  member = [where, name](auto&&...) -> void {
    throw EFormLoadError(where + "handler '" + name + "' was never published");
  };
  TComponent* target = &fComponent;
  E* slot = &member;
  const std::string event = Label();
  root.AddPendingHandler(name, [&root, target, slot, where, name, event](const std::any& stored) {
    if (!vcl_detail::InTree(root, target)) return;  // freed before the handler came
    const E* handler = std::any_cast<E>(&stored);
    if (!handler) throw EFormLoadError(where + "handler '" + name + "' does not fit " + event);
    *slot = *handler;
  });
}
