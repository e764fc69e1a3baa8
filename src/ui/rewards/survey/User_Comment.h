#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextMeshText.h"

namespace halvane {

// The rating chain, offered once per save file: the star rating, a complaint form after a low
// one, a diamond gift on every path and, after a high rating, the invitation to rate in the store.
// Its state is "ShowRatePopUp": 0 not yet offered, 5 done, 6 done through the later button.
namespace UserComment {
inline constexpr std::string_view StateKey = "ShowRatePopUp";
inline constexpr int32_t Done = 5;
// Game_Base_CommentReward's Var_0; 0 without the row.
int32_t RewardDiamonds();
}  // namespace UserComment

// The QA test mode's switch as the rating prompts read it: while it is on, the star rating, the
// gift and the store invitation answer themselves 2 s (real time) after they open, so an automated
// run through the lobby is not held up by them. Without a registered switch the mode is off.
class RatingTestModeLink {
 public:
  virtual ~RatingTestModeLink() = default;
  virtual bool TestModeOnOff() const = 0;
  static RatingTestModeLink* Instance() { return instance_; }
  static void SetInstance(RatingTestModeLink* link) { instance_ = link; }

  static constexpr double AnswerSeconds = 2.0;

 private:
  static inline RatingTestModeLink* instance_ = nullptr;
};

// "User_Comment_Check": one mark per star, OK with the last mark on.
class User_Comment_Check final : public engine::Component {
 public:
  static constexpr std::string_view Name = "User_Comment_Check";
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override { testModeAnswer.Dispose(); }
  void Click_CheckBox(int32_t num);
  void Click_OK();

  engine::Ref<engine::GameObject> toolTip;
  std::vector<engine::Ref<engine::GameObject>> checkBox_On;
  // The test mode's answer, due while the prompt is open.
  engine::Subscription testModeAnswer;
  // The third mark in test mode.
  static constexpr int32_t TestModeMark = 2;
};

// "User_Comment_Report": complaint marks 0 to 4, mark 5 follows the free text.
class User_Comment_Report final : public engine::Component {
 public:
  static constexpr std::string_view Name = "User_Comment_Report";
  void Awake() override;
  void OnEnable() override;
  void Click_CheckBox(int32_t num);
  void Click_OK();

  engine::Ref<engine::GameObject> toolTip;
  std::vector<engine::Ref<engine::GameObject>> checks;
  engine::Ref<engine::InputField> inputText;
  engine::Ref<engine::TextMeshText> diamondText;
};

// "User_Comment_GiftDiamond": the gift of Game_Base_CommentReward's diamonds.
class User_Comment_GiftDiamond final : public engine::Component {
 public:
  static constexpr std::string_view Name = "User_Comment_GiftDiamond";
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override { testModeAnswer.Dispose(); }
  void Click_OK();
  void SetScore(int32_t score) { userScore = score; }

  engine::Ref<engine::TextMeshText> diamondText, diamondText2;
  int32_t userScore = 0;
  engine::Subscription testModeAnswer;

 private:
  // The gift is the server's, once per account: the texts and the stored amount follow its answer.
  engine::Task<void> ClaimGift();
  void ShowDiamonds(int32_t diamonds);
  engine::Task<void> claim_;
};

// "User_Comment_Share": the invitation to rate in the store.
class User_Comment_Share final : public engine::Component {
 public:
  static constexpr std::string_view Name = "User_Comment_Share";
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override { testModeAnswer.Dispose(); }
  void Click_Yes();
  void Click_No();
  void Click_Next();

  engine::Subscription testModeAnswer;
};

void RegisterUserCommentComponentTypes();

}  // namespace halvane
