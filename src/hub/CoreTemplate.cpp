/*
 * Builds the hub object and brings it to life. RegisterCoreTemplate hands BuildCore to the
 * engine's template registry, and InstantiateAndStartCore later asks for that path, which gives a
 * new object carrying Core and its managers. BuildCore takes its replaceable parts from two
 * process-wide registries, CoreTemplateManagers and CoreTemplateAddressableAssetManager. Both are
 * read while the object is being built, so a factory set afterwards reaches only the next hub.
 */
#include "hub/CoreTemplate.h"

#include <filesystem>
#include <memory>

#include "common/AppSwitch.h"
#include "core/EnginePhysicsQueries.h"
#include "core/GameSoundManager.h"
#include "core/LocalizationDataManager.h"
#include "core/StaticSet.h"
#include "core/TextMeshFontAssetManager.h"
#include "data/balance/MSPManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "hub/Core.h"
#include "hub/EaseTypeCollection.h"
#include "hub/GameSceneManager.h"
#include "hub/HubContent.h"
#include "hub/HubServiceBindings.h"
#include "hub/HubStandIns.h"
#include "hub/InGamePools.h"
#include "hub/OutGameScreensStandIn.h"
#include "hub/RecordingOutGameServer.h"
#include "platform/FontAsset.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// The registered factory's manager, else the stand-in.
template <class StandIn, class Link>
Link* MakeManager(const CoreManagerFactories::Factory<Link>& factory, engine::GameObject& root) {
  if (factory)
    if (Link* made = factory(root)) return made;
  // Link is deduced from the factory while StandIn is named at each call; StandIn must derive from
  // Link for this return to convert.
  return root.AddComponent<StandIn>();
}

// The order of the steps matters: several components take an earlier one as a constructor
// argument, and the hooks at the end receive a Core whose fields above are already filled.
void BuildCore(engine::GameObject& root) {
  Core* core = root.AddComponent<Core>();
  core->appSwitch = root.AddComponent<AppSwitch>();
  core->staticSet = root.AddComponent<StaticSet>();
  core->userSecureDataManager = root.AddComponent<UserSecureDataManager>();
  // One loader is shared by the hub and MSPManager, each holding the same shared_ptr.
  std::shared_ptr<TextAssetLoader> assets = HubContent::MakeResourceLoader();
  core->textAssets = assets;
  core->mspManager = root.AddComponent<MSPManager>(assets);
  // Reads the pointer out of the field, so mspManager must be assigned first.
  root.AddComponent<HubServiceBindings>(core->mspManager.Get());
  core->gameSoundManager = root.AddComponent<GameSoundManager>();
  LocalizationDataManager* language = root.AddComponent<LocalizationDataManager>();
  // The map is given plain pointers from font.get(), so the library goes on owning the fonts. Of
  // two fonts with the same name, the later one stays.
  for (const auto& font : platform::FontLibrary::Instance().Fonts())
    language->fontAssets[font->Name()] = font.get();
  core->localizationDataManager = language;
  core->textMeshFontAssetManager = root.AddComponent<TextMeshFontAssetManager>(*language);
  core->gameSceneManager = root.AddComponent<GameSceneManager>();

  const CoreManagerFactories& managers = CoreTemplateManagers();
  core->localNotificationManager =
      MakeManager<LocalNotificationManagerStandIn>(managers.localNotificationManager, root);
  core->instantDeviceID = MakeManager<InstantDeviceIDStandIn>(managers.instantDeviceID, root);
  core->appLovinMaxManager = MakeManager<AppLovinMaxManagerStandIn>(managers.appLovinMaxManager, root);
  core->chattingManager = MakeManager<ChattingManagerStandIn>(managers.chattingManager, root);
  core->photonChatManager = MakeManager<PhotonChatManagerStandIn>(managers.photonChatManager, root);
  core->shotSelectManager = MakeManager<ShotSelectManagerStandIn>(managers.shotSelectManager, root);
  core->signalRLoadingUI = MakeManager<SignalRLoadingUIStandIn>(managers.signalRLoadingUI, root);
  core->signalRManager = MakeManager<SignalRManagerStandIn>(managers.signalRManager, root);
  // The pool keeps its instances on a child of its own, out of the way of the hub's fields.
  engine::GameObject* poolObject = engine::GameObject::Create(std::string(InGamePools::ObjectName), &root);
  // Made before InGamePools, which is constructed with this pool.
  auto* pool = poolObject->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder),
                                                            std::string(InGamePools::ObjectName));
  core->inGamePools = poolObject->AddComponent<InGamePools>(pool);
  GameLayers::Register();
  // The flight cards' named ease curves, drawn in the content.
  core->easeTypeCollection = root.AddComponent<EaseTypeCollection>();
  {
    // With an error_code, exists reports a failed look-up as false instead of throwing, so an
    // unreadable path is treated like an absent file and LoadFile is skipped.
    std::error_code missing;
    const auto curves = EaseTypeCollection::ContentFile(HubContent::ContentDir());
    if (std::filesystem::exists(curves, missing)) core->easeTypeCollection->LoadFile(curves);
  }
  // These factories run with the pools and ease curves already in place, unlike the ones called
  // further up.
  core->uiPopUpManager = MakeManager<UIPopUpManagerStandIn>(managers.uiPopUpManager, root);
  core->outGameServer = MakeManager<RecordingOutGameServer>(managers.outGameServer, root);
  core->outGameScreens = MakeManager<OutGameScreensStandIn>(managers.outGameScreens, root);
  // The asset delivery manager, when the boot subsystem registered one.
  if (const AddressableAssetManagerFactory& assets = CoreTemplateAddressableAssetManager())
    assets(root, *core);
  // Each hook is tested first because calling an empty std::function throws. They run in this
  // fixed order, so a later hook can rely on fields wired by an earlier one.
  if (managers.platformServices) managers.platformServices(root, *core);
  if (managers.gameDataManager) managers.gameDataManager(root, *core);
  if (managers.uiFramework) managers.uiFramework(root, *core);
  if (managers.tutorialManager) managers.tutorialManager(root, *core);
  if (managers.autoPlayManager) managers.autoPlayManager(root, *core);
  if (managers.autoTestManager) managers.autoTestManager(root, *core);
}

}  // namespace

// The static is created on the first call, so callers may fill it at any point of start-up,
// whatever the initialisation order of other source files.
CoreManagerFactories& CoreTemplateManagers() {
  static CoreManagerFactories factories;
  return factories;
}

void RegisterCoreTemplate() {
  // Only the builder is stored here; factories may still be set between this call and the
  // instantiation.
  engine::TemplateRegistry::Global().Register(std::string(CoreTemplatePath), BuildCore);
}

Core* InstantiateAndStartCore(std::function<void(std::string_view step)> onStep) {
  // A hub left from an earlier run goes before the new one is made.
  while (engine::GameObject* old = engine::GameObject::Find(Core::ObjectName)) {
    // The loop repeats until Find returns nothing, so several leftover hubs all go; each must drop
    // out of Find's results for the loop to end.
    old->SetActive(false);
    engine::Destroy(old);
  }
  engine::InstantiateOptions options;
  // The clean-up loop searches by this name, so the new hub must carry it to be found on the next
  // call.
  options.name = Core::ObjectName;
  engine::GameObject* object = engine::Instantiate(CoreTemplatePath, options);
  if (!object) return nullptr;
  engine::DontDestroyOnLoad(object);
  Core* core = object->GetComponent<Core>();
  if (!core) return nullptr;
  core->Init();
  // Set before ManagedStart_0 so that the listener is in place for the first step.
  core->onManagedStartStep = std::move(onStep);
  Core::Instance()->ManagedStart_0();
  // Asked again after the start, so the caller gets the instance current at that moment, not the
  // local pointer.
  return Core::Instance();
}

// ---- the asset delivery's manager ----
AddressableAssetManagerFactory& CoreTemplateAddressableAssetManager() {
  // Starts empty, which BuildCore's test reads as "no manager to add"; once set, it applies to
  // every later build too.
  static AddressableAssetManagerFactory factory;
  return factory;
}

}  // namespace halvane
