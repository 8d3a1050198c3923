// Block allocation for DOM trees: bump allocation from growing chunks, with size classes and
// reuse for a document's own nodes.
#include "platform/xml/XmlArena.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Below malloc's threshold for mapping fresh pages, so that loads reuse the heap's memory.
constexpr size_t kChunk = size_t{64} << 10;

// A freed block of a reusing arena is poisoned for the address sanitizer until it is given out
// again, so that a use after free shows as one though the memory is reused.
void Poison(void* block, size_t size, bool poisoned) {
#if defined(__SANITIZE_ADDRESS__)
  if (poisoned) {
    ASAN_POISON_MEMORY_REGION(block, size);
  } else {
    ASAN_UNPOISON_MEMORY_REGION(block, size);
  }
#else
  static_cast<void>(block), static_cast<void>(size), static_cast<void>(poisoned);
#endif
}

// Standard chunks of arenas that went, kept for the next arenas of the thread up to a bound:
// freed, a document's chunks would let the C library give their pages back, to be faulted in
// again by the next document of the same size.
constexpr size_t kKeptChunks = 64;
thread_local std::vector<std::unique_ptr<char[]>> tKeptChunks;

std::unique_ptr<char[]> NewChunk() {
  if (tKeptChunks.empty()) return std::make_unique_for_overwrite<char[]>(kChunk);
  std::unique_ptr<char[]> chunk = std::move(tKeptChunks.back());
  tKeptChunks.pop_back();
  Poison(chunk.get(), kChunk, false);
  return chunk;
}

}  // namespace

TXmlArena::~TXmlArena() {
  for (std::unique_ptr<char[]>& chunk : fChunks) {
    if (tKeptChunks.size() == kKeptChunks) break;
    Poison(chunk.get(), kChunk, true);
    tKeptChunks.push_back(std::move(chunk));
  }
}

void* TXmlArena::AllocateInNewChunk(size_t size, size_t alignment) {
  if (size + alignment > kChunk) {
    fLargeChunks.push_back(std::make_unique_for_overwrite<char[]>(size + alignment));
    fNext = fLargeChunks.back().get();
    fLeft = size + alignment;
  } else {
    fChunks.push_back(NewChunk());
    fNext = fChunks.back().get();
    fLeft = kChunk;
  }
  return AllocateBumped(size, alignment);
}

void* TXmlArena::AllocateReused(size_t size, size_t alignment) {
  if (!Pooled(size, alignment)) return ::operator new(size, std::align_val_t(alignment));
  const size_t index = (std::max(size, size_t{1}) - 1) / kGrain;
  if (TFreeBlock* block = fFree[index]) {
    Poison(block, (index + 1) * kGrain, false);
    fFree[index] = block->next;
    ++fCount;
    return block;
  }
  // Every block is a multiple of the grain from a chunk aligned to it, so each stays aligned.
  return AllocateBumped((index + 1) * kGrain, kGrain);
}

void TXmlArena::Free(void* block, size_t size, size_t alignment) {
  if (fReuses) {
    if (!Pooled(size, alignment)) return ::operator delete(block, std::align_val_t(alignment));
    const size_t index = (std::max(size, size_t{1}) - 1) / kGrain;
    fFree[index] = new (block) TFreeBlock{fFree[index]};
    Poison(block, (index + 1) * kGrain, true);
  }
  Release();
}

void* XmlAllocate(TXmlArena* arena, size_t size, size_t alignment) {
  if (arena) return arena->Allocate(size, alignment);
  return ::operator new(size, std::align_val_t(alignment));
}

void XmlFree(TXmlArena* arena, void* memory, size_t size, size_t alignment) {
  if (arena) {
    arena->Free(memory, size, alignment);
  } else {
    ::operator delete(memory, std::align_val_t(alignment));
  }
}
