// The host's resource module: the shared image list TreeImages, from which the editors' action
// lists take their pictures. Every picture is a PNG file's bytes (16 × 16, RGBA), so hosts can
// show them as they are.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/vcl/Controls.h"
#include "platform/vcl/FormLoader.h"

class TResModule : public TComponent {
 public:
  TResModule();
  std::string ClassName() const override { return "TResModule"; }

  TImageList* TreeImages() const { return fTreeImages; }

 private:
  TImageList* fTreeImages;  // owned by the module
};

// The module of the running host; it lives for the whole program.
TResModule& ResModule();

// Form resources name the module's components as ResModule.TreeImages. Every unit that
// includes this header registers the module with the loader, so the units whose resources
// name it bring the registration into any program they are linked into.
inline const bool kResModuleRegistered = [] {
  RegisterGlobalComponent("ResModule", [] { return &ResModule(); });
  return true;
}();

// A picture of the module: its name in the list and its PNG file's bytes.
struct TResImage {
  const char* name;
  std::string_view png;
};
// The module's pictures in index order, written by the build (host/ResModuleImages.cpp).
std::span<const TResImage> ResModuleImages();
