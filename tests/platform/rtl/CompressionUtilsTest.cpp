/*
 * Checks the Base64 and zlib packing against known texts, round trips and the message fragments
 * expected for refused input. Damaged streams are made by compressing with zlib directly, altering
 * the bytes and wrapping them in Base64, so that the fault lies in the stream and not in the
 * encoding. The one-shot functions then serve as the reference for the streamed packing and for
 * the length arithmetic. Random data comes from fixed seeds, so a failure can be repeated.
 */
#include "platform/rtl/CompressionUtils.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <initializer_list>
#include <random>

namespace {

TBytes Bytes(const std::string& text) {
  return TBytes(text.begin(), text.end());
}

TBytes Deflate(const TBytes& bytes) {
  // compressBound gives the worst-case size. compress2 takes it as the room available and
  // overwrites it with the length really used, hence the resize afterwards.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  TBytes out(size);
  compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 6);
  out.resize(size);
  return out;
}

std::string Text(const TBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  // The rows cover two, one and no padding characters. The last one needs its explicit length of 3
  // to keep the NUL byte, and its text "//4A" uses the "/" of the standard alphabet.
  for (const Case& c : std::initializer_list<Case>{{"", ""},
                                                   {"f", "Zg=="},
                                                   {"fo", "Zm8="},
                                                   {"foo", "Zm9v"},
                                                   {"foob", "Zm9vYg=="},
                                                   {"fooba", "Zm9vYmE="},
                                                   {"foobar", "Zm9vYmFy"},
                                                   {std::string("\xff\xfe\0", 3), "//4A"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Base64Encode(c.bytes), c.text);
    EXPECT_EQ(Text(Base64Decode(c.text)), c.bytes);
  }
}

TEST(Base64, BreaksLinesWithCrLfAndDecodesThemBack) {
  const std::string bytes(120, 'x');  // 160 characters: lines of 76, 76 and 8
  const std::string text = Base64Encode(bytes, 76);
  ASSERT_EQ(text.size(), 160u + 4u);
  EXPECT_EQ(text.substr(76, 2), "\r\n");
  // The second break follows 76 characters, a two-byte break and 76 more: 76 + 2 + 76 = 154. The
  // last 8 characters start at 156 and have no break after them.
  EXPECT_EQ(text.substr(154, 2), "\r\n");
  EXPECT_EQ(text.find("\r\n", 156), std::string::npos);
  EXPECT_EQ(Base64Encode(std::string(57, 'x'), 76).size(), 76u);  // exactly one line, no break
  EXPECT_EQ(Text(Base64Decode(text)), bytes);
  // Spaces and tabs are skipped as well as line breaks, even between groups and at either end.
  EXPECT_EQ(Text(Base64Decode(" Zm9v\tYmFy \n")), "foobar");
}

TEST(Base64, RefusesMalformedTextNamingThePlace) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Offsets count bytes from 0. An incomplete group is reported at its first character, so
  // "Zm9vYmF" gives 4 and not 7, while the other messages point at the offending character itself.
  for (const Case& c : std::initializer_list<Case>{
           {"Zm9v!mFy", "invalid character at offset 4"},
           {"Zm9vYmF", "incomplete group of characters at offset 4"},
           {"Z===", "misplaced padding at offset 1"},
           {"Zm=v", "data after the padding at offset 3"},
           {"Zg==Zg==", "data after the padding at offset 4"},
           {"Zm9v\xd0\xb0", "invalid character at offset 4"},
       }) {
    SCOPED_TRACE(c.text);
    try {
      Base64Decode(c.text);
      ADD_FAILURE() << "no error";
    } catch (const ECompressionError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
}

TEST(Base64EncodeAndZipBytes, RoundTripsTextBinaryAndEmptyBytes) {
  std::mt19937 random(7);
  // Random bytes hardly compress, so this case packs into a long text, unlike the short one beside
  // it.
  TBytes binary(70000);
  for (uint8_t& b : binary) b = static_cast<uint8_t>(random());
  for (const TBytes& bytes : {Bytes("Отчёт, \"квартал\" <1>\r\n"), binary, TBytes{}}) {
    const std::string text = Base64EncodeAndZipBytes(bytes);
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    // No bytes still pack into a complete zlib stream with header and checksum. The text must not
    // be empty, because the decoder refuses empty text.
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(Base64DecodeAndUnzipBytes(text), bytes);
  }
}

TEST(Base64DecodeAndUnzipBytes, RefusesWhatIsNotOneCompleteStream) {
  const TBytes zipped = Deflate(Bytes(std::string(1000, 'a')));
  // A zlib stream ends in a four-byte checksum, so cutting five bytes also removes the last byte
  // of the compressed data.
  TBytes truncated(zipped.begin(), zipped.end() - 5);
  TBytes trailing = zipped;
  trailing.push_back(0);
  struct Case {
    std::string text;
    const char* message;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"", "no compressed data"},
           {Base64Encode("plain text, not deflated"), "zlib: "},
           {Base64Encode(Text(truncated)), "ends inside the stream"},
           {Base64Encode(Text(trailing)), "1 bytes after the compressed data"},
           {"not base64!", "invalid character"},
       }) {
    SCOPED_TRACE(c.text);
    try {
      Base64DecodeAndUnzipBytes(c.text);
      ADD_FAILURE() << "no error";
    } catch (const ECompressionError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
}

TEST(Base64DecodeAndUnzipBytes, StopsAtTheSizeLimit) {
  // The zeros shrink to a short text, so the limit has to apply to the unzipped size. It is
  // inclusive: 100000 bytes pass a limit of 100000 and fail one of 99999.
  const std::string text = Base64EncodeAndZipBytes(TBytes(100000, 0));
  EXPECT_EQ(Base64DecodeAndUnzipBytes(text, 100000).size(), 100000u);
  EXPECT_THROW(Base64DecodeAndUnzipBytes(text, 99999), ECompressionError);
}

// The streamed packing gives the very text of packing the whole Base64 lines at once: sizes at
// and around the line and block lengths, text and random bytes, a source that hands out little.
TEST(Base64LinesZipped, GivesTheTextOfPackingTheWholeLines) {
  std::mt19937 random(16);
  // The largest multiple of 57 within 65536: 1149 * 57 = 65493. Since 57 bytes make one full line,
  // a block of this size ends exactly at a line's end.
  const size_t block = 65536 / 57 * 57;
  for (size_t size : {size_t{0}, size_t{1}, size_t{56}, size_t{57}, size_t{58}, block - 1, block,
                      block + 1, 3 * block + 5}) {
    for (bool text : {true, false}) {
      std::string bytes(size, 'a');
      for (char& c : bytes) c = static_cast<char>(text ? 'a' + random() % 3 : random());
      for (int lineLength : {76, 0}) {
        SCOPED_TRACE(std::to_string(size) + (text ? " text " : " binary ") +
                     std::to_string(lineLength));
        // The position belongs to one packing run and has to start again at 0 for each line
        // length.
        size_t at = 0;
        const TByteReader read = [&](char* buffer, size_t most) {
          // Hands out at most 1000 bytes even when more are asked for, and 0 once all are read. A
          // short count therefore must not be taken for the end of the data.
          const size_t count = std::min({most, size_t{1000}, bytes.size() - at});
          std::copy_n(bytes.data() + at, count, buffer);
          at += count;
          return count;
        };
        EXPECT_EQ(Base64LinesZipped(read, lineLength, size),
                  Base64EncodeAndZipBytes(Bytes(Base64Encode(bytes, lineLength))));
      }
    }
  }
}

TEST(Base64EncodedLength, KnowsTheLengthOfTheLinesAndTheLargestFileTheServerTakes) {
  // The sizes lie around one and two full lines: 57 bytes give 76 characters, 58 give 76 + 2 + 4 =
  // 82, and 114 give 154.
  for (const size_t size : {0, 1, 56, 57, 58, 113, 114, 115, 1000}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(Base64EncodedLength(size, 76), Base64Encode(std::string(size, 'x'), 76).size());
    EXPECT_EQ(Base64EncodedLength(size), Base64Encode(std::string(size, 'x')).size());
  }
  // The two checks pin the limit from both sides: this size still fits after encoding and one byte
  // more does not. Only lengths are computed, so no large buffer is needed.
  const size_t most = MaxBytesForBase64Lines(76);
  EXPECT_LE(Base64EncodedLength(most, 76), kMaxUnzippedSize);
  EXPECT_GT(Base64EncodedLength(most + 1, 76), kMaxUnzippedSize);
}
