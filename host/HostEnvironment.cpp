// The host-wide state the editors read, installed by the host for the running application.
#include "host/HostEnvironment.h"

#include <algorithm>

namespace {
THostEnvironment& DefaultEnvironment() {
  static THostEnvironment env;
  return env;
}
THostEnvironment* gCurrent = nullptr;
}  // namespace

THostEnvironment& HostEnvironment() {
  return gCurrent ? *gCurrent : DefaultEnvironment();
}

THostEnvironment* SetHostEnvironment(THostEnvironment* env) {
  THostEnvironment* previous = gCurrent;
  gCurrent = env;
  return previous;
}

bool getKbkRefMode() {
  return HostEnvironment().KbkRefMode;
}
bool getAutoMoveFields() {
  return HostEnvironment().AutoMoveFields;
}

bool THostEnvironment::MayReadFile(const std::string& path) const {
  return UploadRoot.empty() || IsInsideFolder(path, UploadRoot);
}

bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path root = std::filesystem::canonical(folder, error);
  if (error) return false;
  const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
  if (error) return false;
  // Part by part: "/tmp/a" is not inside "/tmp/ab"; the root itself is no file inside it.
  const auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  return rootEnd == root.end() && realAt != real.end() && !realAt->empty();
}
