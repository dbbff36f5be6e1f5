/*
 * Hands out 64 KiB read blocks, reusing the one block a ReadScratch keeps, else allocating a fresh
 * block that is not cleared.
 */
#include "platform/read_scratch.h"

#include <utility>

namespace sorvane::platform {

ReadScratch::ReadScratch() = default;
ReadScratch::~ReadScratch() = default;

std::unique_ptr<char[]> ReadScratch::TakeBlock() {
  if (spare_) return std::move(spare_);
  return std::make_unique_for_overwrite<char[]>(kBlockBytes);
}

void ReadScratch::KeepBlock(std::unique_ptr<char[]> block) {
  // Only one spare is kept; a second block is freed here.
  if (!spare_) spare_ = std::move(block);
}

std::unique_ptr<char[]> TakeReadBlock(ReadScratch* scratch) {
  if (scratch != nullptr) return scratch->TakeBlock();
  return std::make_unique_for_overwrite<char[]>(ReadScratch::kBlockBytes);
}

}  // namespace sorvane::platform
