#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Color.h"
#include "common/GameDefine.h"
#include "platform/Resources.h"

namespace halvane {

// What the icon lookups need of the balance data store: a column of an item definition row and
// the icon of a costume row. The store binds itself here once it exists.
class BalanceIconSource {
 public:
  virtual ~BalanceIconSource() = default;
  // The text column `column` ("ItemIcon", "ItemIcon_0") of row `key` of table `schema`; none
  // when the table lacks the key.
  virtual std::optional<std::string> ItemColumn(std::string_view schema, std::string_view key,
                                                std::string_view column) const = 0;
  // The Icon column of the Costume row `key`; none when there is no such row.
  virtual std::optional<std::string> CostumeIcon(std::string_view key) const = 0;
};

namespace GameUtils {

using SpritePtr = std::shared_ptr<const platform::Sprite>;
using SpriteRequest = std::shared_ptr<platform::ResourceRequest<platform::Sprite>>;

struct ItemInfo {
  std::string Icon;  // empty when the item has no definition row
};

void SetBalanceIconSource(const BalanceIconSource* source);
// The source bound now; none before the hub binds its store.
const BalanceIconSource* CurrentBalanceIconSource();

// Sprites by path; nothing (and no error) when the path holds none.
SpritePtr GetIcon(std::string_view path);
SpritePtr GetIllustIcon(std::string_view path);
SpritePtr GetIconPath(std::string_view path);
SpritePtr GetBGIcon(std::string_view path);
SpritePtr GetShopIcon(std::string_view path);
SpritePtr GetHeroSkinIcon(std::string_view hero);
SpritePtr GetHeroIcon(std::string_view iconKey);
SpritePtr GetPropertyIcon(std::string_view property);
SpritePtr GetGrowthButtonIcon(std::string_view name);
SpritePtr GetETCIcon(std::string_view iconKey);
SpritePtr GetItemBG(int32_t grade);
SpritePtr GetSkinBG(int32_t grade);
SpritePtr GetOutGameHeroGradeBG(int32_t grade);
SpritePtr GetOutGameItemGradeBG(int32_t grade);
SpritePtr GetHeroInGameBG(int32_t grade);
SpritePtr GetAtkTypeIcon(int32_t classes);
SpritePtr GetElementalIcon(GameDefine::ElementalType elementalType);
SpritePtr GetInGameElementalIcon(GameDefine::ElementalType elementalType);
SpritePtr GetRandomBoxBG(int32_t grade, bool isBackView, bool isHero);

SpriteRequest GetItemBGAsync(int32_t grade);
SpriteRequest GetItemIconFromTypeAsync(std::string_view type);

// Equipment icons by schema: "Icons/" + icon for the six equipment tables, nothing otherwise.
SpritePtr GetIconToSchema(std::string_view schema, std::string_view icon);
ItemInfo GetItemInfoData(std::string_view schema, std::string_view key);
// The icon of a costume, or of the base costume when the key is empty or unknown; nothing when
// the base costume is missing too.
SpritePtr GetSkinIcon(std::string_view key);
// The background colour of a grade, channels 0 to 1.
base::Color GetBGColor(int32_t grade);

}  // namespace GameUtils
}  // namespace halvane
