// The memory of one load, or of the nodes a document builds in code: the parsed text the loaded
// nodes view, and blocks for the nodes, their lists and their handles. Used by XmlDom and XmlLoad
// only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/xml/XmlDom.h"

// Counts its blocks in use plus one for its creator; it goes when the count reaches zero.
// A load's arena gives blocks of the exact size and does not reuse them: a list that grows leaves
// its old block until the arena goes. A reusing arena (a document's, for the nodes built in code,
// which come and go while the document lives) rounds small blocks up to a size class and reuses
// freed ones, so that it holds no more than the most it had in use; larger blocks come from the
// heap. Counting is not atomic: a document and its nodes belong to one thread at a time.
class TXmlArena {
 public:
  explicit TXmlArena(bool reuses = false) : fReuses(reuses) {}
  TXmlArena(const TXmlArena&) = delete;
  TXmlArena& operator=(const TXmlArena&) = delete;

  void* Allocate(size_t size, size_t alignment) {
    if (fReuses) return AllocateReused(size, alignment);
    return AllocateBumped(size, alignment);
  }
  // size and alignment are those the block was allocated with.
  void Free(void* block, size_t size, size_t alignment);
  // Ends one count: of a block or of the creator.
  void Release() {
    if (--fCount == 0) delete this;
  }
  // The text the nodes view; set before they are built.
  std::string& Text() { return fText; }

  // Whether the nodes of a load are still the tree it built: no handle holds one of them, and
  // none was changed, moved or given a child since. Their blocks are then all they hold.
  bool Reuses() const { return fReuses; }
  bool Untouched() const { return fPins == 0 && !fTouched; }
  void Touch() { fTouched = true; }
  void AddPin() { ++fPins; }
  void RemovePin() { --fPins; }
  // Ends the counts of all blocks at once, for an untouched tree let go whole: its nodes own
  // nothing that their destructors would give back.
  void DropBlocks() { fCount = 1; }

 private:
  static constexpr size_t kGrain = 16, kClasses = 32;  // classes of 16 to 512 bytes

  ~TXmlArena();
  // alignment is a power of two (as alignof gives): the padding is found by a mask, not by a
  // division.
  void* AllocateBumped(size_t size, size_t alignment) {
    const size_t padding = (0 - reinterpret_cast<uintptr_t>(fNext)) & (alignment - 1);
    if (padding + size > fLeft) return AllocateInNewChunk(size, alignment);
    void* block = fNext + padding;
    fNext += padding + size;
    fLeft -= padding + size;
    ++fCount;
    return block;
  }
  void* AllocateReused(size_t size, size_t alignment);
  void* AllocateInNewChunk(size_t size, size_t alignment);
  static bool Pooled(size_t size, size_t alignment) {
    return size <= kGrain * kClasses && alignment <= kGrain;
  }

  struct TFreeBlock {
    TFreeBlock* next;
  };

  bool fReuses;
  bool fTouched = false;
  size_t fCount = 1;
  size_t fPins = 0;  // handles' pins on nodes of this arena
  std::string fText;
  std::vector<std::unique_ptr<char[]>> fChunks;  // of the standard size
  std::vector<std::unique_ptr<char[]>> fLargeChunks;
  char* fNext = nullptr;
  size_t fLeft = 0;
  std::array<TFreeBlock*, kClasses> fFree{};  // of a reusing arena, by size class
};
