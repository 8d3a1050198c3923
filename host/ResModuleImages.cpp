// The resource module's pictures, drawn here as pixel maps and written as PNG files (16 × 16,
// RGBA) into a C++ source of the host library: the build runs this program, so that the module
// holds its pictures ready instead of encoding them at every start.
//   ResModuleImages OUT.cpp
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/GeneratedSource.h"

namespace {

using TPixelMap = std::vector<std::string>;

struct TRgba {
  uint8_t r, g, b, a;
};

const std::map<char, TRgba>& Palette() {
  static const std::map<char, TRgba> palette = {
      {'.', {0, 0, 0, 0}},         {'k', {0, 0, 0, 255}},       {'w', {255, 255, 255, 255}},
      {'g', {192, 192, 192, 255}}, {'d', {128, 128, 128, 255}}, {'y', {255, 224, 96, 255}},
      {'Y', {192, 144, 32, 255}},  {'r', {224, 32, 32, 255}},   {'R', {128, 0, 0, 255}},
      {'b', {64, 128, 224, 255}},  {'B', {0, 32, 128, 255}},    {'G', {32, 160, 64, 255}},
      {'o', {200, 120, 48, 255}},  {'p', {240, 160, 176, 255}},
  };
  return palette;
}

// --- the pictures ---

const TPixelMap kFolder = {
    "................", "................", "..kkkkk.........", ".kyyyyyk........",
    "kyyyyyyykkkkkkk.", "kyyyyyyyyyyyyyyk", "kyyyyyyyyyyyyyYk", "kyyyyyyyyyyyyyYk",
    "kyyyyyyyyyyyyyYk", "kyyyyyyyyyyyyyYk", "kyyyyyyyyyyyyyYk", "kyyyyyyyyyyyyyYk",
    "kYYYYYYYYYYYYYYk", "kkkkkkkkkkkkkkkk", "................", "................"};
const TPixelMap kFolderOpen = {
    "................", "................", "..kkkkk.........", ".kyyyyyk........",
    "kyyyyyyykkkkkk..", "kyyyyyyyyyyyyyk.", "kyyykkkkkkkkkkkk", "kyykyyyyyyyyyyyk",
    "kyykyyyyyyyyyyk.", "kykyyyyyyyyyyyk.", "kykyyyyyyyyyyk..", "kkyyyyyyyyyyyk..",
    "kkyyyyyyyyyyk...", "kkkkkkkkkkkkk...", "................", "................"};
const TPixelMap kDocument = {
    "..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwwwwwwwkwk...", "..kwwwwwwwkkkk..",
    "..kwwwwwwwwwwk..", "..kwddddddddwk..", "..kwwwwwwwwwwk..", "..kwddddddddwk..",
    "..kwwwwwwwwwwk..", "..kwddddddddwk..", "..kwwwwwwwwwwk..", "..kwddddddwwwk..",
    "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................"};
const TPixelMap kTable = {
    "................", "................", "kkkkkkkkkkkkkkkk", "kBBBBBBBBBBBBBBk",
    "kkkkkkkkkkkkkkkk", "kwwwwkwwwwkwwwwk", "kkkkkkkkkkkkkkkk", "kwwwwkwwwwkwwwwk",
    "kkkkkkkkkkkkkkkk", "kwwwwkwwwwkwwwwk", "kkkkkkkkkkkkkkkk", "kwwwwkwwwwkwwwwk",
    "kkkkkkkkkkkkkkkk", "................", "................", "................"};
const TPixelMap kCheck = {
    "................", "................", "................", "............GG..",
    "...........GGG..", "..........GGG...", ".........GGG....", "..GG....GGG.....",
    "..GGG..GGG......", "...GGGGGG.......", "....GGGG........", ".....GG.........",
    "................", "................", "................", "................"};
const TPixelMap kCross = {
    "................", "................", "...rr......rr...", "...rrr....rrr...",
    "....rrr..rrr....", ".....rrrrrr.....", "......rrrr......", "......rrrr......",
    ".....rrrrrr.....", "....rrr..rrr....", "...rrr....rrr...", "...rr......rr...",
    "................", "................", "................", "................"};
const TPixelMap kEraser = {
    "................", "................", "..........kkk...", ".........kpppk..",
    "........kpppppk.", ".......kpppppk..", "......kpppppk...", ".....kwkpppk....",
    "....kwwwkpk.....", "...kwwwwwk......", "...kwwwwk.......", "....kwwk........",
    ".....kk.........", "..rrrrrrrrrrr...", "................", "................"};
const TPixelMap kPlus = {
    "................", "................", "......kkkk......", "......kGGk......",
    "......kGGk......", "......kGGk......", "..kkkkkGGkkkkk..", "..kGGGGGGGGGGk..",
    "..kGGGGGGGGGGk..", "..kkkkkGGkkkkk..", "......kGGk......", "......kGGk......",
    "......kGGk......", "......kkkk......", "................", "................"};
const TPixelMap kMinus = {
    "................", "................", "................", "................",
    "................", "................", "..kkkkkkkkkkkk..", "..krrrrrrrrrrk..",
    "..krrrrrrrrrrk..", "..kkkkkkkkkkkk..", "................", "................",
    "................", "................", "................", "................"};
const TPixelMap kArrowUp = {
    "................", "................", ".......kk.......", "......kbbk......",
    ".....kbbbbk.....", "....kbbbbbbk....", "...kbbbbbbbbk...", "..kkkkbbbbkkkk..",
    ".....kbbbbk.....", ".....kbbbbk.....", ".....kbbbbk.....", ".....kbbbbk.....",
    ".....kkkkkk.....", "................", "................", "................"};
const TPixelMap kArrowDown = {
    "................", "................", "................", ".....kkkkkk.....",
    ".....kbbbbk.....", ".....kbbbbk.....", ".....kbbbbk.....", ".....kbbbbk.....",
    "..kkkkbbbbkkkk..", "...kbbbbbbbbk...", "....kbbbbbbk....", ".....kbbbbk.....",
    "......kbbk......", ".......kk.......", "................", "................"};
const TPixelMap kPencil = {
    "................", "...........kk...", "..........krrk..", ".........kyrrRk.",
    "........kyyyRk..", ".......kyyyYk...", "......kyyyYk....", ".....kyyyYk.....",
    "....kyyyYk......", "...kwyyYk.......", "...kwwYk........", "..kwwwk.........",
    "..kkkk..........", "..kk............", "................", "................"};
const TPixelMap kUndo = {
    "................", "................", "....k...........", "...kbk..........",
    "..kbbkkkkkkk....", ".kbbbbbbbbbbk...", "..kbbkkkkkbbbk..", "...kbk....kbbk..",
    "....k......kbbk.", "...........kbbk.", "...........kbbk.", "..........kbbk..",
    "......kkkkkbbk..", "......kbbbbbk...", "......kkkkkk....", "................"};
const TPixelMap kLens = {
    "................", "....kkkk........", "...kwwwwk.......", "..kwbwwwwk......",
    "..kwbwwwwk......", "..kwwwwwwk......", "..kwwwwwwk......", "...kwwwwk.......",
    "....kkkkok......", "........ook.....", ".........ook....", "..........ook...",
    "...........ook..", "............kk..", "................", "................"};
const TPixelMap kDisk = {
    "................", ".kkkkkkkkkkkkkk.", ".kBkwwwwwwwwkBk.", ".kBkwwwwwwwwkBk.",
    ".kBkwwwwwwwwkBk.", ".kBkwwwwwwwwkBk.", ".kBBkkkkkkkkBBk.", ".kBBBBBBBBBBBBk.",
    ".kBBkkkkkkkkBBk.", ".kBBkggkddddkBk.", ".kBBkggkddddkBk.", ".kBBkggkddddkBk.",
    ".kkkkkkkkkkkkkk.", "................", "................", "................"};
// The shared list, in index order; the action lists use 7 (add), 8 (delete), 18 (clear),
// 19 (copy), 20 (open), 22 (edit) and 25 (default name).
struct TEntry {
  const char* name;
  const TPixelMap* map;
};
const TEntry kTreeImages[] = {
    {"folder", &kFolder},
    {"folder_open", &kFolderOpen},
    {"document", &kDocument},
    {"table", &kTable},
    {"reference", &kTable},
    {"checked", &kCheck},
    {"excluded", &kCross},
    {"add", &kPlus},
    {"delete", &kMinus},
    {"move_up", &kArrowUp},
    {"move_down", &kArrowDown},
    {"find", &kLens},
    {"filter", &kLens},
    {"save", &kDisk},
    {"print", &kDocument},
    {"properties", &kTable},
    {"ok", &kCheck},
    {"cancel", &kCross},
    {"clear", &kEraser},
    {"copy", &kDocument},
    {"open", &kFolderOpen},
    {"refresh", &kUndo},
    {"edit", &kPencil},
    {"new_folder", &kFolder},
    {"insert", &kPlus},
    {"default_name", &kUndo},
};

void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// One PNG chunk: length, type, data, CRC of type and data.
void AppendChunk(std::string& out, const char* type, const std::string& data) {
  AppendBigEndian(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  AppendBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                   static_cast<uInt>(body.size()))));
}

// A pixel map as PNG bytes: rows of equal length, one character per pixel, each mapped through
// the palette ('.' transparent).
std::string PixelMapToPng(const std::vector<std::string>& rows) {
  const size_t width = rows.empty() ? 0 : rows[0].size();
  if (width == 0) throw std::invalid_argument("pixel map: no pixels");
  std::string raw;  // each row: filter type 0, then RGBA pixels
  for (size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].size() != width)
      throw std::invalid_argument("pixel map: row " + std::to_string(y) + " is not " +
                                  std::to_string(width) + " pixels wide");
    raw += '\0';
    for (char c : rows[y]) {
      auto it = Palette().find(c);
      if (it == Palette().end())
        throw std::invalid_argument("pixel map: row " + std::to_string(y) + ": no colour '" +
                                    std::string(1, c) + "'");
      raw += {static_cast<char>(it->second.r), static_cast<char>(it->second.g),
              static_cast<char>(it->second.b), static_cast<char>(it->second.a)};
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string zipped(size, '\0');
  compress2(reinterpret_cast<Bytef*>(zipped.data()), &size,
            reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
  zipped.resize(size);

  std::string header;
  AppendBigEndian(header, static_cast<uint32_t>(width));
  AppendBigEndian(header, static_cast<uint32_t>(rows.size()));
  header += {8, 6, 0, 0, 0};  // 8 bits per channel, RGBA, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", zipped);
  AppendChunk(png, "IEND", "");
  return png;
}

std::string Source() {
  std::string out =
      "// Generated from host/ResModuleImages.cpp; do not edit.\n"
      "#include \"host/ResModule.h\"\n\n"
      "namespace {\n"
      "const TResImage kImages[] = {\n";
  for (const TEntry& entry : kTreeImages) {
    const std::string png = PixelMapToPng(*entry.map);
    out += "    {\"" + std::string(entry.name) + "\", {" + CppStringLiteral(png) + ", " +
           std::to_string(png.size()) + "}},\n";
  }
  return out +
         "};\n"
         "}  // namespace\n\n"
         "std::span<const TResImage> ResModuleImages() {\n"
         "  return kImages;\n"
         "}\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ResModuleImages OUT.cpp\n");
    return 2;
  }
  try {
    const std::string source = Source();
    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ResModuleImages: %s\n", e.what());
    return 1;
  }
  return 0;
}
