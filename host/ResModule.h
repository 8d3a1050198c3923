// The host's resource module: the shared image list TreeImages, from which the editors' action
// lists take their pictures, and the glyph of the font button. Every picture is a PNG file's
// bytes (16 × 16, RGBA) drawn here from small pixel maps, so hosts can show them as they are.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class TResModule : public TComponent {
 public:
  TResModule();
  std::string ClassName() const override { return "TResModule"; }

  TImageList* TreeImages() const { return fTreeImages; }
  // The font button's two-image glyph (normal and disabled side by side, 32 × 16).
  const std::string& FontGlyph() const { return fFontGlyph; }

 private:
  TImageList* fTreeImages;  // owned by the module
  std::string fFontGlyph;
};

// The module of the running host; it lives for the whole program.
TResModule& ResModule();

// A pixel map as PNG bytes: rows of equal length, one character per pixel, each mapped through
// the built-in palette ('.' transparent). Raises EInvalidOperation for ragged rows or a
// character outside the palette.
std::string PixelMapToPng(const std::vector<std::string>& rows);
