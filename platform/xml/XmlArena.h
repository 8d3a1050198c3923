// The memory of one load: the parsed text the loaded nodes view, and blocks for the nodes and
// their lists. Used by XmlDom and XmlLoad only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/xml/XmlDom.h"

// Counts its blocks in use plus one for its creator; it goes when the count reaches zero.
// Blocks are not reused: a list that grows leaves its old block until the arena goes. Counting
// is not atomic: a document and its nodes belong to one thread at a time.
class TXmlArena {
 public:
  TXmlArena() = default;
  TXmlArena(const TXmlArena&) = delete;
  TXmlArena& operator=(const TXmlArena&) = delete;

  void* Allocate(size_t size, size_t alignment) {
    const size_t padding = (alignment - reinterpret_cast<uintptr_t>(fNext) % alignment) % alignment;
    if (padding + size > fLeft) return AllocateInNewChunk(size, alignment);
    void* block = fNext + padding;
    fNext += padding + size;
    fLeft -= padding + size;
    ++fCount;
    return block;
  }
  // Ends one count: of a block or of the creator.
  void Release() {
    if (--fCount == 0) delete this;
  }
  // The text the nodes view; set before they are built.
  std::string& Text() { return fText; }

 private:
  ~TXmlArena() = default;
  void* AllocateInNewChunk(size_t size, size_t alignment);

  size_t fCount = 1;
  std::string fText;
  std::vector<std::unique_ptr<char[]>> fChunks;
  char* fNext = nullptr;
  size_t fLeft = 0;
};
