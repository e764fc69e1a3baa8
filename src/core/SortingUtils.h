#pragma once

#include <cstdint>
#include <span>

namespace halvane {

// In-place quicksort of int arrays over an inclusive index range, the range's first element as
// pivot. A range outside the array sorts nothing.
class SortingUtils {
 public:
  static void Quick_Sort(std::span<int32_t> arr, int32_t left, int32_t right);
  // Moves the elements smaller than arr[left] before it and the others behind it; returns the
  // pivot's final index.
  static int32_t Partition(std::span<int32_t> arr, int32_t left, int32_t right);
  // The same sort and partition as above: the result is ascending as well.
  static void Quick_Sort_Inverse(std::span<int32_t> arr, int32_t left, int32_t right);
  static int32_t Partition_Inverse(std::span<int32_t> arr, int32_t left, int32_t right);
};

}  // namespace halvane
