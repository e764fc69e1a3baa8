#pragma once

// The markers over actors: the warning mark a monster shows for a moment before an attack
// skill (it neither turns nor can be pushed meanwhile), and speech bubbles (typed lines picked
// from the localisation, free texts, long texts, icons) shown for a few seconds. One actor has
// at most one mark and one bubble at a time. One manager lives on the in-game root.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Vector3.h"
#include "battle/actors/ActorOverheadLink.h"
#include "battle/skills/SkillLinks.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "presentation/SpeechBubble.h"
#include "battle/heroes/InGameOwners.h"

namespace engine {
class Transform;
}

namespace halvane {

class AIActor;
struct Data_Skill;

class ActorMarkManager : public ActorMarkManagerLink {
 public:
  using SpeechBubbleType = halvane::SpeechBubbleType;
  static constexpr std::string_view MarkTemplate = "ExclamationMark";
  static inline float MarkDuration = 0.65f;
  static inline const base::Vector3 offset{-0.72f, 0.15f, 0.26f};
  static inline const base::Vector3 offsetWithHP{-0.72f, 0.4627f, 0.802f};
  static inline float Second_RandomSpeech_Min = 10;
  static inline float Second_RandomSpeech_Max = 20;
  static constexpr float MarkScale = 3.5f;
  static constexpr float BubbleScale = 3.5f;
  // Texts longer than this go into the stretching bubble.
  static constexpr int32_t ChangeableCharCount = 8;

  // The manager of the running in-game root; none without one.
  static ActorMarkManager* Current();

  // ---- warning marks ----
  // The actor neither turns nor is pushed; the mark shows; after MarkDuration onNext runs, the
  // mark goes and onComplete runs. The timer is kept as the actor's behaviour timer, so the
  // actor's reset cancels it (without onNext or onComplete); a manager disabled meanwhile ends
  // it early with onComplete only.
  void SpawnMarkToActor(AIActor* aiActor, std::shared_ptr<const Data_Skill> skill,
                        std::function<void()> OnNext, std::function<void()> OnComplete);
  void SpawnMark(AIActor* from, std::shared_ptr<const Data_Skill> skill);
  // Turning and pushes allowed again; with force the announced skill's cool-down is reset
  // (the interrupted skill can be used at once); the mark goes.
  void DesposeTimer(AIActor* aiActor, bool force);
  void DespawnMark(AIActor* from);
  bool HasMark(const AIActor* actor) const;

  // ---- speech ----
  // Random chatter every 10 to 20 s of game time while the actor is enabled.
  engine::Subscription StartRandomSpeech(AIActor* actor);
  // A typed line for seconds; the action runs in every case: when the line ends or is removed,
  // or at once when none is shown.
  void AddBubble(AIActor* from, SpeechBubbleType bubbleType, float sec);
  void AddBubbleAction(AIActor* from, SpeechBubbleType bubbleType, std::function<void()> action, float sec);
  // A typed bubble without timer; none when the actor already speaks (other than a Retreat,
  // which replaces the line) or has no line of the type.
  SpeechBubble* SetBubble(AIActor* from, SpeechBubbleType bubbleType, std::function<void()> action);
  // Free text, long text and icon bubbles replace the actor's bubble; the handle ends them early.
  engine::Subscription AddBubble(AIActor* from, const std::string& text, float sec);
  engine::Subscription AddBubble_Changeable(AIActor* from, const std::string& text, float sec);
  engine::Subscription AddIconBubble(AIActor* from, const std::string& iconKey, float sec);
  SpeechBubble* SetBubble(AIActor* from, const std::string& text);
  SpeechBubble* SetBubble_Changeable(AIActor* from, const std::string& text);
  SpeechBubble* SetIconBubble(AIActor* from, const std::string& iconKey);
  engine::Subscription StartBubbleTimer(SpeechBubble* bubble, float sec);
  bool IsSpeeching(const AIActor* actor) const;
  SpeechBubble* GetSpeechBubble(const AIActor* actor) const;
  static bool CheckPriority(SpeechBubbleType typeBefore, SpeechBubbleType typeAfter);
  // The actor's bubble goes: its timer ends, its action runs.
  void RemoveBubble(AIActor* from) override;
  // Every bubble goes, no action runs.
  void RemoveAllBubble() override;
  bool AddRetreatBubble(AIActor* actor, float seconds, std::function<void()> onEnd) override;

  void OnDisable() override;
  void OnDestroy() override;

  // The running game's marks: the mark and bubble templates, a manager on every in-game root
  // (unless its template wired one) and the actors' and skill casters' links.
  static void Install();
  // The pooled "ExclamationMark", made in code.
  static void RegisterTemplates();
  static void UnregisterTemplates();

 private:
  struct MarkEntry {
    engine::Ref<AIActor> actor;
    engine::Ref<engine::Transform> mark;
    uint64_t generation = 0;
    std::shared_ptr<const Data_Skill> skill;
  };
  struct BubbleEntry {
    engine::Ref<AIActor> actor;
    engine::Ref<SpeechBubble> bubble;
    uint64_t generation = 0;
  };
  struct MarkRun;

  SpeechBubble* Spawn(std::string_view name, AIActor* from);
  void Place(SpeechBubble* bubble, AIActor* from, uint64_t generation);
  void FinishMark(const std::shared_ptr<MarkRun>& run, bool fired);
  void EndAllMarks();
  // The pool's hand-out of the instance is still the one recorded.
  static bool IsSameHandOut(const engine::Transform* instance, uint64_t generation);

  std::unordered_map<const AIActor*, MarkEntry> MarkDic;
  std::unordered_map<const AIActor*, BubbleEntry> bubbleList;
  std::vector<std::shared_ptr<MarkRun>> marksRunning_;
};

// The marks and bubbles as the actors and the skill casters see them; they reach the running
// root's manager (none: no bubble, no mark, and the caster keeps its own wait).
class ActorMarkLinks final : public ActorOverheadLink, public SkillMarkLink {
 public:
  static ActorMarkLinks& Link();
  // Takes the empty slots; ones another implementation holds are left alone.
  static void Install();

  bool CantShowETCEffect() const override;
  bool HasRandomSpeech(const AIActor* actor) const override;
  engine::Subscription StartRandomSpeech(AIActor* actor) override;
  engine::Subscription AddBubble(AIActor* actor, const std::string& text, float seconds) override;
  engine::Subscription AddBubble_Changeable(AIActor* actor, const std::string& text, float seconds) override;
  engine::Subscription AddIconBubble(AIActor* actor, const std::string& iconKey, float seconds) override;
  void RemoveBubble(AIActor* actor) override;
  base::Vector3 HeroHPSliderOffset() const override;
  base::Vector3 MonsterHPSliderOffset(const AIActor* monster) const override;
  std::string NickName() const override;
  base::Quaternion CameraFacing() const override;

  void SpawnMarkToActor(AIActor* actor, double seconds) override;
  bool SpawnMarkToActor(AIActor* actor, std::shared_ptr<const Data_Skill> skill, std::function<void()> onNext,
                        std::function<void()> onComplete, double seconds) override;
};

}  // namespace halvane
