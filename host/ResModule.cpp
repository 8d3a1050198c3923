// The host's resource module: the shared image list the editors' actions draw from.
#include "host/ResModule.h"

TResModule::TResModule() : TComponent(nullptr), fTreeImages(new TImageList(this)) {
  SetName("ResModule");
  fTreeImages->SetName("TreeImages");
  for (const TResImage& image : ResModuleImages())
    fTreeImages->Add(image.name, std::string(image.png));
}

TResModule& ResModule() {
  static TResModule module;
  return module;
}
