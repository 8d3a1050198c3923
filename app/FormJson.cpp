// JSON views of the host's objects (component trees, editors, tasks) for the CLI and sessions.
#include "app/FormJson.h"

#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Controls.h"

namespace {

// A fact that is not set gets no key, so "checked": false means an unchecked item, while a missing
// "checked" means that the item reports no check state.
TJson ItemToJson(const TItemState& item) {
  TJson json = {{"text", item.text}};
  if (item.checked) json["checked"] = *item.checked;
  if (item.enabled) json["enabled"] = *item.enabled;
  if (item.selected) json["selected"] = *item.selected;
  return json;
}

// Extra facts are text; "true" and "false" read as Booleans.
TJson ExtraToJson(const std::string& value) {
  // Just these exact spellings become Booleans; "True" stays a string.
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
  // Extras come last and are assigned by name, so an extra called "text" would replace the text
  // set above.
  for (const auto& [name, value] : state.extra) json[name] = ExtraToJson(value);
}

// Asks root for the name before descending, so a component that root finds itself wins over a
// namesake deeper inside an earlier child.
TComponent* FindDepthFirst(TComponent& root, const std::string& name) {
  if (TComponent* found = root.FindComponent(name)) return found;
  for (int i = 0; i < root.ComponentCount(); ++i)
    if (TComponent* found = FindDepthFirst(*root.Components(i), name)) return found;
  return nullptr;
}

// Counted in bytes, not in characters.
constexpr size_t kExcerptLength = 80;

// Shared by the parser's bound and CheckJsonDepth, so both report the limit in the same words.
[[noreturn]] void FailDepth() {
  throw Exception("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
}

}  // namespace

// Nesting follows ownership, while "parent" names the control that visually contains this one; a
// button owned by the form but placed on a panel is listed below the form with the panel as its
// parent.
TJson DescribeComponent(const TComponent& component) {
  TJson json = {{"name", component.Name()}, {"class", component.ClassName()}};
  if (const auto* control = dynamic_cast<const TControl*>(&component)) {
    json["left"] = control->Left();
    json["top"] = control->Top();
    json["width"] = control->Width();
    json["height"] = control->Height();
    json["visible"] = control->Visible();
    json["enabled"] = control->Enabled();
    // Both branches are wrapped in TJson because the conditional operator needs one common type; a
    // control without a parent shows null.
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
      // JSON null already stands for the Null variant, so unassigned needs a mark of its own to
      // survive the way back.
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
    // Types without a case above are written as text, so JsonToVariant gives them back as strings.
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
    // Recurses once per nested array, so deep input should first have passed ParseJsonText or
    // CheckJsonDepth.
    for (const TJson& element : json) elements.push_back(JsonToVariant(element));
    return Variant::Array(std::move(elements));
  }
  // The object must hold this one key with the value true; {"unassigned": false} falls through to
  // the error.
  if (json.is_object() && json.size() == 1 && json.contains("unassigned") &&
      json["unassigned"] == true)
    return Variant();
  throw Exception("a value must be a string, an integer, true, false, null or an array, not " +
                  JsonExcerpt(json));
}

std::string JsonText(const TJson& json, int indent) {
  return json.dump(indent, ' ', false, TJson::error_handler_t::replace);
}

TJson ParseJsonText(const std::string& text) {
  // Tested before the text is scanned or parsed; the shift turns bytes into MiB, 16777216 >> 20
  // being 16.
  if (text.size() > kMaxJsonText)
    throw Exception("longer than " + std::to_string(kMaxJsonText >> 20) + " MiB");
  // The parser takes a NUL for the end of its input and would ignore what follows it.
  if (const size_t nul = text.find('\0'); nul != std::string::npos)
    throw Exception("not JSON at byte " + std::to_string(nul + 1) + ": a NUL character");
  // The callback hears every container as it opens, at the depth of the containers around it.
  const TJson::parser_callback_t bound = [](int depth, TJson::parse_event_t event, TJson&) {
    const bool opens =
        event == TJson::parse_event_t::object_start || event == TJson::parse_event_t::array_start;
    // The outermost container opens at depth 0, so the 64th nested one has depth 63 and passes,
    // and the 65th has depth 64 and fails. The exception is no parse_error, so it passes the
    // handler below unchanged.
    if (opens && depth >= kMaxJsonDepth) FailDepth();
    return true;
  };
  try {
    return TJson::parse(text, bound);
  } catch (const TJson::parse_error& e) {
    throw Exception("not JSON at byte " + std::to_string(e.byte));
  }
}

void CheckJsonDepth(const TJson& json) {
  // Depth counts from 1 here and from 0 in the parser's callback, which is why this test uses >
  // and that one >=; both allow 64 levels.
  std::vector<std::pair<const TJson*, int>> pending{{&json, 1}};
  while (!pending.empty()) {
    const auto [value, depth] = pending.back();
    pending.pop_back();
    if (!value->is_structured()) continue;
    if (depth > kMaxJsonDepth) FailDepth();
    for (const TJson& child : *value) pending.emplace_back(&child, depth + 1);
  }
}

std::string JsonExcerpt(const TJson& json) {
  std::string text = JsonText(json);
  if (text.size() <= kExcerptLength) return text;
  // Cut at a character's first byte, so that the excerpt stays UTF-8.
  size_t cut = kExcerptLength;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // If a two-byte character fills bytes 79 and 80, the cut at 80 falls on its second byte and
  // moves back to 79, dropping the character whole.
  return text.substr(0, cut) + "...";
}

TComponent* FindComponentByName(TComponent& root, const std::string& name) {
  if (name.empty()) return nullptr;
  // Root matches just when its name is the whole argument; the first part of a dotted path is
  // looked for below root.
  if (name == root.Name()) return &root;
  TComponent* current = &root;
  size_t start = 0;
  // For "A.B" the first round finds A below root and the second finds B below that A. The first
  // match of a part is final: if that A has no B, the result is nullptr even if another A has one.
  while (current) {
    const size_t dot = name.find('.', start);
    // For the last part dot is npos, which substr takes as "up to the end".
    const std::string part = name.substr(start, dot == std::string::npos ? dot : dot - start);
    current = FindDepthFirst(*current, part);
    if (dot == std::string::npos) return current;
    start = dot + 1;
  }
  return nullptr;
}
