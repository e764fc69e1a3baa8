#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/OrderedMap.h"
#include "engine/Component.h"
#include "engine/tween/AnimationCurve.h"

namespace halvane {

// The hub's named ease curves: content designers draw a curve once and name it in a flight
// card's ease column; names that are no curve here are read as standard ease names. The curves
// come from a content file:
//   {"curves": {"Bullet_SlowStart": [[0, 0, 0, 0], [1, 1, 2, 2]]}}
// each key being [time, value, inTangent, outTangent].
class EaseTypeCollection : public engine::Component {
 public:
  static constexpr std::string_view FileName = "EaseTypeCollection.json";
  // The file in the content folder: content/tween/EaseTypeCollection.json.
  static std::filesystem::path ContentFile(const std::filesystem::path& contentDir);

  using Curves = base::OrderedMap<std::string, std::shared_ptr<const engine::AnimationCurve>>;
  Curves EaseCurves;

  // The curve of that name (exact), else null.
  std::shared_ptr<const engine::AnimationCurve> Find(std::string_view name) const;
  // Replaces the curves with the file's. A file that is not the form above (or a key that is
  // not four finite numbers) is refused whole with a log line naming the fault; the curves
  // stay as they were.
  bool Load(std::string_view text, std::string_view source = FileName);
  bool LoadFile(const std::filesystem::path& path);
};

}  // namespace halvane
