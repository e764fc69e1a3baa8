#pragma once

#include <vector>

#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

// On or off, switched by a tap; its graphic (the check mark) shows only while on. In a group
// at most one toggle is on, and unless the group allows switching off, tapping the one that is
// on leaves it on.
class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& data) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class ToggleGroup final : public Component {
 public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;  // those on
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }
  void SetAllTogglesOff(bool notify = true);

 private:
  friend class Toggle;
  void Add(Toggle* toggle);
  void Remove(Toggle* toggle);
  void TurnedOn(Toggle* toggle, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
