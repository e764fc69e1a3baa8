#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace halvane {

// One tab of the debug panel: a named set of input fields and action buttons that a debug
// component registers. A field edits a value that lives elsewhere; it finds it again through its
// locator every frame, so a field whose owner has gone shows as absent instead of writing into
// freed memory. Fields and actions are shown in groups by category (uncategorised ones last, in
// the default group), each group in sort order and then in the order they were added.
class DebugPanelContainer {
 public:
  using Value = std::variant<bool*, int32_t*, int64_t*, float*, double*, std::string*>;
  using Locator = std::function<Value()>;  // a null pointer of the right type: absent now
  static constexpr int32_t DefaultSortOrder = INT32_MAX;
  static constexpr std::string_view DefaultGroup = "기타";

  struct Field {
    std::string name;
    std::string category;
    int32_t sortOrder = DefaultSortOrder;
    Locator locate;
    // A named-value field (an enumeration): the names shown and their numbers; the value is an
    // int32_t.
    std::vector<std::pair<std::string, int32_t>> choices;
  };
  struct Action {
    std::string name;
    std::string category;
    int32_t sortOrder = DefaultSortOrder;
    std::function<void()> run;
  };

  explicit DebugPanelContainer(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // A field over a value whose address stays valid while the container is registered.
  template <class T>
  Field& AddField(std::string name, T* value, std::string category = {},
                  int32_t sortOrder = DefaultSortOrder) {
    return AddField(std::move(name), Locator([value]() -> Value { return value; }), std::move(category),
                    sortOrder);
  }
  Field& AddField(std::string name, Locator locate, std::string category = {},
                  int32_t sortOrder = DefaultSortOrder);
  // An enumeration shown as a choice of its names.
  Field& AddChoice(std::string name, std::function<int32_t*()> locate,
                   std::vector<std::pair<std::string, int32_t>> choices, std::string category = {},
                   int32_t sortOrder = DefaultSortOrder);
  Action& AddAction(std::string name, std::function<void()> run, std::string category = {},
                    int32_t sortOrder = DefaultSortOrder);

  const std::vector<Field>& fields() const { return fields_; }
  const std::vector<Action>& actions() const { return actions_; }
  const Field* FindField(std::string_view name) const;
  const Action* FindAction(std::string_view name) const;

  // A field's value as text ("true"/"false", decimal numbers in the invariant form, the choice's
  // name); none when there is no such field or its value is absent now.
  std::optional<std::string> FieldText(std::string_view name) const;
  // Sets a field from text as its input would; false (nothing changed) when there is no such
  // field, its value is absent, or the text does not read as its type.
  bool SetFieldText(std::string_view name, std::string_view text);
  // Runs the action as its button does. An exception it throws is the panel's to report: it is
  // written to the engine log and the action counts as run. False when there is no such action.
  bool Run(std::string_view action);

  // The groups in display order, each with its fields' and actions' indexes in display order.
  struct Group {
    std::string category;
    std::vector<size_t> fields;
    std::vector<size_t> actions;
  };
  std::vector<Group> Groups() const;

 private:
  std::string name_;
  std::vector<Field> fields_;
  std::vector<Action> actions_;
};

// The debug panel of log builds: tabs of registered containers, fields as inputs, actions as
// buttons, drawn with the immediate-mode GUI over the game's canvases. The panel itself knows no
// game type; debug components register their containers and take them back when they go.
class DebugPanel {
 public:
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels from the top-left corner, y down
    float centerX() const { return x + width / 2; }
    float centerY() const { return y + height / 2; }
  };
  static constexpr const char* WindowTitle = "Debug";

  static DebugPanel& Instance();

  // A container of the same name is replaced in its place; a new one goes after the others.
  void Register(std::shared_ptr<DebugPanelContainer> container);
  void Unregister(std::string_view name);
  void Clear();
  DebugPanelContainer* Find(std::string_view name) const;
  const std::vector<std::shared_ptr<DebugPanelContainer>>& containers() const { return containers_; }

  // Shows that tab from the next drawn frame on.
  void SelectTab(std::string_view name) { wantedTab_ = std::string(name); }
  const std::string& shownTab() const { return shownTab_; }

  // The panel's controls inside the current GUI frame (between the GUI's NewFrame and Render).
  // The panel's window starts at the top-left corner, `width` x `height` pixels of the screen.
  void Draw(float screenWidth, float screenHeight);
  // Where a control (a field's input or an action's button) of the shown tab was drawn in the
  // last frame; none when it was not drawn (another tab, scrolled away, collapsed window).
  std::optional<Rect> ControlRect(std::string_view tab, std::string_view control) const;
  // The panel's window as last drawn (collapsed: its title bar); none before the first frame.
  const std::optional<Rect>& windowRect() const { return windowRect_; }

 private:
  void DrawContainer(DebugPanelContainer& container);
  std::vector<std::shared_ptr<DebugPanelContainer>> containers_;
  std::string wantedTab_;
  std::string shownTab_;
  struct Drawn {
    std::string tab, control;
    Rect rect;
  };
  std::vector<Drawn> drawn_;
  std::vector<Drawn> drawing_;
  std::optional<Rect> windowRect_;
};

// Drives the panel without a window or a renderer: its own GUI context, frames computed and
// thrown away, the pointer moved and pressed by hand. Tests and headless runs tap controls by
// name through it exactly as a mouse would.
class DebugPanelDriver {
 public:
  explicit DebugPanelDriver(int width = 540, int height = 960);
  ~DebugPanelDriver();
  DebugPanelDriver(const DebugPanelDriver&) = delete;
  DebugPanelDriver& operator=(const DebugPanelDriver&) = delete;

  void Frame();
  // Shows the tab, moves the pointer to the control's centre, presses and releases it over two
  // frames. False, and no press, when the control is not drawn.
  bool Click(std::string_view tab, std::string_view control);
  // The pointer, in pixels from the top-left corner.
  void MovePointer(float x, float y);
  void SetPointerDown(bool down);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace halvane
