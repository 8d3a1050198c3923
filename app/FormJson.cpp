#include "app/FormJson.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Controls.h"

namespace {

TJson ItemToJson(const TItemState& item) {
  TJson json = {{"text", item.text}};
  if (item.checked) json["checked"] = *item.checked;
  if (item.enabled) json["enabled"] = *item.enabled;
  if (item.selected) json["selected"] = *item.selected;
  return json;
}

// Extra facts are text; "true" and "false" read as Booleans.
TJson ExtraToJson(const std::string& value) {
  if (value == "true") return true;
  if (value == "false") return false;
  return value;
}

void AddState(const TComponentState& state, TJson& json) {
  if (state.caption) json["caption"] = *state.caption;
  if (state.text) json["text"] = *state.text;
  if (state.checked) json["checked"] = *state.checked;
  if (state.readOnly) json["readOnly"] = *state.readOnly;
  if (state.items) {
    TJson items = TJson::array();
    for (const TItemState& item : *state.items) items.push_back(ItemToJson(item));
    json["items"] = items;
  }
  if (state.itemIndex) json["itemIndex"] = *state.itemIndex;
  if (state.hint) json["hint"] = *state.hint;
  for (const auto& [name, value] : state.extra) json[name] = ExtraToJson(value);
}

TComponent* FindDepthFirst(TComponent& root, const std::string& name) {
  if (TComponent* found = root.FindComponent(name)) return found;
  for (int i = 0; i < root.ComponentCount(); ++i)
    if (TComponent* found = FindDepthFirst(*root.Components(i), name)) return found;
  return nullptr;
}

}  // namespace

TJson DescribeComponent(const TComponent& component) {
  TJson json = {{"name", component.Name()}, {"class", component.ClassName()}};
  if (const auto* control = dynamic_cast<const TControl*>(&component)) {
    json["left"] = control->Left();
    json["top"] = control->Top();
    json["width"] = control->Width();
    json["height"] = control->Height();
    json["visible"] = control->Visible();
    json["enabled"] = control->Enabled();
    json["parent"] = control->Parent() ? TJson(control->Parent()->Name()) : TJson(nullptr);
  }
  TComponentState state;
  component.DescribeState(state);
  AddState(state, json);
  TJson children = TJson::array();
  for (int i = 0; i < component.ComponentCount(); ++i)
    children.push_back(DescribeComponent(*component.Components(i)));
  json["children"] = children;
  return json;
}

TJson VariantToJson(const Variant& value) {
  switch (value.Type()) {
    case TVarType::Unassigned:
      return {{"unassigned", true}};
    case TVarType::Null:
      return nullptr;
    case TVarType::Integer:
      return value.AsInteger();
    case TVarType::Boolean:
      return value.AsBoolean();
    case TVarType::Array: {
      TJson array = TJson::array();
      for (const Variant& element : value.Elements()) array.push_back(VariantToJson(element));
      return array;
    }
    default:
      return value.AsString();
  }
}

Variant JsonToVariant(const TJson& json) {
  if (json.is_null()) return Variant::Null();
  if (json.is_string()) return Variant(json.get<std::string>());
  if (json.is_boolean()) return Variant(json.get<bool>());
  if (json.is_number_integer()) return Variant(json.get<int64_t>());
  if (json.is_array()) {
    std::vector<Variant> elements;
    for (const TJson& element : json) elements.push_back(JsonToVariant(element));
    return Variant::Array(std::move(elements));
  }
  if (json.is_object() && json.size() == 1 && json.contains("unassigned") &&
      json["unassigned"] == true)
    return Variant();
  throw Exception("a value must be a string, an integer, true, false, null or an array, not " +
                  json.dump());
}

std::string JsonText(const TJson& json, int indent) {
  return json.dump(indent, ' ', false, TJson::error_handler_t::replace);
}

TComponent* FindComponentByName(TComponent& root, const std::string& name) {
  if (name.empty()) return nullptr;
  if (name == root.Name()) return &root;
  TComponent* current = &root;
  size_t start = 0;
  while (current) {
    const size_t dot = name.find('.', start);
    const std::string part = name.substr(start, dot == std::string::npos ? dot : dot - start);
    current = start == 0 ? FindDepthFirst(*current, part) : current->FindComponent(part);
    if (dot == std::string::npos) return current;
    start = dot + 1;
  }
  return nullptr;
}
