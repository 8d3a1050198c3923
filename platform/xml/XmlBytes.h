// Copies of the short runs the DOM moves most (names, numbers, values of a few words) without a
// call: a run of up to 32 bytes is two fixed-size moves that overlap, not a byte count handed to
// memcpy.
#pragma once

#include <cstddef>
#include <cstring>

// Copies size bytes from from to out (which do not overlap); returns the end of what it wrote.
[[gnu::always_inline]] inline char* XmlCopyBytes(char* out, const char* from, size_t size) {
  const auto pair = [&]<size_t kWidth>() {
    std::memcpy(out, from, kWidth);
    std::memcpy(out + size - kWidth, from + size - kWidth, kWidth);
  };
  if (size > 32) {
    std::memcpy(out, from, size);
  } else if (size >= 16) {
    pair.template operator()<16>();
  } else if (size >= 8) {
    pair.template operator()<8>();
  } else if (size >= 4) {
    pair.template operator()<4>();
  } else if (size > 0) {
    out[0] = from[0];
    out[size / 2] = from[size / 2];
    out[size - 1] = from[size - 1];
  }
  return out + size;
}
