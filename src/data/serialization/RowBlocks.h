#pragma once

// Rows of a decoded dictionary are allocated in shared blocks instead of one heap allocation
// each: a schema payload of twenty thousand rows would otherwise make twenty thousand
// allocations of a few hundred bytes, and as many frees when the next payload replaces it,
// which is most of what decoding one costs.
//
// Each row is still its own std::shared_ptr, and a reader that keeps one keeps it valid: the
// row's control block holds the block it sits in, and a block is freed when its last row is.
// A row kept past its payload therefore keeps its block (at most MaxBlockBytes) alive.
//
// A block is sized for the rows still to come: most schemas hold a few dozen rows, and a
// payload of a few rows then takes a few rows' room instead of a whole block. Allocating and
// freeing 64 KiB for each small schema was a large share of decoding the sample set: besides
// the memory, each such allocation or free makes the C library sweep its lists of small
// free chunks.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

namespace halvane::serialization {

class RowBlock {
 public:
  static constexpr size_t MaxBlockBytes = 64 * 1024;

  explicit RowBlock(size_t bytes) : storage_(new std::byte[bytes]), size_(bytes) {}

  // Room for `bytes` at `align`, or nullptr when the block cannot hold them.
  void* Take(size_t bytes, size_t align) {
    size_t at = (used_ + align - 1) / align * align;
    if (at + bytes > size_) return nullptr;
    used_ = at + bytes;
    return storage_.get() + at;
  }
  bool Holds(const void* p) const {
    const std::byte* b = static_cast<const std::byte*>(p);
    return b >= storage_.get() && b < storage_.get() + size_;
  }
  size_t Left() const { return size_ - used_; }

 private:
  std::unique_ptr<std::byte[]> storage_;
  size_t size_;
  size_t used_ = 0;
};

// The allocator std::allocate_shared uses for one row: its memory comes from the block, or
// from the heap when the block is full (the caller starts a new block before that happens).
template <class T>
class RowBlockAllocator {
 public:
  using value_type = T;

  explicit RowBlockAllocator(std::shared_ptr<RowBlock> block) : block_(std::move(block)) {}
  template <class U>
  RowBlockAllocator(const RowBlockAllocator<U>& other) : block_(other.block_) {}

  T* allocate(size_t n) {
    if (void* p = block_->Take(n * sizeof(T), alignof(T))) return static_cast<T*>(p);
    return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
  }
  void deallocate(T* p, size_t) {
    if (!block_->Holds(p)) ::operator delete(p, std::align_val_t(alignof(T)));
  }

  template <class U>
  bool operator==(const RowBlockAllocator<U>& other) const {
    return block_ == other.block_;
  }

 private:
  template <class U>
  friend class RowBlockAllocator;
  std::shared_ptr<RowBlock> block_;
};

// Hands out rows of type T for one decode, starting a new block whenever the current one could
// not hold another row with its control block. `rowsLeft` (this row included) sizes a new
// block; it is a count already checked against the bytes left, and a block never exceeds
// MaxBlockBytes whatever it says.
template <class T>
class RowBlocks {
 public:
  std::shared_ptr<T> Make(size_t rowsLeft) {
    // A control block adds two counters and a vtable pointer, the allocator a shared pointer.
    constexpr size_t rowBytes = sizeof(T) + 64 + alignof(std::max_align_t);
    constexpr size_t maxRows = RowBlock::MaxBlockBytes / rowBytes;
    if constexpr (maxRows < 8) {
      return std::make_shared<T>();  // rows this large are allocated one by one
    } else {
      if (!block_ || block_->Left() < rowBytes) {
        block_ = std::make_shared<RowBlock>(std::clamp<size_t>(rowsLeft, 1, maxRows) * rowBytes);
      }
      return std::allocate_shared<T>(RowBlockAllocator<T>(block_));
    }
  }

 private:
  std::shared_ptr<RowBlock> block_;
};

}  // namespace halvane::serialization
