// Base64 and zlib packing of file contents for report tasks, and the unpacking.
#include "platform/rtl/CompressionUtils.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

// Converts bytes to Base64 text and zlib streams, and back. Packing works either on a whole
// buffer, which is deflated and then encoded, or on a reader, whose blocks are encoded into lines,
// deflated and encoded again straight into the result. Unpacking decodes the text first and then
// inflates it chunk by chunk under a size limit. The length functions work by arithmetic alone, so
// a source can be measured against the limit before it is read. Format errors and zlib failures
// leave through Fail as ECompressionError.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The three markers lie just above 63, the largest digit value, so one table byte tells digits
// from padding, blanks and bad characters.
constexpr int kPad = 64;
constexpr int kSkip = 65;
constexpr int kBad = 66;

// The value of each byte in Base64 text: 0..63, the padding, a skipped blank or a bad byte.
const std::array<uint8_t, 256>& DecodeTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    // Everything starts as bad, so only the characters entered below are accepted.
    t.fill(kBad);
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
    t['='] = kPad;
    for (char c : {'\r', '\n', ' ', '\t'}) t[static_cast<uint8_t>(c)] = kSkip;
    return t;
  }();
  return table;
}

[[noreturn]] void Fail(const std::string& what) {
  throw ECompressionError(what);
}

std::string Position(size_t offset) {
  return "at offset " + std::to_string(offset);
}

}  // namespace

std::string Base64Encode(std::string_view bytes, int lineLength) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  // The cast through uint8_t matters where char is signed: a byte above 127 would otherwise spread
  // its sign bits over the whole group.
  auto at = [&bytes](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    // Three bytes make a 24-bit group that is cut into four 6-bit digits, with missing bytes left
    // zero. The single byte "M" (0x4D) gives the digits 19 and 16 and so "TQ==".
    uint32_t group = at(i) << 16;
    if (left > 1) group |= at(i + 1) << 8;
    if (left > 2) group |= at(i + 2);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out += left > 2 ? kAlphabet[group & 63] : '=';
  }
  if (lineLength <= 0 || out.size() <= static_cast<size_t>(lineLength)) return out;
  std::string lines;
  lines.reserve(out.size() + out.size() / lineLength * 2);
  for (size_t i = 0; i < out.size(); i += lineLength) {
    if (i > 0) lines += "\r\n";
    lines.append(out, i, lineLength);
  }
  return lines;
}

TBytes Base64Decode(std::string_view text) {
  const auto& table = DecodeTable();
  TBytes out;
  out.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int count = 0;    // characters of the current group, padding included
  int padding = 0;  // "=" seen in the current group
  size_t groupStart = 0;
  bool ended = false;  // a padded group closed the data
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t value = table[static_cast<uint8_t>(text[i])];
    if (value == kSkip) continue;
    if (value == kBad) Fail("Base64: invalid character " + Position(i));
    if (ended) Fail("Base64: data after the padding " + Position(i));
    if (count == 0) groupStart = i;
    if (value == kPad) {
      // Two digits are the least that carry a byte, so padding can only be the third or fourth
      // character of a group.
      if (count < 2) Fail("Base64: misplaced padding " + Position(i));
      ++padding;
    } else {
      if (padding > 0) Fail("Base64: data after the padding " + Position(i));
      // The first character fills bits 18 to 23, the fourth bits 0 to 5.
      group |= static_cast<uint32_t>(value) << (18 - 6 * count);
    }
    if (++count < 4) continue;
    out.push_back(static_cast<uint8_t>(group >> 16));
    // Each "=" means one byte less: "TQ==" yields one byte, "TWE=" two.
    if (padding < 2) out.push_back(static_cast<uint8_t>(group >> 8));
    if (padding < 1) out.push_back(static_cast<uint8_t>(group));
    ended = padding > 0;
    group = 0;
    count = 0;
    padding = 0;
  }
  // The error names the start of the unfinished group, not the end of the text: "TWFuTQ" fails at
  // offset 4.
  if (count != 0) Fail("Base64: incomplete group of characters " + Position(groupStart));
  return out;
}

size_t Base64EncodedLength(size_t bytes, int lineLength) {
  const size_t chars = (bytes + 2) / 3 * 4;
  if (lineLength <= 0 || chars <= static_cast<size_t>(lineLength)) return chars;
  // Rounds up to count a shorter last line. 100 bytes at 76 characters make 136 characters in 2
  // lines, hence 138 with the one CR LF between them.
  const size_t lines = (chars + lineLength - 1) / lineLength;
  return chars + 2 * (lines - 1);
}

size_t MaxBytesForBase64Lines(int lineLength) {
  size_t low = 0;                  // fits
  size_t high = kMaxUnzippedSize;  // does not fit: Base64 is longer than its bytes
  // Bisection works because the encoded length never falls as the byte count grows. It ends when
  // low and high are neighbours, which makes low the largest size that fits.
  while (high - low > 1) {
    const size_t middle = low + (high - low) / 2;
    (Base64EncodedLength(middle, lineLength) <= kMaxUnzippedSize ? low : high) = middle;
  }
  return low;
}

std::string Base64EncodeAndZipBytes(const TBytes& bytes) {
  // compressBound gives the worst case for this input, so a single compress2 call has room enough.
  // size goes in as the room available and comes back as the length written.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string zipped(size, '\0');
  const int rc = compress2(reinterpret_cast<Bytef*>(zipped.data()), &size, bytes.data(),
                           static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) Fail("zlib: compression failed (" + std::to_string(rc) + ")");
  zipped.resize(size);
  return Base64Encode(zipped);
}

namespace {

// Deflates text handed over piece by piece and writes the compressed bytes as Base64 into out,
// three bytes at a time, the rest kept for the next piece or Finish.
class TZippedBase64Writer {
 public:
  explicit TZippedBase64Writer(std::string& out) : fOut(out) {
    if (deflateInit(&fStream, Z_DEFAULT_COMPRESSION) != Z_OK)
      Fail("zlib: cannot start compression");
  }
  ~TZippedBase64Writer() { deflateEnd(&fStream); }
  // The zlib state belongs to this one stream; a copy would end it a second time.
  TZippedBase64Writer(const TZippedBase64Writer&) = delete;
  TZippedBase64Writer& operator=(const TZippedBase64Writer&) = delete;

  void Write(std::string_view text) { Deflate(text, Z_NO_FLUSH); }
  void Finish() {
    Deflate({}, Z_FINISH);
    // Fewer than three bytes are left here, so this is the only place where padding can arise.
    fOut += Base64Encode(fPending);
  }

 private:
  void Deflate(std::string_view text, int flush) {
    fStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    fStream.avail_in = static_cast<uInt>(text.size());
    int rc = Z_OK;
    // A chunk filled to the end may mean that zlib holds more output, so the loop goes round
    // again. When finishing, it runs until zlib reports the end of the stream.
    do {
      fStream.next_out = reinterpret_cast<Bytef*>(fChunk.data());
      fStream.avail_out = static_cast<uInt>(fChunk.size());
      rc = deflate(&fStream, flush);
      // Z_BUF_ERROR is let through: it only says that a call had nothing to do, as after an output
      // that filled the last chunk exactly.
      if (rc == Z_STREAM_ERROR) Fail("zlib: compression failed (" + std::to_string(rc) + ")");
      fPending.append(fChunk.data(), fChunk.size() - fStream.avail_out);
      // Only whole triples are encoded, since padding in the middle would end the Base64 text
      // early. Of 65536 pending bytes 65535 are written and one waits.
      const size_t whole = fPending.size() / 3 * 3;
      fOut += Base64Encode(std::string_view(fPending).substr(0, whole));
      fPending.erase(0, whole);
    } while (fStream.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  }

  std::string& fOut;
  z_stream fStream{};
  std::array<char, 65536> fChunk{};
  std::string fPending;  // compressed bytes not yet written: fewer than three between calls
};

}  // namespace

// The source is read in blocks of whole lines, so that the lines of each block are those of the
// whole text and only a line break goes between blocks.
std::string Base64LinesZipped(const TByteReader& read, int lineLength, std::uint64_t sizeHint) {
  // At 76 characters a line takes 57 bytes and a block 1149 lines, 65493 bytes. Without line
  // breaks the unit is 3 bytes, so no padding falls between blocks.
  const size_t lineBytes = lineLength > 0 ? static_cast<size_t>(lineLength) / 4 * 3 : 3;
  const size_t blockBytes = std::max<size_t>(1, 65536 / lineBytes) * lineBytes;
  // Four characters for three bytes, plus three percent and a little more for line breaks. It only
  // steers the reservation, so a hint of 0 costs reallocations and nothing else.
  const uLong linesSize = static_cast<uLong>(sizeHint / 3 * 4 * 103 / 100 + 64);
  std::string out;
  out.reserve(static_cast<size_t>(compressBound(linesSize)) / 3 * 4 + 8);
  TZippedBase64Writer writer(out);
  std::string block(blockBytes, '\0');
  for (bool first = true;; first = false) {
    size_t filled = 0;
    // The reader may hand out less than asked, so it is called until the block is full or it
    // returns 0. A short block in the middle would shift the later line breaks.
    for (size_t got = 1; filled < blockBytes && got > 0; filled += got)
      got = read(block.data() + filled, blockBytes - filled);
    // Reached when the source is empty or ends exactly on a block boundary; leaving before the
    // break is written keeps a CR LF off the end.
    if (filled == 0) break;
    if (!first && lineLength > 0) writer.Write("\r\n");
    writer.Write(Base64Encode(std::string_view(block).substr(0, filled), lineLength));
    if (filled < blockBytes) break;
  }
  writer.Finish();
  return out;
}

TBytes Base64DecodeAndUnzipBytes(std::string_view text, size_t maxSize) {
  TBytes zipped = Base64Decode(text);
  // Empty or blank text decodes without an error, so it has to be caught here.
  if (zipped.empty()) Fail("zlib: no compressed data");
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) Fail("zlib: cannot start decompression");
  stream.next_in = zipped.data();
  stream.avail_in = static_cast<uInt>(zipped.size());
  TBytes out;
  std::array<uint8_t, 16384> chunk{};
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    rc = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = chunk.size() - stream.avail_out;
    if (rc != Z_OK && rc != Z_STREAM_END) {
      const std::string reason = rc == Z_BUF_ERROR ? "the data ends inside the stream"
                                 : stream.msg      ? stream.msg
                                                   : "error " + std::to_string(rc);
      inflateEnd(&stream);
      Fail("zlib: " + reason + " (input offset " + std::to_string(stream.total_in) + ")");
    }
    // Checked before the chunk is appended, so out never grows past maxSize and at most one chunk
    // is inflated in vain.
    if (out.size() + produced > maxSize) {
      inflateEnd(&stream);
      Fail("zlib: the data inflates to more than " + std::to_string(maxSize) + " bytes");
    }
    out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
  }
  const size_t used = stream.total_in;
  inflateEnd(&stream);
  if (used != zipped.size())
    Fail("zlib: " + std::to_string(zipped.size() - used) + " bytes after the compressed data");
  return out;
}
