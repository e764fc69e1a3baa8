/*
 * Keeps a toggle's on state, its check graphic and its group in step. A toggle is listed in its
 * group only while active and enabled, and turning one on makes the group turn its other listed
 * toggles off. Those changes bypass Set and write isOn_ directly.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetGroup(ToggleGroup* group) {
  if (group_.Get() == group) return;
  if (ToggleGroup* old = group_.Get()) old->Remove(this);
  group_ = group;
  if (group && isActiveAndEnabled()) {
    group->Add(this);
    // Joining while on turns off whichever toggle the group had on.
    if (isOn_) group->TurnedOn(this, true);
  }
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) {
    ShowGraphic();
    return;
  }
  ToggleGroup* g = group_.Get();
  // The last toggle on in a group that may not be empty stays on.
  if (!on && g && !g->allowSwitchOff && isActiveAndEnabled()) {
    const auto active = g->ActiveToggles();
    if (active.size() == 1 && active.front() == this) return;
  }
  // Stored before the group and listeners run, so handlers read the new state; the others' false
  // events come before this one's true.
  isOn_ = on;
  ShowGraphic();
  if (on && g && isActiveAndEnabled()) g->TurnedOn(this, notify);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
  if (Graphic* check = graphic.Get()) check->tint.a = isOn_ ? 1.0f : 0.0f;
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) {
    g->Add(this);
    if (isOn_) g->TurnedOn(this, true);
  }
  ShowGraphic();
}

// isOn_ survives disabling, so OnEnable can claim the group again.
void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.Get()) g->Remove(this);
}

void ToggleGroup::Add(Toggle* toggle) {
  for (const Ref<Toggle>& t : toggles_) {
    if (t.Get() == toggle) return;
  }
  toggles_.push_back(toggle);
}

// Also clears out references that have become null.
void ToggleGroup::Remove(Toggle* toggle) {
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; }),
                 toggles_.end());
}

void ToggleGroup::TurnedOn(Toggle* toggle, bool notify) {
  // Handlers may add or remove toggles, which would invalidate iterators into toggles_, so a copy
  // is walked.
  const std::vector<Ref<Toggle>> all = toggles_;
  for (const Ref<Toggle>& t : all) {
    if (!t || t.Get() == toggle || !t->isOn_) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& t : toggles_) {
    if (t && t->isOn_) out.push_back(t.Get());
  }
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const std::vector<Ref<Toggle>> all = toggles_;
  for (const Ref<Toggle>& t : all) {
    if (!t || !t->isOn_) continue;
    // Going through Set would leave the last toggle on when allowSwitchOff is false.
    t->isOn_ = false;
    t->ShowGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

}  // namespace engine
