#pragma once

// The bubbles shown over actors: a line of text (typed lines picked from the localisation by
// actor and situation, or a free text), a long text in a bubble that grows with it, or an icon.
// The mark manager spawns, places and times them; these components fill them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Vector3.h"
#include "common/EnumInfo.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"

namespace engine {
class Image;
class TextMeshText;
class VerticalLayoutGroup;
}  // namespace engine

namespace halvane {

class AIActor;

// The situations an actor speaks in; the numbers are the content's.
HALVANE_ENUM(SpeechBubbleType, Random = 0, Retreat = 1, Attack = 2, Defense = 3, Dead = 4, Talk = 10)

class SpeechBubble : public engine::Component {
 public:
  static constexpr std::string_view TemplateName = "SpeechBubble";
  static constexpr std::string_view IconTemplateName = "IconBubble";
  // The wait of an icon's sprite load.
  static constexpr double IconLoadTimeout = 10;

  engine::Ref<AIActor> actor;
  engine::Subscription timer;
  // Runs once when the bubble ends or is removed.
  std::function<void()> OnDespawnAction;
  engine::Ref<engine::Image> Image;
  engine::Ref<engine::TextMeshText> TextSpeech;
  base::Vector3 currentOffset;

  // One of the keys, drawn uniformly, shown in the current language.
  void SetBubble(AIActor* from, const std::vector<std::string>& keys);
  // The text as it is.
  void SetBubble(AIActor* from, const std::string& text);
  // The sprite of the key, loaded through the asset manager.
  void SetIcon(AIActor* from, const std::string& iconKey);

  // The candidate keys of the actor's lines of the type that the localisation has, in suffix
  // order: "SpeechBubble_" + "Monster" + grade + "_" + type for a monster, "SpeechBubble_" + the
  // actor's key + "_" + type for any other actor; random chatter has ten, "_0" to "_9".
  static std::vector<std::string> GetLocalizeKeyList(const AIActor* from, SpeechBubbleType type);
  // One key of the same form, unchecked (chatter's suffix drawn from the engine random).
  static std::string GetLocalizeKey(const AIActor* from, SpeechBubbleType type);

  // The pooled "SpeechBubble", "IconBubble" and "SpeechBubble_Stretched" templates, made in code.
  static void RegisterTemplates();
  static void UnregisterTemplates();
};

// A bubble whose text area grows with its text, up to a fixed tall size for long texts.
class SpeechBubble_Stretched : public SpeechBubble {
 public:
  static constexpr std::string_view TemplateName = "SpeechBubble_Stretched";

  engine::Ref<engine::VerticalLayoutGroup> verticalLayoutGroup;
  int32_t maxCharSize = 130;
  int32_t maxBubbleHeight = 330;

  // Texts longer than maxCharSize get a text area maxBubbleHeight high (its width kept);
  // shorter ones take the height the layout gives them.
  void SetBubble_Changeable(AIActor* from, const std::string& text);
};

// The length of a text as the content counts it (UTF-16 units; bytes for invalid UTF-8).
int32_t TextLength(std::string_view text);

}  // namespace halvane
