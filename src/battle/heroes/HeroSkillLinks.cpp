// The hero side of what the skill casters ask of the subsystems above them, and the hero caster's
// installation on every hero object.
#include <optional>
#include <string>

#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerSkillController.h"
#include "battle/heroes/PlayerTemplate.h"
#include "battle/heroes/SkillManager.h"
#include "battle/skills/SkillSummons.h"
#include "core/GameUtilsLog.h"
#include "data/save/UserSecureDataManager.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// The costume row the casters' cool-down tables are built from.
class HeroCostumes final : public SkillHeroLink {
 public:
  RecordPtr<MSP_Costume> CostumeData(const AIActor* hero) const override {
    const auto* player = dynamic_cast<const Player*>(hero);
    return player ? player->CostumeData() : nullptr;
  }
};

// What an active-skill use shows: the special-skill icon of the hero's party slot, the running
// result's count and the HP bar's cool-down ring. The close-up belongs to the effects manager,
// which does not run yet: it is logged and skipped.
class HeroSkillHud final : public SkillHudLink {
 public:
  std::optional<int32_t> ActiveSkillIndex(const AIActor* hero) const override {
    const auto* player = dynamic_cast<const Player*>(hero);
    if (!player || !player->Data_ActiveSkill) return std::nullopt;
    return player->Data_ActiveSkill->index;
  }
  bool StartSpecialSkillIcon(int32_t actorIndex, const Data_HeroSkill& /*skill*/) override {
    if (!HeroLinks::battle || !HeroLinks::battle->HasSpecialSkillIcon(actorIndex)) return false;
    HeroLinks::battle->StartCooldownTimer(actorIndex);
    return true;
  }
  void StartSkillDirecting(AIActor* /*hero*/, const Data_HeroSkill& skill) override {
    GameUtils::Log("HeroSkillHud: no close-up is shown for " + skill.key);
  }
  void CountHeroSkill(const std::string& key) override {
    UserSecureDataManager* store = PlayerSources::Current().store;
    if (!store) return;
    Data_InGameResult result = store->GetGameResultData();
    result.useHeroSkill[key] += 1;
    store->SetGameResultData(result);
  }
  bool StartHpBarSkillCoolTime(AIActor* hero, std::function<std::pair<double, double>()> coolTime) override {
    HPSliderLink* bar = hero ? hero->hpSlider.Get() : nullptr;
    if (!bar) return false;
    bar->StartSkillCooltimer(std::move(coolTime));
    return true;
  }
};

}  // namespace

void InstallHeroSkills() {
  static HeroCostumes costumes;
  static HeroSkillHud hud;
  SkillLinks::hero = &costumes;
  SkillLinks::hud = &hud;
  SkillSummons::Install();
  PlayerTemplate::AddPart([](engine::GameObject& root) {
    // The AI heroes' templates bring their own caster.
    if (!root.GetComponent<PlayerSkillController>()) root.AddComponent<PlayerSkillController>();
    root.AddComponent<PlayerSkillCasterView>();
  });
  engine::TemplateRegistry::Global().Register(
      std::string(SkillManager::TemplatePath),
      [](engine::GameObject& root) { root.AddComponent<SkillManager>(); });
  // Every in-game root gets its stage-start manager unless its template brought one.
  InGame::AddRootPart([](InGame& root) {
    engine::GameObject* object = root.gameObject();
    if (root.skillManager || !object) return;
    root.skillManager = object->GetOrAddComponent<SkillManager>();
  });
}

}  // namespace halvane
