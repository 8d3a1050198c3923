// Packing of file contents for report tasks: Base64EncodeAndZipBytes (zlib deflate, then Base64)
// and its inverse. The file upload editor packs with it, the server reads uploads back with it.
// Base64 is our own: the standard alphabet with "=" padding, optionally broken into lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"

using TBytes = std::vector<uint8_t>;

// Malformed Base64 text or compressed data; the message says what and where.
class ECompressionError : public Exception {
  using Exception::Exception;
};

// The most bytes Base64DecodeAndUnzipBytes inflates to unless told otherwise.
inline constexpr size_t kMaxUnzippedSize = size_t{256} << 20;

// Base64 of bytes. lineLength > 0 breaks the text into lines of that many characters separated
// by CR LF, with no break after the last line.
std::string Base64Encode(std::string_view bytes, int lineLength = 0);
// Decodes Base64 text, skipping CR, LF, blanks and tabs. Raises ECompressionError naming the
// position of a character outside the alphabet, of misplaced padding, or of a last group that
// is not four characters long.
TBytes Base64Decode(std::string_view text);

// The length of Base64Encode(bytes, lineLength) for that many bytes, without encoding them.
size_t Base64EncodedLength(size_t bytes, int lineLength = 0);
// The most bytes of a file whose Base64 lines (lineLength characters each) stay within
// kMaxUnzippedSize: what an upload can carry to the server.
size_t MaxBytesForBase64Lines(int lineLength);

// zlib deflate of bytes, then Base64 on one line: text that may stand in a CDATA section.
std::string Base64EncodeAndZipBytes(const TBytes& bytes);
// Hands out the next bytes of a source: puts at most size bytes at buffer and returns how many,
// 0 at the end.
using TByteReader = std::function<size_t(char* buffer, size_t size)>;
// Base64EncodeAndZipBytes of the Base64 lines (Base64Encode with lineLength) of the bytes read,
// in one pass over chunks: what is held is the result and a few chunks, never the lines nor the
// compressed bytes whole. sizeHint (the source's size, if known) lets the result be reserved.
std::string Base64LinesZipped(const TByteReader& read, int lineLength, std::uint64_t sizeHint = 0);
// The inverse: Base64 decoded, then inflated. Raises ECompressionError when the text is not
// Base64, is empty or not a complete zlib stream, has bytes after the stream, or would inflate
// to more than maxSize bytes.
TBytes Base64DecodeAndUnzipBytes(std::string_view text, size_t maxSize = kMaxUnzippedSize);
