// Block allocation for loaded trees: bump allocation from growing chunks.
#include "platform/xml/XmlArena.h"

#include <algorithm>
#include <new>

namespace {

// Below malloc's threshold for mapping fresh pages, so that loads reuse the heap's memory.
constexpr size_t kChunk = size_t{64} << 10;

}  // namespace

void* TXmlArena::AllocateInNewChunk(size_t size, size_t alignment) {
  const size_t chunk = std::max(kChunk, size + alignment);
  fChunks.push_back(std::make_unique_for_overwrite<char[]>(chunk));
  fNext = fChunks.back().get();
  fLeft = chunk;
  return Allocate(size, alignment);
}

void* XmlAllocate(TXmlArena* arena, size_t size, size_t alignment) {
  if (arena) return arena->Allocate(size, alignment);
  return ::operator new(size, std::align_val_t(alignment));
}

void XmlFree(TXmlArena* arena, void* memory, size_t alignment) {
  if (arena) {
    arena->Release();
  } else {
    ::operator delete(memory, std::align_val_t(alignment));
  }
}
