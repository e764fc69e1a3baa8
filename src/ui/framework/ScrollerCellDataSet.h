#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace halvane {

// One row of a recycling list whose cells stand several to a row (the shop's products three to
// a row): the data of its cells, in order.
template <class T>
class ScrollerCellRow {
 public:
  // Throws std::out_of_range for an index outside the row, as a list does.
  T& Item(int32_t index) { return _data.at(static_cast<size_t>(index)); }
  const T& Item(int32_t index) const { return _data.at(static_cast<size_t>(index)); }
  int32_t Count() const { return static_cast<int32_t>(_data.size()); }
  void Add(T data) { _data.push_back(std::move(data)); }

  std::vector<T> _data;
};

// Items grouped into rows of _rowCount for a recycling list: callers add each item to the row
// GetLastOrAdd gives, so items fill rows in order and only the last row can be short. Rows keep
// their place in memory as rows are added, so a row a caller holds stays valid.
template <class T>
class ScrollerCellDataSet {
 public:
  explicit ScrollerCellDataSet(int32_t rowCount) : _rowCount(rowCount) {}

  // Throws std::out_of_range for an index outside the set.
  ScrollerCellRow<T>& Item(int32_t index) { return _datas.at(static_cast<size_t>(index)); }
  const ScrollerCellRow<T>& Item(int32_t index) const { return _datas.at(static_cast<size_t>(index)); }
  int32_t Count() const { return static_cast<int32_t>(_datas.size()); }
  int32_t rowCount() const { return _rowCount; }
  void Clear() { _datas.clear(); }

  // The last row from the end whose cell count is not the full count; a new empty row when
  // every row is full or there is none.
  ScrollerCellRow<T>& GetLastOrAdd() {
    for (auto it = _datas.rbegin(); it != _datas.rend(); ++it)
      if (it->Count() != _rowCount) return *it;
    return Add();
  }
  ScrollerCellRow<T>& Add() { return _datas.emplace_back(); }

 private:
  std::deque<ScrollerCellRow<T>> _datas;
  int32_t _rowCount;
};

}  // namespace halvane
