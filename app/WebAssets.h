// The web playground's files (app/web), compiled into the binary at build time by
// cmake/EmbedAssets.cmake so that `repform serve` works from any folder.
#pragma once

#include <cstddef>
#include <string_view>

struct TWebAsset {
  std::string_view Path;  // "/index.html", "/app.js", ...
  std::string_view Type;  // the Content-Type
  std::string_view Data;
};

// The asset served at path, or nullptr.
const TWebAsset* FindWebAsset(std::string_view path);
