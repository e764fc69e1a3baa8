#include "core/SortingUtils.h"

#include <utility>

namespace halvane {

namespace {
bool InRange(std::span<int32_t> arr, int32_t left, int32_t right) {
  return left >= 0 && right >= left && static_cast<size_t>(right) < arr.size();
}
}  // namespace

int32_t SortingUtils::Partition(std::span<int32_t> arr, int32_t left, int32_t right) {
  if (!InRange(arr, left, right)) return left;
  const int32_t pivot = arr[left];
  int32_t last = left;  // last index holding an element smaller than the pivot
  for (int32_t i = left + 1; i <= right; ++i) {
    if (arr[i] < pivot) std::swap(arr[++last], arr[i]);
  }
  std::swap(arr[left], arr[last]);
  return last;
}

void SortingUtils::Quick_Sort(std::span<int32_t> arr, int32_t left, int32_t right) {
  if (!InRange(arr, left, right)) return;
  // Recurse into the smaller part and loop over the larger, so the depth stays logarithmic even
  // for sorted input.
  while (left < right) {
    const int32_t p = Partition(arr, left, right);
    if (p - left < right - p) {
      Quick_Sort(arr, left, p - 1);
      left = p + 1;
    } else {
      Quick_Sort(arr, p + 1, right);
      right = p - 1;
    }
  }
}

int32_t SortingUtils::Partition_Inverse(std::span<int32_t> arr, int32_t left, int32_t right) {
  return Partition(arr, left, right);
}

void SortingUtils::Quick_Sort_Inverse(std::span<int32_t> arr, int32_t left, int32_t right) {
  Quick_Sort(arr, left, right);
}

}  // namespace halvane
