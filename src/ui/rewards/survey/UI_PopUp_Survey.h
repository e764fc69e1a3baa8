#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/ProgressSchemas.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"

namespace halvane {

// The questionnaire "UI_PopUp_Survey": one question at a time, each answer earns the row's
// item from the server, and a player who gave enough expected answers is asked once for a store
// review at the end.
class UI_PopUp_Survey final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Survey";
  static constexpr std::string_view ReviewTickKey = "User_Survey_ReviewTick";
  // Expected answers above this ask for the store review.
  static constexpr int32_t ThankYouPoints = 3;
  static constexpr int32_t AnswerButtons = 5;

  void Awake() override;
  UI_PopUp_Survey* SetData(const std::vector<RecordPtr<MSP_Survey>>& questions);
  void ShowSurvey(const MSP_Survey& question);
  void SetItem(const std::string& sprite, std::string_view key, int32_t count);
  void Click_Select(int32_t PointType);
  engine::Task<void> ShowSurveyEndPopup();
  void Hide();

  engine::Ref<engine::TextMeshText> Title, SurVey_Description, Step, Item_Description;
  engine::Ref<engine::Image> Item_Image;
  std::vector<RecordPtr<MSP_Survey>> SurveyList;
  int32_t SurveyIndex = 0;
  int32_t SurveyPoint = 0;

 private:
  engine::Task<void> Answer(RecordPtr<MSP_Survey> question, int32_t answer);
  bool answering_ = false;
};

void RegisterSurveyComponentTypes();
// The hub's survey screen reaches this popup in place of its recorded call.
void InstallSurveyScreens();

}  // namespace halvane
