/*
 * Keeps the lines in a store owned by the engine's services and reaches them by handle.
 */
#include "engine/render/VectorLine.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"

namespace engine {

namespace {
struct LineStore {
  uint32_t next = 1;
  std::unordered_map<uint32_t, VectorLine> lines;
};
LineStore& Store() { return Engine::Get().Service<LineStore>(); }
}  // namespace

VectorLines::Handle VectorLines::Make(VectorLine line) {
  LineStore& s = Store();
  // Handles count up from 1, which leaves 0 free to mean no line.
  const Handle h = s.next++;
  s.lines.emplace(h, std::move(line));
  return h;
}

// The pointer stays good while other lines are added, but not past this line's Destroy.
VectorLine* VectorLines::Find(Handle handle) {
  auto& lines = Store().lines;
  auto it = lines.find(handle);
  return it == lines.end() ? nullptr : &it->second;
}

void VectorLines::Destroy(Handle& handle) {
  Store().lines.erase(handle);
  handle = 0;
}

size_t VectorLines::Count() { return Store().lines.size(); }

std::vector<const VectorLine*> VectorLines::All() {
  std::vector<std::pair<Handle, const VectorLine*>> byHandle;
  for (const auto& [handle, line] : Store().lines) byHandle.emplace_back(handle, &line);
  // The map has no useful order; rising handles give the order of making.
  std::sort(byHandle.begin(), byHandle.end());
  std::vector<const VectorLine*> out;
  out.reserve(byHandle.size());
  for (const auto& entry : byHandle) out.push_back(entry.second);
  return out;
}

}  // namespace engine
