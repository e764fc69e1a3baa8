// The lobby's entries for testers of log builds.
#include <string>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "common/GameUtilsLog.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"

namespace halvane {

// Works on the card of the selected chapter alone. The count goes straight to the chests, the bar
// and the label, and this method writes nothing to the player's store.
void MainMenu::Cheat_GetStar(int32_t StarCount) {
  MainMenu_UI_Chapter* carousel = ui_Chapter.Get();
  MainMenu_UI_ChapterItem* card = nullptr;
  if (carousel)
    if (const auto it = carousel->chapterItems.find(carousel->selectedChapter);
        it != carousel->chapterItems.end())
      card = it->second.Get();
  if (!card) {
    GameUtils::Log("MainMenu / Cheat_GetStar() / no chapter card selected");
    return;
  }
  const std::string chapterKey = "MainChapter_" + std::to_string(card->chapterIndex);
  for (size_t i = 0; i < card->StarReward.size(); ++i)
    if (MainMenu_UI_Chapter_StarReward* chest = card->StarReward[i].Get())
      chest->SetView(chapterKey, static_cast<int32_t>(i), StarCount);
  // The bar's maximum is the number after the "/" of its label.
  int32_t maximum = 0;
  // The maximum has to be read before the label is rewritten below. The new text keeps the slash,
  // so the next call can read it again: a count of 7 with a maximum of 30 gives "7 / 30". Without
  // a slash or a readable number the maximum is 0.
  if (card->ChapterProcess_text) {
    const std::string& label = card->ChapterProcess_text->text();
    const size_t slash = label.find('/');
    if (slash != std::string::npos)
      if (const std::optional<int32_t> read = base::ParseInt32(label.substr(slash + 1))) maximum = *read;
  }
  if (engine::Slider* bar = card->ChapterProcess.Get()) {
    bar->maxValue = static_cast<float>(maximum);
    bar->SetValueWithoutNotify(static_cast<float>(StarCount));
  }
  if (card->ChapterProcess_text)
    card->ChapterProcess_text->SetText(base::Format("{0} / {1}", StarCount, maximum));
}

}  // namespace halvane
