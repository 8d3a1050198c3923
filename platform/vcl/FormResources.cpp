// The table of compiled-in form resources. The map is a function-local static, so the
// registrations that run from other translation units' static initialisers find it built.
#include "platform/vcl/FormResources.h"

#include <map>

#include "platform/rtl/Exceptions.h"

namespace {

struct TFormResource {
  const char* text;
  std::string_view tree;
};

std::map<std::string, TFormResource>& Registry() {
  static std::map<std::string, TFormResource> registry;
  return registry;
}

}  // namespace

void RegisterFormResource(const std::string& name, const char* text, std::string_view tree) {
  if (text == nullptr) throw Exception("form resource '" + name + "': no text to register");
  Registry()[name] = {text, tree};
}

const char* FindFormResource(const std::string& name) {
  const auto& registry = Registry();
  const auto found = registry.find(name);
  return found == registry.end() ? nullptr : found->second.text;
}

std::string_view FindFormTree(const std::string& name) {
  const auto& registry = Registry();
  const auto found = registry.find(name);
  return found == registry.end() ? std::string_view() : found->second.tree;
}

std::vector<std::string> FormResourceNames() {
  std::vector<std::string> names;
  for (const auto& [name, resource] : Registry()) names.push_back(name);
  return names;
}
