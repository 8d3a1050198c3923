// The resource module's pictures, encoded by the build: whole PNG files that a host can show.
#include "host/ResModule.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Every picture is a 16 × 16 RGBA PNG whose chunks' checksums hold and whose pixels inflate to
// 16 rows of a filter byte and 16 pixels; the names are distinct.
TEST(ResModule, PicturesAreWholePngFiles) {
  const TImageList& images = *ResModule().TreeImages();
  ASSERT_EQ(images.Count(), static_cast<int>(ResModuleImages().size()));
  std::set<std::string> names;
  for (int i = 0; i < images.Count(); ++i) {
    const std::string& png = images.ImageData(i);
    SCOPED_TRACE(images.ImageName(i));
    EXPECT_TRUE(names.insert(images.ImageName(i)).second);
    TBitmap bitmap;
    bitmap.SetData(png);
    EXPECT_EQ(bitmap.Width(), 16);
    EXPECT_EQ(bitmap.Height(), 16);
    std::string pixels;
    for (size_t at = 8; at + 12 <= png.size();) {
      const uint32_t size = BigEndian(png, at);
      ASSERT_LE(at + 12 + size, png.size());
      const std::string body = png.substr(at + 4, 4 + size);
      EXPECT_EQ(BigEndian(png, at + 8 + size),
                crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
      if (body.compare(0, 4, "IDAT") == 0) pixels += body.substr(4);
      at += 12 + size;
    }
    std::string raw(16 * (1 + 16 * 4) + 1, '\0');
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                         reinterpret_cast<const Bytef*>(pixels.data()), pixels.size()),
              Z_OK);
    EXPECT_EQ(rawSize, 16u * (1 + 16 * 4));
  }
}

}  // namespace
