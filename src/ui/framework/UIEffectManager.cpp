/*
 * Shows full-screen effects in place of the lobby and the popups, and brings both back afterwards.
 * Show takes an effect from this manager's own pool and records it in popUpBufferList; Hide
 * returns the effects, at once or one frame later, and ends in Restore. The popup manager reads
 * the same list and keeps the game paused while it has entries, so removing an entry matters as
 * much as hiding its object.
 */
#include "ui/framework/UIEffectManager.h"

#include <exception>
#include <vector>

#include "common/GameUtilsLog.h"
#include "engine/ui/UIParticle.h"
#include "hub/Core.h"

namespace halvane {

namespace {

void SetDepths(engine::GameObject& effect, bool on) {
  for (engine::UIParticleDepth* depth : effect.GetComponentsInChildren<engine::UIParticleDepth>(true))
    depth->SetEnabled(on);
}

engine::GameObject* PopUpRootObject() {
  Core* core = Core::Instance();
  return core && core->uiPopUpManager ? core->uiPopUpManager->gameObject() : nullptr;
}

}  // namespace

void UIEffectManager::Awake() {
  if (!poolManager && gameObject()) poolManager = gameObject()->GetOrAddComponent<PopUpPools>();
  popUpBufferList.clear();
}

void UIEffectManager::Show(std::string_view name) {
  GameUtils::Log("UIEffectManager / Show () " + std::string(name));
  IsViewPopUps = true;
  if (MainMenuLink* lobby = MainMenuLink::Instance()) {
    // The lobby is remembered by reference, so Restore can switch on the same object later, or
    // skip it if it has been destroyed.
    lobby->gameObject()->SetActive(false);
    latestOpen = lobby->gameObject();
  }
  if (engine::GameObject* popUps = PopUpRootObject()) popUps->SetActive(false);
  auto it = popUpBufferList.find(name);
  // An effect still in the list is reused without asking the pool. An entry whose object was
  // destroyed counts as absent and is overwritten by insert_or_assign.
  if (it == popUpBufferList.end() || !it->second) {
    engine::Transform* spawned = poolManager ? poolManager->Spawn(name, true) : nullptr;
    if (!spawned) return;
    it = popUpBufferList
             .insert_or_assign(std::string(name), engine::Ref<engine::GameObject>(spawned->gameObject()))
             .first;
  }
  engine::GameObject* effect = it->second.Get();
  SetDepths(*effect, true);
  effect->transform()->SetParent(transform(), false);
  effect->transform()->SetLocalPosition({0, 0, 0});
  effect->transform()->SetLocalScale({1, 1, 1});
  // The effect is already a child here, so childCount - 1 is the last position and puts it above
  // its siblings.
  effect->transform()->SetSiblingIndex(transform()->childCount() - 1);
  effect->SetActive(true);
}

void UIEffectManager::Hide() {
  GameUtils::Log("UIEffectManager / Hide () ");
  try {
    // Every effect goes back; one whose particle canvases must start again from empty waits a
    // frame for them, so the buffer never keeps an effect that holds the pause.
    std::vector<std::string> later;
    std::vector<engine::Ref<engine::UIParticleCanvas>> canvases;
    std::vector<std::string> done;
    for (const auto& [name, effect] : popUpBufferList) {
      if (!effect || !poolManager || !poolManager->IsSpawned(effect->transform())) continue;
      SetDepths(*effect, false);
      const auto found = effect->GetComponentsInChildren<engine::UIParticleCanvas>(false);
      if (found.empty()) {
        poolManager->Despawn(effect->transform());
        done.push_back(name);
        continue;
      }
      for (engine::UIParticleCanvas* canvas : found) canvases.emplace_back(canvas);
      later.push_back(name);
    }
    // Names are collected first and erased here, because erasing inside the loop would invalidate
    // the iterator it stands on.
    for (const std::string& name : done) popUpBufferList.erase(name);
    if (later.empty()) {
      Restore();
      return;
    }
    nextFrame_ = engine::EveryUpdate([this, later, canvases](int64_t) {
      // Ends the per-frame subscription first, so the work runs once even if a later step throws.
      // The inner try is needed because this runs long after the one around Hide has been left.
      nextFrame_.Dispose();
      try {
        // Canvases are started again before their effects go back, since Despawn switches the
        // objects off. A canvas destroyed during the waiting frame is skipped.
        for (const auto& canvas : canvases)
          if (canvas) canvas->Initialize();
        for (const std::string& name : later) {
          const auto it = popUpBufferList.find(name);
          // The entry may have been removed during the waiting frame.
          if (it == popUpBufferList.end()) continue;
          if (it->second && poolManager) poolManager->Despawn(it->second->transform());
          popUpBufferList.erase(it);
        }
        Restore();
      } catch (const std::exception& e) {
        GameUtils::LogException(e);
      }
    });
    nextFrame_.AddTo(this);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

void UIEffectManager::Restore() {
  IsViewPopUps = false;
  if (engine::GameObject* lobby = latestOpen.Get()) lobby->SetActive(true);
  if (engine::GameObject* popUps = PopUpRootObject()) popUps->SetActive(true);
}

}  // namespace halvane
