/*
 * Gives the hub's tests a scene to act on and a place to read the result. The fakes take the place
 * of the links the hub calls and write the actions they receive as text lines into one journal;
 * their plain queries answer from fields and write nothing. The fixture points StandInJournal at
 * its own vector in SetUp, builds a hub from the registered template and unhooks the vector in
 * TearDown. A test adds the fakes it needs, drives the hub and compares Take() with the lines it
 * expects, so the wording and order of those lines matter to the tests.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Format.h"
#include "core/StaticSet.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "hub/HubLinks.h"
#include "hub/HubStandIns.h"
#include "platform/AudioToolkit.h"
#include "platform/CrashReporter.h"
#include "platform/DataRoot.h"
#include "platform/DeviceInfo.h"
#include "support/TestSupport.h"

namespace halvane::hubtest {

// The in-game root as the teardowns see it; every call goes into the shared journal.
class InGameFake final : public InGameLink {
 public:
  // Runs as soon as the component is added, so after AddRoot the hub already finds the fake
  // through the link's shared instance; no frame has to pass.
  void Awake() override { SetInstance(this); }
  // These fields are the answers of the const queries below, and a test changes them directly:
  // with spectate set, IsSpectateCamera returns true and the hub leaves the camera distance alone.
  GameDefine::StageType stageType = GameDefine::StageType::Normal;
  std::optional<std::string> stageLevel = "Chapter1_Stage3";
  bool hasPlayer = true;
  bool hasPlayerManager = true;
  bool spectate = false;

  GameDefine::StageType CurrentStageType() const override { return stageType; }
  std::optional<std::string> RunningStageLevel() const override { return stageLevel; }
  bool HasPlayer() const override { return hasPlayer; }
  void Player_SkillControllerInit(bool force) override {
    // Arguments are part of the line. Format writes a true bool as True, with a capital, so
    // expected strings must spell it that way.
    Note(base::Format("Player_SkillControllerInit({0})", force));
  }
  void Player_BuffAllExpired() override { Note("Player_BuffAllExpired()"); }
  void Player_RemoveAllBuff() override { Note("Player_RemoveAllBuff()"); }
  void Player_RefreshSpecialGimmicType() override { Note("Player_RefreshSpecialGimmicType()"); }
  void Player_DespawnAllEffects() override { Note("Player_DespawnAllEffects()"); }
  void SkillManager_Reset_AppliedPotion() override { Note("SkillManager_Reset_AppliedPotion()"); }
  void SkillManager_Update_AppliedPotion() override { Note("SkillManager_Update_AppliedPotion()"); }
  void PauseSkillCoolTimer(bool onOff, bool force) override {
    Note(base::Format("PauseSkillCoolTimer({0}, {1})", onOff, force));
  }
  void Init_Items() override { Note("Init_Items()"); }
  void Init_Stage(bool clearData) override { Note(base::Format("Init_Stage({0})", clearData)); }
  void StageManager_DespawnAllMap() override { Note("StageManager_DespawnAllMap()"); }
  void StageManager_ClearFloorDatas() override { Note("StageManager_ClearFloorDatas()"); }
  void InitTransitionCompleteAction() override { Note("InitTransitionCompleteAction()"); }
  void InitSkillCollTimer() override { Note("InitSkillCollTimer()"); }
  void ActorMarkManager_RemoveAllBubble() override { Note("ActorMarkManager_RemoveAllBubble()"); }
  void ClearDelayedStartActorList() override { Note("ClearDelayedStartActorList()"); }
  void PlayerManager_DespawnOthers(bool despawnPlayer) override {
    Note(base::Format("PlayerManager_DespawnOthers({0})", despawnPlayer));
  }
  void ClearInteraction() override { Note("ClearInteraction()"); }
  void ClearInteractionUpdate() override { Note("ClearInteractionUpdate()"); }
  void GameEffectManager_StopAllSkillDirecting() override {
    Note("GameEffectManager_StopAllSkillDirecting()");
  }
  void SetUIControl_CanvasOnOff(bool onOff) override {
    Note(base::Format("SetUIControl_CanvasOnOff({0})", onOff));
  }
  void SetPlayerCameraActive(bool active) override {
    Note(base::Format("SetPlayerCameraActive({0})", active));
  }
  void SetCamera2DControllerEnabled(bool enabled) override {
    Note(base::Format("SetCamera2DControllerEnabled({0})", enabled));
  }
  void SetBGM() override { Note("SetBGM()"); }
  void CheckDPadView() override { Note("CheckDPadView()"); }
  void DoInGameLoadComplete() override { Note("DoInGameLoadComplete()"); }
  void ResetJoyStick() override { Note("ResetJoyStick()"); }
  bool HasPlayerManager() const override { return hasPlayerManager; }
  bool IsSpectateCamera() const override { return spectate; }
  void SetPlayerCameraDistance(float distance) override {
    Note(base::Format("SetPlayerCameraDistance({0})", distance));
  }
  void FlipHeroNicknameLabels() override { Note("FlipHeroNicknameLabels()"); }

 private:
  // The prefix tells the fakes apart, since their lines share one journal and a test may compare
  // the order across them.
  void Note(const std::string& call) { StandInJournal::Record("inGame." + call); }
};

class OutGameFake final : public OutGameLink {
 public:
  void Awake() override { SetInstance(this); }
  void StageInfo_ResetTimer() override { Note("StageInfo_ResetTimer()"); }
  void StageInfo_KillTweeners() override { Note("StageInfo_KillTweeners()"); }
  void StageInfo_InitDPSCheck() override { Note("StageInfo_InitDPSCheck()"); }
  void LeftArea_ClearInitIngame() override { Note("LeftArea_ClearInitIngame()"); }
  void LeftArea_FlipDropNoticeList() override { Note("LeftArea_FlipDropNoticeList()"); }
  void SetTopActive(bool active) override { Note(base::Format("SetTopActive({0})", active)); }
  void SetLeftAreaActive(bool active) override { Note(base::Format("SetLeftAreaActive({0})", active)); }
  void OnOffBottomView(bool onOff) override { Note(base::Format("OnOffBottomView({0})", onOff)); }
  // Reports success for either side; which side was asked for shows in the journal line alone.
  bool SetPotionAlignLeft(bool left) override {
    Note(base::Format("SetPotionAlignLeft({0})", left));
    return true;
  }

 private:
  void Note(const std::string& call) { StandInJournal::Record("outGame." + call); }
};

// Its mere presence decides the music switch: while it is bound, the hub plays the lobby's music
// even if a stage is there too.
class MainMenuFake final : public MainMenuLink {
 public:
  void Awake() override { SetInstance(this); }
  bool hasViewer = true;
  bool HasAutoPlayActorsViewer() const override { return hasViewer; }
  void AutoPlay_RefreshToAotoPlayActor() override { Note("AutoPlay_RefreshToAotoPlayActor()"); }
  void AutoPlayViewer_Set3DViewActive(bool active) override {
    Note(base::Format("AutoPlayViewer_Set3DViewActive({0})", active));
  }
  void AutoPlayViewer_SetCustomAmbientLight(bool isCustom) override {
    Note(base::Format("AutoPlayViewer_SetCustomAmbientLight({0})", isCustom));
  }
  void Footer_OnWorldButtonClicked() override { Note("Footer_OnWorldButtonClicked()"); }

 private:
  void Note(const std::string& call) { StandInJournal::Record("mainMenu." + call); }
};

// Bound for exactly its own lifetime: the constructor sets the shared instance and the destructor
// clears it, so no pointer to a dead fake remains. Two alive at once would get in each other's
// way, because the first to die clears the instance for both.
class StageFlowFake final : public StageFlowLink {
 public:
  StageFlowFake() { SetInstance(this); }
  ~StageFlowFake() override { SetInstance(nullptr); }
  int32_t TotalMonsterExpForMopup(int32_t chapter, int32_t stage) override {
    StandInJournal::Record(base::Format("stageFlow.TotalMonsterExpForMopup({0}, {1})", chapter, stage));
    // Depends on the stage alone, which keeps results easy to work out by hand: stage 3 gives 30
    // in whichever chapter. The chapter can be checked in the journal line.
    return 10 * stage;
  }
  MopupResult UpdateRunningResult() override {
    StandInJournal::Record("stageFlow.UpdateRunningResult()");
    return {};
  }
};

// A hub made from its template in a fresh data folder, on a hand-moved engine, with every
// stand-in call and start step written into `journal`.
class HubTest : public ::testing::Test {
 protected:
  HubTest() : dataRoot(temp.path()) {}
  void SetUp() override {
    // These services are shared by the whole process. Without the resets a test would see the
    // crash keys, playing music or device language left by the one before it.
    platform::CrashReporter::Instance().Reset();
    platform::AudioToolkit::Instance().Reset();
    platform::DeviceInfo::Instance().Reset();
    StandInJournal::Set(&journal);
    RegisterCoreTemplate();
  }
  void TearDown() override {
    StandInJournal::Set(nullptr);
    InGameLink::TimeScale = 1.0f;
    StageFlowLink::CurrentMaxChapter = 1;
    // A login against a real server leaves its clock offset behind; the next test's game time
    // must read its own clock.
    StaticSet::ServerDateTime = StaticSet::ClientDateTime = base::DateTime();
  }

  // The hub as the boot loader makes it, not yet started.
  Core* MakeHub() {
    engine::InstantiateOptions options;
    options.name = Core::ObjectName;
    engine::GameObject* object = engine::Instantiate(CoreTemplatePath, options);
    EXPECT_NE(nullptr, object);
    core = object->GetComponent<Core>();
    // ManagedStart_0 is left to the test, which can first store a setting or hook
    // onManagedStartStep.
    core->Init();
    return core;
  }
  // Puts T on a new object of its own. The engine owns that object; the caller borrows the
  // pointer.
  template <class T>
  T* AddRoot(const char* name) {
    return engine::GameObject::Create(name)->AddComponent<T>();
  }
  // What the journal gained since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // The swap empties the vector but keeps its address, which StandInJournal still points to.
    // Calling twice in a row gives an empty list the second time.
    out.swap(journal);
    return out;
  }
  // The field must be bound, as the reference is taken from its pointer without a check.
  template <class T>
  T& StandIn(const engine::Ref<T>& field) {
    return *field.Get();
  }

  // The order of these members matters: dataRoot is built from temp's path, and destruction runs
  // backwards, so the folder outlives what uses it. The journal dies before the host, which is why
  // TearDown has to unhook it first.
  testsupport::TempDir temp;
  platform::ScopedDataRoot dataRoot;
  engine::TestHost host;
  std::vector<std::string> journal;
  // Set by MakeHub alone. A test that calls InstantiateAndStartCore must use the pointer it gets
  // back.
  Core* core = nullptr;
};

}  // namespace halvane::hubtest
