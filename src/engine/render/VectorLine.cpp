#include "engine/render/VectorLine.h"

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
  const Handle h = s.next++;
  s.lines.emplace(h, std::move(line));
  return h;
}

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

}  // namespace engine
