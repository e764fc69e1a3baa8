/*
 * Keeps named containers of debug fields and actions and draws them as tabs of one ImGui window.
 * Fields are reached through locators that are asked for a pointer at each use, so reads, text
 * edits and widgets all act on the live value. Each Draw records the rectangles of the visible
 * controls, and the headless driver looks them up to click a control by name. The panel is a
 * single shared instance, while each driver has its own ImGui context, which it makes current for
 * the length of a frame.
 */
#include "debug/panel/DebugPanel.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <exception>
#include <map>

#include "base/NumberFormat.h"
#include "engine/Log.h"

namespace halvane {

namespace {

// Joins several lambdas into one callable for std::visit, so each pointer type picks its own
// branch. An exact match such as bool* wins over a generic auto* branch.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// True when the pointer held is null, whatever its type. A default-built Value counts as absent
// too, since its first alternative starts as a null pointer.
bool Absent(const DebugPanelContainer::Value& value) {
  return std::visit([](auto* p) { return p == nullptr; }, value);
}

}  // namespace

// ---- the container ----

DebugPanelContainer::Field& DebugPanelContainer::AddField(std::string name, Locator locate,
                                                          std::string category, int32_t sortOrder) {
  fields_.push_back(Field{std::move(name), std::move(category), sortOrder, std::move(locate), {}});
  return fields_.back();
}

DebugPanelContainer::Field& DebugPanelContainer::AddChoice(
    std::string name, std::function<int32_t*()> locate, std::vector<std::pair<std::string, int32_t>> choices,
    std::string category, int32_t sortOrder) {
  // The wrapper is itself never empty, so a missing locator is handled inside it: it yields a null
  // int32_t*, which reads as absent.
  Field& field =
      AddField(std::move(name),
               Locator([locate = std::move(locate)]() -> Value { return locate ? locate() : nullptr; }),
               std::move(category), sortOrder);
  field.choices = std::move(choices);
  return field;
}

DebugPanelContainer::Action& DebugPanelContainer::AddAction(std::string name, std::function<void()> run,
                                                            std::string category, int32_t sortOrder) {
  actions_.push_back(Action{std::move(name), std::move(category), sortOrder, std::move(run)});
  return actions_.back();
}

const DebugPanelContainer::Field* DebugPanelContainer::FindField(std::string_view name) const {
  for (const Field& field : fields_)
    if (field.name == name) return &field;
  return nullptr;
}

const DebugPanelContainer::Action* DebugPanelContainer::FindAction(std::string_view name) const {
  for (const Action& action : actions_)
    if (action.name == name) return &action;
  return nullptr;
}

std::optional<std::string> DebugPanelContainer::FieldText(std::string_view name) const {
  const Field* field = FindField(name);
  if (!field || !field->locate) return std::nullopt;
  const Value value = field->locate();
  if (Absent(value)) return std::nullopt;
  if (!field->choices.empty()) {
    // std::get throws on another pointer type; the locator that AddChoice builds gives an
    // int32_t*.
    const int32_t number = *std::get<int32_t*>(value);
    for (const auto& [choice, n] : field->choices)
      if (n == number) return choice;
    // A number outside the list is shown as digits: with Easy=0 and Hard=2, a value of 1 gives
    // "1".
    return base::ToString(number);
  }
  return std::visit(Overloaded{[](bool* p) { return std::string(*p ? "true" : "false"); },
                               [](std::string* p) { return *p; }, [](auto* p) { return base::ToString(*p); }},
                    value);
}

bool DebugPanelContainer::SetFieldText(std::string_view name, std::string_view text) {
  const Field* field = FindField(name);
  if (!field || !field->locate) return false;
  const Value value = field->locate();
  if (Absent(value)) return false;
  // A choice field takes only a listed name. Digits are refused, even those FieldText gives for an
  // unlisted number.
  if (!field->choices.empty()) {
    for (const auto& [choice, n] : field->choices) {
      if (choice == text) {
        *std::get<int32_t*>(value) = n;
        return true;
      }
    }
    return false;
  }
  return std::visit(Overloaded{[&](bool* p) {
                                 // As in the numeric branches below, text that does not parse
                                 // leaves the value as it was and returns false.
                                 const auto read = base::ParseBool(text);
                                 if (read) *p = *read;
                                 return read.has_value();
                               },
                               [&](int32_t* p) {
                                 const auto read = base::ParseInt32(text);
                                 if (read) *p = *read;
                                 return read.has_value();
                               },
                               [&](int64_t* p) {
                                 const auto read = base::ParseInt64(text);
                                 if (read) *p = *read;
                                 return read.has_value();
                               },
                               [&](float* p) {
                                 const auto read = base::ParseFloat(text);
                                 if (read) *p = *read;
                                 return read.has_value();
                               },
                               [&](double* p) {
                                 const auto read = base::ParseDouble(text);
                                 if (read) *p = *read;
                                 return read.has_value();
                               },
                               [&](std::string* p) {
                                 *p = std::string(text);
                                 return true;
                               }},
                    value);
}

bool DebugPanelContainer::Run(std::string_view name) {
  const Action* action = FindAction(name);
  if (!action) return false;
  // Copied: an action may register or replace containers, this one included.
  const std::function<void()> run = action->run;
  // Built before the run for the same reason as the copy above: action may no longer point at
  // anything when an error is logged.
  const std::string label = name_ + " / " + action->name;
  // Exceptions end here. During a draw one would otherwise skip the End calls that ImGui needs for
  // each open window and tab.
  try {
    if (run) run();
  } catch (const std::exception& e) {
    engine::WriteLog(engine::LogLevel::Error, "DebugPanel / " + label + " / " + e.what());
  } catch (...) {
    engine::WriteLog(engine::LogLevel::Error, "DebugPanel / " + label + " / unknown exception");
  }
  // True means the action was found, not that it succeeded; one that threw or has no function also
  // returns true.
  return true;
}

std::vector<DebugPanelContainer::Group> DebugPanelContainer::Groups() const {
  // Named categories in the order they first appear, the default group last.
  std::vector<Group> groups;
  // The reference returned is good only until the next call, which may grow the vector; the loops
  // below use it at once.
  const auto groupOf = [&](const std::string& category) -> Group& {
    for (Group& g : groups)
      if (g.category == category) return g;
    groups.push_back(Group{category, {}, {}});
    return groups.back();
  };
  // Fields go first, so a category used only by actions comes after those of the fields. Field
  // categories "", "B", "A" and an action in "C" end up as B, A, C, then the default group.
  for (size_t i = 0; i < fields_.size(); ++i) groupOf(fields_[i].category).fields.push_back(i);
  for (size_t i = 0; i < actions_.size(); ++i) groupOf(actions_[i].category).actions.push_back(i);
  std::stable_partition(groups.begin(), groups.end(), [](const Group& g) { return !g.category.empty(); });
  for (Group& g : groups) {
    // Stable, so equal orders keep their order of registration: sort orders 5, 1, 1 give the
    // indexes 1, 2, 0.
    std::stable_sort(g.fields.begin(), g.fields.end(),
                     [&](size_t a, size_t b) { return fields_[a].sortOrder < fields_[b].sortOrder; });
    std::stable_sort(g.actions.begin(), g.actions.end(),
                     [&](size_t a, size_t b) { return actions_[a].sortOrder < actions_[b].sortOrder; });
  }
  return groups;
}

// ---- the panel ----

DebugPanel& DebugPanel::Instance() {
  static DebugPanel panel;
  return panel;
}

void DebugPanel::Register(std::shared_ptr<DebugPanelContainer> container) {
  if (!container) return;
  for (auto& held : containers_) {
    if (held->name() == container->name()) {
      // Replaced in place, so the tab keeps its position.
      held = std::move(container);
      return;
    }
  }
  containers_.push_back(std::move(container));
}

void DebugPanel::Unregister(std::string_view name) {
  std::erase_if(containers_, [&](const auto& c) { return c->name() == name; });
}

void DebugPanel::Clear() {
  containers_.clear();
  drawn_.clear();
  windowRect_.reset();
  wantedTab_.clear();
  shownTab_.clear();
}

// The pointer does not own the container; hold it no longer than the container stays registered.
DebugPanelContainer* DebugPanel::Find(std::string_view name) const {
  for (const auto& c : containers_)
    if (c->name() == name) return c.get();
  return nullptr;
}

std::optional<DebugPanel::Rect> DebugPanel::ControlRect(std::string_view tab,
                                                        std::string_view control) const {
  // Reads the last completed Draw. A control that was scrolled out of view, on another tab or in a
  // collapsed window is not found.
  for (const Drawn& d : drawn_)
    if (d.tab == tab && d.control == control) return d.rect;
  return std::nullopt;
}

void DebugPanel::Draw(float screenWidth, float screenHeight) {
  drawing_.clear();
  ImGui::SetNextWindowPos(ImVec2(4, 4), ImGuiCond_FirstUseEver);
  // Applies only when ImGui has no stored size for the window. A 1000 by 400 screen gives 700 by
  // 200; a 200 by 100 one falls back to the minimum of 200 by 160.
  ImGui::SetNextWindowSize(ImVec2(std::max(200.f, screenWidth * 0.7f), std::max(160.f, screenHeight * 0.5f)),
                           ImGuiCond_FirstUseEver);
  const bool expanded = ImGui::Begin(WindowTitle);
  {
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    windowRect_ = Rect{pos.x, pos.y, size.x, size.y};
  }
  if (expanded && ImGui::BeginTabBar("tabs")) {
    // A container list copy: an action may change the registry while its tab is drawn.
    const auto containers = containers_;
    for (const auto& container : containers) {
      const bool wanted = !wantedTab_.empty() && wantedTab_ == container->name();
      if (ImGui::BeginTabItem(container->name().c_str(), nullptr,
                              wanted ? ImGuiTabItemFlags_SetSelected : 0)) {
        // BeginTabItem is true only for the open tab, so only that tab's controls are recorded.
        shownTab_ = container->name();
        DrawContainer(*container);
        ImGui::EndTabItem();
      }
    }
    // Cleared only once the tab bar was drawn, so a tab asked for while the window is collapsed is
    // still selected when it opens.
    wantedTab_.clear();
    ImGui::EndTabBar();
  }
  // ImGui wants End after each Begin, even when Begin returned false; EndTabBar and EndTabItem are
  // called only after a true result.
  ImGui::End();
  // Swapped in at the end, so an action that asks for a rectangle during the draw sees the whole
  // previous frame, not half of this one.
  drawn_ = std::move(drawing_);
  drawing_.clear();
}

void DebugPanel::DrawContainer(DebugPanelContainer& container) {
  const auto note = [&](const std::string& control) {
    // These calls describe the last item submitted, so note has to follow its widget directly.
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    // Only what is inside the window's visible part can be tapped.
    if (!ImGui::IsItemVisible()) return;
    drawing_.push_back(Drawn{container.name(), control, Rect{min.x, min.y, max.x - min.x, max.y - min.y}});
  };
  const auto groups = container.Groups();
  for (const auto& group : groups) {
    const std::string header =
        group.category.empty() ? std::string(DebugPanelContainer::DefaultGroup) : group.category;
    ImGui::TextDisabled("%s", header.c_str());
    ImGui::Separator();
    for (size_t i : group.fields) {
      const DebugPanelContainer::Field& field = container.fields()[i];
      // Located anew on each frame, so the panel keeps no pointer to an object that may go away
      // between frames.
      const DebugPanelContainer::Value value = field.locate ? field.locate() : DebugPanelContainer::Value{};
      ImGui::PushID(field.name.c_str());
      if (Absent(value)) {
        ImGui::TextDisabled("%s: (none)", field.name.c_str());
      } else if (!field.choices.empty()) {
        int32_t* number = std::get<int32_t*>(value);
        std::string current = base::ToString(*number);
        for (const auto& [name, n] : field.choices)
          if (n == *number) current = name;
        if (ImGui::BeginCombo(field.name.c_str(), current.c_str())) {
          for (const auto& [name, n] : field.choices)
            if (ImGui::Selectable(name.c_str(), n == *number)) *number = n;
          ImGui::EndCombo();
        }
      } else {
        // The widgets write straight through the pointer, so an edit takes effect without passing
        // through SetFieldText. The zero steps leave out the plus and minus buttons.
        std::visit(
            Overloaded{[&](bool* p) { ImGui::Checkbox(field.name.c_str(), p); },
                       [&](int32_t* p) { ImGui::InputScalar(field.name.c_str(), ImGuiDataType_S32, p); },
                       [&](int64_t* p) { ImGui::InputScalar(field.name.c_str(), ImGuiDataType_S64, p); },
                       [&](float* p) { ImGui::InputFloat(field.name.c_str(), p, 0, 0, "%g"); },
                       [&](double* p) { ImGui::InputDouble(field.name.c_str(), p, 0, 0, "%g"); },
                       [&](std::string* p) { ImGui::InputText(field.name.c_str(), p); }},
            value);
      }
      note(field.name);
      ImGui::PopID();
    }
    for (size_t i : group.actions) {
      // A copy, as running the action may change the container that holds the name.
      const std::string name = container.actions()[i].name;
      // The index as id keeps a button apart from a field with the same label.
      ImGui::PushID(static_cast<int>(i));
      const bool pressed = ImGui::Button(name.c_str());
      note(name);
      ImGui::PopID();
      // Run after PopID, with the rectangle already noted, so the action starts with the id stack
      // balanced.
      if (pressed) container.Run(name);
    }
    ImGui::Spacing();
  }
}

// ---- the headless driver ----

struct DebugPanelDriver::Impl {
  ImGuiContext* context = nullptr;
  float width = 0, height = 0;
  // A negative x means that there is no pointer over the screen.
  float x = -1, y = -1;
  bool down = false;
};

DebugPanelDriver::DebugPanelDriver(int width, int height) : impl_(std::make_unique<Impl>()) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  impl_->context = ImGui::CreateContext();
  ImGui::SetCurrentContext(impl_->context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // a headless run leaves no layout file behind
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // the atlas must be built before a frame
  impl_->width = static_cast<float>(width);
  impl_->height = static_cast<float>(height);
  // Hands back the context the caller had; with none before, the new one stays current.
  if (previous) ImGui::SetCurrentContext(previous);
}

DebugPanelDriver::~DebugPanelDriver() {
  if (ImGui::GetCurrentContext() == impl_->context) ImGui::SetCurrentContext(nullptr);
  ImGui::DestroyContext(impl_->context);
}

void DebugPanelDriver::Frame() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(impl_->context);
  ImGuiIO& io = ImGui::GetIO();
  // A fixed step, so a run does not depend on real time. The inputs must be set before NewFrame,
  // which reads them.
  io.DeltaTime = 1.0f / 60;
  io.MousePos = impl_->x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(impl_->x, impl_->y);
  io.MouseDown[0] = impl_->down;
  ImGui::NewFrame();
  DebugPanel::Instance().Draw(impl_->width, impl_->height);
  ImGui::Render();
  if (previous && previous != impl_->context) ImGui::SetCurrentContext(previous);
}

void DebugPanelDriver::MovePointer(float x, float y) {
  impl_->x = x;
  impl_->y = y;
}

void DebugPanelDriver::SetPointerDown(bool down) { impl_->down = down; }

bool DebugPanelDriver::Click(std::string_view tab, std::string_view control) {
  DebugPanel& panel = DebugPanel::Instance();
  panel.SelectTab(tab);
  Frame();
  Frame();  // a newly selected tab lays its contents out on the frame after
  const auto rect = panel.ControlRect(tab, control);
  // Returns with the pointer unmoved, though the tab stays selected.
  if (!rect) return false;
  MovePointer(rect->centerX(), rect->centerY());
  // Lets ImGui see the pointer over the control before the press.
  Frame();
  SetPointerDown(true);
  Frame();
  SetPointerDown(false);
  // An ImGui button fires on release by default, so its action runs inside this frame, before
  // Click returns.
  Frame();
  return true;
}

}  // namespace halvane
