#pragma once

// Rows of a decoded dictionary are made in shared blocks instead of one heap allocation
// each: a schema payload of twenty thousand rows would otherwise make twenty thousand
// allocations of a few hundred bytes, and as many frees when the next payload replaces it.
//
// Each row is still its own std::shared_ptr, and a reader that keeps one keeps it valid: every
// row's pointer shares the ownership of the block it sits in (the aliasing form of
// std::shared_ptr), and the block destroys its rows and frees its room when the last pointer
// into it goes. A row kept past its payload therefore keeps its block's rows (at most
// MaxBlockBytes of them) alive with it.
//
// Sharing the block's one control block is also what makes a row cheap: a row with a control
// block of its own (std::allocate_shared into the block) cost a dozen atomic count changes to
// make and free, copying the allocator that held the block, and one virtual destruction each;
// a row here costs one count change to hand out and one to drop.
//
// A block is sized for the rows still to come: most schemas hold a few dozen rows, and a
// payload of a few rows then takes a few rows' room instead of a whole block.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

#include "data/balance/Record.h"

namespace halvane::serialization {

// Room for `capacity` rows of T, of which the first Made() are constructed. Destroying the
// block destroys them, last first.
template <class T>
class RowBlock {
 public:
  explicit RowBlock(size_t capacity) : rows_(std::allocator<T>().allocate(capacity)), capacity_(capacity) {}
  ~RowBlock() {
    while (made_ > 0) std::destroy_at(rows_ + --made_);
    std::allocator<T>().deallocate(rows_, capacity_);
  }
  RowBlock(const RowBlock&) = delete;
  RowBlock& operator=(const RowBlock&) = delete;

  bool Full() const { return made_ == capacity_; }
  size_t Made() const { return made_; }

  // The next row, every member at its empty value. Only while the block is not full.
  T* MakeRow() {
    void* at = rows_ + made_;
    T* row;
    if constexpr (BalanceRecord<T>) {
      // Every member of a balance record has its own initialiser, so its constructor alone
      // leaves nothing unset; value-initialising (T()) would first clear the whole row, a few
      // hundred bytes to a few kilobytes, only for the constructor to set it again.
      row = ::new (at) T;
    } else {
      row = ::new (at) T();
    }
    ++made_;  // after the constructor: a row whose constructor threw is not destroyed
    return row;
  }

 private:
  T* rows_;
  size_t capacity_;
  size_t made_ = 0;
};

// Hands out rows of type T for one decode, starting a new block whenever the current one is
// full. `rowsLeft` (this row included) sizes a new block; it is a count already checked
// against the bytes left, and a block never holds more than MaxBlockBytes of rows whatever it
// says (a block of rows larger than that holds one).
template <class T>
class RowBlocks {
 public:
  static constexpr size_t MaxBlockBytes = 64 * 1024;

  std::shared_ptr<T> Make(size_t rowsLeft) {
    if (!block_ || block_->Full()) {
      constexpr size_t maxRows = std::max<size_t>(MaxBlockBytes / sizeof(T), 1);
      block_ = std::make_shared<RowBlock<T>>(std::clamp<size_t>(rowsLeft, 1, maxRows));
    }
    return std::shared_ptr<T>(block_, block_->MakeRow());
  }

 private:
  std::shared_ptr<RowBlock<T>> block_;
};

}  // namespace halvane::serialization
