/*
 * Drives the hero's animator: writes its parameters, answers which state is playing and swaps the
 * clips of skill slots. Init is needed for each new model, since it hands the animator to the base
 * class and collects the parameter names that the Move and Hit setters check. Clip swapping has an
 * order of its own: SetAnimtorController builds the override list from the animator's states, and
 * SetMotion swaps nothing until that list exists.
 */
#include "presentation/PlayerModelAnimationController.h"

#include <algorithm>

#include "battle/actors/AIActor.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

// Null means either that no base clip has the name or that its pair has no replacement yet. The
// pointer leads into pairs, so it should not be kept across changes to the list.
const engine::AnimationClip* AnimationClipOverrides::Get(std::string_view name) const {
  for (const auto& [base, replacement] : pairs) {
    if (base.name == name) return replacement ? &*replacement : nullptr;
  }
  return nullptr;
}

void AnimationClipOverrides::Set(std::string_view name, engine::AnimationClip clip) {
  for (auto& [base, replacement] : pairs) {
    if (base.name == name) {
      replacement = std::move(clip);
      return;
    }
  }
}

void PlayerModelAnimationController::Awake() {
  ModelAnimationController::Awake();
  if (AIActor* own = GetComponent<AIActor>()) aiActor = own;
}

void PlayerModelAnimationController::Init(engine::Animator* modelAnimator, AIActor* actor) {
  // A null actor falls back to the one Awake found on this object.
  ModelAnimationController::Init(modelAnimator, actor ? actor : aiActor.Get());
  // Emptied before the controller check, so a model without a controller does not inherit the
  // previous model's names; Move and Hit then do nothing.
  validParameters.clear();
  const engine::AnimatorController* controller = modelAnimator ? modelAnimator->controller() : nullptr;
  if (!controller) return;
  for (const auto& parameter : controller->parameters) validParameters.push_back(parameter.name);
}

void PlayerModelAnimationController::SetParameters_Move(bool on) {
  engine::Animator* model = GuardedAnimator();
  if (!model) return;
  if (std::find(validParameters.begin(), validParameters.end(), "Move") == validParameters.end()) return;
  // Written only on a change, so this can be called every frame with the same value.
  if (model->GetBool("Move") != on) model->SetBool("Move", on);
}

void PlayerModelAnimationController::SetParameters_Die(bool on) {
  engine::Animator* model = GuardedAnimator();
  if (model && model->GetBool("Die") != on) model->SetBool("Die", on);
}

void PlayerModelAnimationController::SetParameters_Dash(bool on) {
  engine::Animator* model = GuardedAnimator();
  if (model && model->GetBool("Dash") != on) model->SetBool("Dash", on);
}

void PlayerModelAnimationController::SetParameters_Attack() {
  // A trigger is raised on every call; there is no current value to compare with, as there is for
  // the bools.
  if (engine::Animator* model = GuardedAnimator()) model->SetTrigger("Attack");
}

void PlayerModelAnimationController::SetParameters_ClawAttack() {
  if (engine::Animator* model = GuardedAnimator()) model->SetTrigger("ClawAttack");
}

void PlayerModelAnimationController::SetParameters_Hit() {
  engine::Animator* model = GuardedAnimator();
  if (!model) return;
  if (std::find(validParameters.begin(), validParameters.end(), "Hit") == validParameters.end()) return;
  model->SetTrigger("Hit");
}

bool PlayerModelAnimationController::CheckCurrentAnimation(std::string_view name) const {
  return animator && animator->IsName(name);
}

std::string PlayerModelAnimationController::CurrentAnimation() const {
  // Without an animator the answer is "Idle", so callers always get a state name to compare.
  return animator ? animator->currentStateName() : std::string("Idle");
}

void PlayerModelAnimationController::SetAnimatorUnscaled(bool on) {
  if (on == IsAnimatorUnscaled) return;
  if (animator)
    animator->updateMode =
        on ? engine::Animator::UpdateMode::UnscaledTime : engine::Animator::UpdateMode::Normal;
  IsAnimatorUnscaled = on;
}

void PlayerModelAnimationController::SetAnimtorController() {
  const engine::AnimatorController* controller = animator ? animator->controller() : nullptr;
  if (!controller) return;
  // Starts a fresh list, so replacements recorded earlier are dropped from it. There is one pair
  // per state: a clip used by two states appears twice, and Get and Set reach the first.
  clipOverrides = std::make_unique<AnimationClipOverrides>(controller->states.size());
  for (const auto& state : controller->states) clipOverrides->pairs.emplace_back(state.clip, std::nullopt);
}

bool PlayerModelAnimationController::CheckAnimationClips(const std::vector<engine::AnimationClip>& clips,
                                                         std::string_view name) {
  for (const auto& clip : clips) {
    if (clip.name == name) return true;
  }
  return false;
}

// For index 2 the key is HeroSkillAnimation_2. With nothing saved the slot's clip name becomes
// Skill_2; given a clip named Slash, the base clip Skill_2 is replaced by Slash, and Slash is
// saved under the key.
void PlayerModelAnimationController::SetMotion(int32_t index, const engine::AnimationClip& clip) {
  Core* hub = Core::Instance();
  UserSecureDataManager* store = hub ? hub->userSecureDataManager.Get() : nullptr;
  const std::string key = SkillAnimationKey + std::to_string(index);
  std::string saved = store ? store->GetData(key).str() : std::string();
  if (saved.empty()) {
    saved = "Skill_" + std::to_string(index);
    // The default name is saved even if no swap follows, for instance when the override list has
    // not been built.
    if (store) store->SetData(key, base::Text(saved));
  }
  if (!animator || !clipOverrides) return;
  std::vector<engine::AnimationClip> clips;
  for (const auto& pair : clipOverrides->pairs) clips.push_back(pair.first);
  // Compared with the base clips, not their replacements; when no base clip has the saved name,
  // the list, the animator and the saved name stay as they are.
  if (!CheckAnimationClips(clips, saved)) return;
  clipOverrides->Set(saved, clip);
  animator->ApplyOverrides({{saved, clip}});
  // Comes last, since the old name is needed to find the pair, and the new one is saved only once
  // the swap has been applied.
  if (store) store->SetData(key, base::Text(clip.name));
  if (AppSwitch::IsLog()) GameUtils::Log("AnimationController " + saved + " " + clip.name);
}

}  // namespace halvane
