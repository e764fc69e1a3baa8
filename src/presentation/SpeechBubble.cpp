/*
 * Fills speech bubbles over actors and builds the pooled objects they are made of.
 * RegisterTemplates describes three kinds, plain text, icon and stretched text, each a world-space
 * canvas with a frame whose content is wired to the bubble component. For localized lines a caller
 * gets keys from GetLocalizeKeyList and hands them to SetBubble, which picks one at random. The
 * setters overwrite the actor and the despawn action, so a reused bubble does not carry those
 * over.
 */
#include "presentation/SpeechBubble.h"

#include <optional>
#include <string>

#include "base/TextEncoding.h"
#include "battle/actors/AIActor.h"
#include "boot/AddressableAssetManager.h"
#include "common/GameDefine.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsText.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Widgets.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "presentation/InGameUIFollowTarget.h"
#include "world/monsters/Monster.h"

namespace halvane {

namespace {

using Kind = GameDefine::AiActorType;

// The key without the chatter suffix.
std::string BaseKey(const AIActor* from, SpeechBubbleType type) {
  // Monsters are keyed by kind and grade, so all monsters of one grade share their lines, while
  // other actors use their own Key. An actor whose Key is K gives SpeechBubble_K_ and then the
  // type's text; a null actor leaves that middle part empty.
  std::string key = "SpeechBubble_";
  if (from && from->actorType == Kind::Monster) {
    const auto* monster = dynamic_cast<const Monster*>(from);
    key += EnumToString(Kind::Monster);
    // An actor marked as a monster that is not a Monster object falls back to the grade None.
    key += EnumToString(monster ? monster->monsterGrade : GameDefine::MonsterGrade::None);
  } else if (from) {
    key += from->Key;
  }
  return key + "_" + EnumToString(type);
}

// Registering and unregistering both build their names here, so the two cannot drift apart.
std::string Pooled(std::string_view name) {
  return std::string(InGamePools::ResourceFolder) + std::string(name);
}

// The bubble's frame with the follow component; its content hangs under "Bubble".
engine::GameObject* BuildFrame(engine::GameObject& root) {
  root.AddComponent<InGameUIFollowTarget>();
  auto* canvas = root.AddComponent<engine::Canvas>();
  canvas->renderMode = engine::Canvas::RenderMode::WorldSpace;
  engine::GameObject* frame = engine::GameObject::Create("Bubble", &root);
  // The bubble is laid out in canvas units; the placement scales the root by 3.5, so the frame
  // brings those units down to about four world units across, a line of text over a figure.
  auto* rect = frame->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({320, 96});
  frame->transform()->SetLocalScale({0.008f, 0.008f, 1});
  auto* image = frame->AddComponent<engine::Image>();
  image->SetSprite("Icons/InGame/Ingame_SpeechBubble");
  image->raycastTarget = false;
  return frame;
}

engine::TextMeshText* BuildText(engine::GameObject* frame) {
  engine::GameObject* text = engine::GameObject::Create("TextSpeech", frame);
  // Smaller than the 320 by 96 frame, which leaves 20 units of width and 36 of height as a margin.
  text->AddComponent<engine::RectTransform>()->SetSizeDelta({300, 60});
  auto* speech = text->AddComponent<engine::TextMeshText>();
  speech->SetAlignment(engine::TextMeshText::Alignment::Center);
  speech->SetFontSize(28);
  speech->color = base::Color(0.16f, 0.12f, 0.1f, 1);  // dark ink on the pale bubble
  speech->raycastTarget = false;
  return speech;
}

}  // namespace

// Counts UTF-16 units, not bytes: a Hangul syllable takes three bytes in UTF-8 but counts as 1,
// and an emoji outside the basic plane counts as 2. If the conversion yields nothing, the byte
// count stands in.
int32_t TextLength(std::string_view text) {
  if (std::optional<std::u16string> units = base::Utf8ToUtf16(text))
    return static_cast<int32_t>(units->size());
  return static_cast<int32_t>(text.size());
}

void SpeechBubble::SetBubble(AIActor* from, const std::vector<std::string>& keys) {
  actor = from;
  // With an empty key list the old text stays on the bubble, so callers should check the list
  // before they show it.
  if (TextSpeech && !keys.empty()) {
    // Relies on the upper bound being left out: three keys must give 0, 1 or 2, or the index would
    // run past the end.
    const auto pick = static_cast<size_t>(GameUtils::RandomRange(0, static_cast<int32_t>(keys.size())));
    TextSpeech->SetText(GameUtils::I2Format(keys[pick]));
  }
  // Drops an action left from the bubble's previous use. A caller that wants one must set it after
  // this call; the other setters do the same.
  OnDespawnAction = nullptr;
}

// The text is shown as given, with no lookup of a localized string.
void SpeechBubble::SetBubble(AIActor* from, const std::string& text) {
  actor = from;
  if (TextSpeech) TextSpeech->SetText(text);
  OnDespawnAction = nullptr;
}

void SpeechBubble::SetIcon(AIActor* from, const std::string& iconKey) {
  actor = from;
  if (engine::Image* icon = Image.Get()) {
    Core* hub = Core::Instance();
    AddressableAssetManager* assets = hub ? hub->addressableAssetManager.Get() : nullptr;
    // Without the asset manager the key is the sprite's resource path.
    if (assets)
      assets->LoadAndAttachSpriteQueuing(icon, iconKey, IconLoadTimeout);
    else
      icon->SetSprite(iconKey);
  }
  OnDespawnAction = nullptr;
}

std::vector<std::string> SpeechBubble::GetLocalizeKeyList(const AIActor* from, SpeechBubbleType type) {
  std::vector<std::string> keys;
  const std::string base = BaseKey(from, type);
  // Types other than Random have a single possible line, so the list holds one key or none.
  if (type != SpeechBubbleType::Random) {
    if (GameUtils::CheckI2Key(base)) keys.push_back(base);
    return keys;
  }
  // Tries the suffixes _0 to _9 and keeps those that exist, so gaps in the numbering do no harm,
  // but a line numbered 10 or higher is not found.
  for (int i = 0; i < 10; ++i) {
    std::string key = base + "_" + std::to_string(i);
    if (GameUtils::CheckI2Key(key)) keys.push_back(std::move(key));
  }
  return keys;
}

// Unlike the list, this does not check that the key exists; a random suffix may name a line that
// has no text.
std::string SpeechBubble::GetLocalizeKey(const AIActor* from, SpeechBubbleType type) {
  std::string key = BaseKey(from, type);
  if (type == SpeechBubbleType::Random) key += "_" + std::to_string(GameUtils::EngineRandom().Range(0, 10));
  return key;
}

void SpeechBubble_Stretched::SetBubble_Changeable(AIActor* from, const std::string& text) {
  actor = from;
  engine::RectTransform* area = TextSpeech ? TextSpeech->GetComponent<engine::RectTransform>() : nullptr;
  // A text of exactly maxCharSize still counts as short. With a limit of 40, 40 units leave the
  // height to the layout group, and 41 fix it at maxBubbleHeight with the width unchanged.
  if (TextLength(text) > maxCharSize) {
    // The layout group has to let go of the height first, or it could override the size set on the
    // next line.
    if (verticalLayoutGroup) verticalLayoutGroup->SetChildControlHeight(false);
    if (area) area->SetSizeDelta({area->sizeDelta().x, static_cast<float>(maxBubbleHeight)});
  } else if (verticalLayoutGroup) {
    // Switched back on because a long text may have turned it off when this bubble was used
    // before.
    verticalLayoutGroup->SetChildControlHeight(true);
  }
  if (TextSpeech) TextSpeech->SetText(text);
  OnDespawnAction = nullptr;
}

void SpeechBubble::RegisterTemplates() {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
  templates.Register(Pooled(TemplateName), [](engine::GameObject& root) {
    auto* bubble = root.AddComponent<SpeechBubble>();
    bubble->TextSpeech = BuildText(BuildFrame(root));
  });
  // This kind has no TextSpeech, and the text kinds have no Image; the setters test for that, so a
  // call that does not fit the kind changes no content.
  templates.Register(Pooled(IconTemplateName), [](engine::GameObject& root) {
    auto* bubble = root.AddComponent<SpeechBubble>();
    engine::GameObject* icon = engine::GameObject::Create("Icon", BuildFrame(root));
    icon->AddComponent<engine::RectTransform>()->SetSizeDelta({80, 80});
    bubble->Image = icon->AddComponent<engine::Image>();
  });
  templates.Register(Pooled(SpeechBubble_Stretched::TemplateName), [](engine::GameObject& root) {
    auto* bubble = root.AddComponent<SpeechBubble_Stretched>();
    engine::GameObject* frame = BuildFrame(root);
    auto* layout = frame->AddComponent<engine::VerticalLayoutGroup>();
    // Starts in the short-text state, the same one that SetBubble_Changeable restores.
    layout->SetChildControlHeight(true);
    layout->SetPaddingTop(16);
    bubble->verticalLayoutGroup = layout;
    bubble->TextSpeech = BuildText(frame);
  });
}

void SpeechBubble::UnregisterTemplates() {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
  // Must name every template registered above; a new kind has to be added in both places.
  for (std::string_view name : {TemplateName, IconTemplateName, SpeechBubble_Stretched::TemplateName})
    templates.Unregister(Pooled(name));
}

}  // namespace halvane
