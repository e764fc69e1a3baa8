/*
 * Runs immediate-mode controls in one pass per engine tick. NotePointer pairs presses with
 * releases into pending clicks. Pass then hands those clicks to the OnGUI calls, where Button
 * tests them and records what it draws. The state is a service of the engine, and without a
 * current engine the calls do nothing.
 */
#include "engine/ui/Gui.h"

#include <algorithm>
#include <map>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/camera/Projection.h"

namespace engine {

namespace {

// Screen pixels, y up, to the controls' top-left origin.
base::Vector2 ToGuiPoint(base::Vector2 p) { return {p.x, Screen::height() - p.y}; }

bool InGuiRect(const Rect& r, base::Vector2 p) {
  // The far edges are excluded, so controls side by side never share a point. With x 10 and width
  // 20, 10 is inside and 30 is not.
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

}  // namespace

// The immediate pass of one engine: who draws, the clicks since the last pass, what was drawn.
struct GuiState {
  struct Click {
    base::Vector2 pressed, released;  // top-left origin
  };
  std::vector<Ref<GuiBehaviour>> behaviours;
  std::map<int32_t, base::Vector2> down;  // pointer id -> where it went down
  // NotePointer fills pending, and Button reads current, which holds clicks only during a pass.
  std::vector<Click> pending, current;
  std::vector<Gui::Item> drawing, drawn;
  bool inPass = false;
  bool ticking = false;

  void Pass() {
    // Taken at the start, so a click noted while the pass runs waits for the next one. Each click
    // lives for one pass.
    current = std::move(pending);
    pending.clear();
    drawing.clear();
    inPass = true;
    std::erase_if(behaviours, [](const Ref<GuiBehaviour>& b) { return !b; });
    const auto due = behaviours;  // an OnGUI may add drawers; they draw from the next pass
    for (const Ref<GuiBehaviour>& b : due) {
      // Tested again here, because an earlier OnGUI may have destroyed or disabled this one.
      if (b && b->isActiveAndEnabled()) b->OnGUI();
    }
    inPass = false;
    // Published only when the pass is complete, so LastFrame never shows a half-drawn list.
    drawn = std::move(drawing);
    drawing.clear();
    current.clear();
  }
};

namespace {
GuiState* CurrentGuiState() {
  Engine* e = Engine::Current();
  return e ? &e->Service<GuiState>() : nullptr;
}
}  // namespace

GuiBehaviour::GuiBehaviour() {
  GuiState* state = CurrentGuiState();
  if (!state) return;
  state->behaviours.emplace_back(this);
  // The first drawer starts the one ticker. A second would run another pass in the same tick, with
  // the clicks already used up.
  if (!state->ticking) {
    state->ticking = true;
    Engine::Current()->AddTicker(Engine::Phase::Update, [state] {
      state->Pass();
      return true;
    });
  }
}

bool Gui::Button(const Rect& rect, std::string_view caption) {
  GuiState* state = CurrentGuiState();
  if (!state || !state->inPass) return false;
  state->drawing.push_back({Item::Kind::Button, rect, std::string(caption)});
  // Both ends of the click must lie in the rectangle, so sliding off before release cancels it.
  // Clicks are not consumed, so overlapping buttons all answer true.
  return std::any_of(state->current.begin(), state->current.end(), [&](const GuiState::Click& c) {
    return InGuiRect(rect, c.pressed) && InGuiRect(rect, c.released);
  });
}

void Gui::Label(const Rect& rect, std::string_view text) {
  GuiState* state = CurrentGuiState();
  if (!state || !state->inPass) return;
  state->drawing.push_back({Item::Kind::Label, rect, std::string(text)});
}

std::vector<Gui::Item> Gui::LastFrame() {
  GuiState* state = CurrentGuiState();
  return state ? state->drawn : std::vector<Item>{};
}

void Gui::NotePointer(int32_t pointerId, base::Vector2 screenPoint, bool pressed) {
  Engine* e = Engine::Current();
  if (!e) return;
  GuiState& state = e->Service<GuiState>();
  if (!state.ticking) return;  // nothing draws controls
  auto it = state.down.find(pointerId);
  // Only changes count. Reports while held leave the press point alone, and a release without a
  // noted press is ignored. On a screen 600 high, y 580 becomes 20 from the top.
  if (pressed && it == state.down.end()) {
    state.down[pointerId] = ToGuiPoint(screenPoint);
  } else if (!pressed && it != state.down.end()) {
    state.pending.push_back({it->second, ToGuiPoint(screenPoint)});
    state.down.erase(it);
  }
}

}  // namespace engine
