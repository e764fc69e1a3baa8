#pragma once

#include <typeinfo>

namespace base {

// `from` as a T, or null when it is none (or null itself). An object of exactly class T is told
// by its type_info alone; only another class is asked of dynamic_cast, which for a class of
// several bases walks its type's tree. For the look-ups asked thousands of times a stage (the
// stage's root, its managers, an AI graph's agent), whose objects are nearly always of the class
// itself. T must be reachable from From without a virtual base, as static_cast needs.
template <class T, class From>
T* ExactOrDynamicCast(From* from) {
  if (!from) return nullptr;
  if (typeid(*from) == typeid(T)) return static_cast<T*>(from);
  return dynamic_cast<T*>(from);
}

}  // namespace base
