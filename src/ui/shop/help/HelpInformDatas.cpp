/*
 * Turns a help tag into the key of its help text by way of two parallel lists in the balance data:
 * the position of the first matching tag picks the entry in the text list.
 */
#include "ui/shop/help/HelpInformDatas.h"

#include "common/GameUtilsLog.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"

namespace halvane {

std::optional<std::string> HelpInformDatas::GetHelpInformLocalization(std::string_view Key) {
  Core* core = Core::Instance();
  MSPManager* balance = core && core->mspManager ? core->mspManager.Get() : nullptr;
  if (!balance) return std::nullopt;
  const RecordPtr<MSP_Game_Base> tags = shoprules::FindRow(balance->Game_Base(), "Game_Base_Info_Tag");
  const RecordPtr<MSP_Game_Base> texts = shoprules::FindRow(balance->Game_Base(), "Game_Base_Info_Description");
  if (!tags || !tags->Var_3) return std::nullopt;
  const auto& list = *tags->Var_3;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].str() != Key) continue;
    // A tag at index 3 needs a text list of at least four entries; a shorter one is logged, while
    // an unlisted tag ends in nullopt without a log.
    if (!texts || !texts->Var_3 || i >= texts->Var_3->size()) {
      GameUtils::Error("HelpInformDatas: no help text for the tag " + std::string(Key));
      return std::nullopt;
    }
    return (*texts->Var_3)[i].str();
  }
  return std::nullopt;
}

}  // namespace halvane
