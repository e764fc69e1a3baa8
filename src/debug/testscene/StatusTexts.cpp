/*
 * Turns pasted text into stat values and stat values back into text. ApplyLines cuts the text with
 * SplitLines, reads each piece with ReadLine and sets the values whose keys are known. StatList
 * writes stored entries, and with a comma as separator its lines can be read back by ReadLine.
 * FinalValues has CoreStats compute each figure and adds it as a line through Figure. The
 * functions keep no state between calls.
 */
#include "debug/testscene/StatusTexts.h"

#include <cmath>
#include <exception>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "battle/stats/CoreStats.h"
#include "common/GameUtilsLog.h"

namespace halvane::StatusTexts {

namespace {

// The result is a view into the caller's text, so it must not outlive that text. A text of blanks
// alone comes back empty.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// One figure line: the value with four decimals, then its label.
void Figure(std::string& out, float value, std::string_view label) {
  // A value of 12.5 with the label ", FinalHP , " gives the line "12.5000, FinalHP , ".
  out += base::Format("{0:F4}", value);
  out += label;
  out += '\n';
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  // Skipping empty pieces lets "\r\n" count as one break: '\r' ends the line and '\n' then finds
  // nothing to store. The clear is needed because a moved-from string has no guaranteed content.
  const auto flush = [&] {
    if (!current.empty()) lines.push_back(std::move(current));
    current.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      flush();
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      // A backslash followed by 'n' counts as a break too, and the extra step over 'n' keeps that
      // letter out of the next line. A backslash at the very end of the text stays as text.
      flush();
      ++i;
    } else {
      current += c;
    }
  }
  // The last line often has no break after it and would be lost without this.
  flush();
  return lines;
}

// From " HP , 12.5 ,x" the key is "HP" and the number part is cut to " 12.5 ", which gives 12.5. A
// line such as ",5" still yields a StatLine, with an empty key; whether a key is known is decided
// in ApplyLines.
std::optional<StatLine> ReadLine(std::string_view line) {
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view number = line.substr(comma + 1);
  // Only the part up to the next comma is the number.
  if (const size_t next = number.find(','); next != std::string_view::npos) number = number.substr(0, next);
  const std::optional<float> value = base::ParseFloat(Trimmed(number));
  if (!value) return std::nullopt;
  return StatLine{std::string(Trimmed(line.substr(0, comma))), *value};
}

std::string ApplyLines(MSP_Status& status, std::string_view text, std::string_view heading,
                       std::string_view logOwner) {
  std::string log(heading);
  log += '\n';
  for (const std::string& line : SplitLines(text)) {
    const std::optional<StatLine> read = ReadLine(line);
    if (!read) {
      GameUtils::Log(std::string(logOwner) + " / skipped, no \"key,number\": " + line);
      continue;
    }
    // Checked before SetValue, so an unknown key never reaches the status; it is missing from the
    // returned log as well.
    if (!MSP_Status::IsStringKeyContain(read->key)) continue;
    // Lines are applied in the order of the text, so a key given twice is set twice and logged
    // twice.
    status.SetValue(read->key, read->value);
    log += read->key + "," + base::Format("{0:F4}", read->value) + "\n";
  }
  return log;
}

std::string StatList(const MSP_Status& status, std::string_view separator, float minimum) {
  std::string out;
  for (const auto& [index, value] : status.Values()) {
    // The comparison is strict and ignores the sign: with a minimum of 1, both 1 and -3 stay and
    // 0.5 goes.
    if (std::fabs(value) < minimum) continue;
    out += MSP_Status::ConvertIndexToStringKey(index);
    out += separator;
    out += base::Format("{0:F4}", value);
    out += '\n';
  }
  return out;
}

std::string FinalValues(const MSP_Status& stat, const MSP_Status& target, bool panel) {
  using S = CoreStats;
  std::string out;
  // Each figure is computed before Figure appends anything, so an exception leaves whole lines in
  // out and no half-written one.
  try {
    Figure(out, S::GetFinalHP(stat, &target, 0), ", FinalHP , ");
    Figure(out, S::GetFinalPhysicalMeleeDEF(stat, &target, 0), ", FinalPhysicalMeleeDEF , ");
    Figure(out, S::GetFinalPhysicalRangeDEF(stat, &target, 0), ", FinalPhysicalRangeDEF , ");
    Figure(out, S::GetFinalMagicDEF(stat, &target, 0), ", FinalMagicDEF , ");
    if (panel) Figure(out, S::GetFinalEvade(stat, &target, 0), ", FinalEvade , ");
    // Fixed lines without a number; no weapon figure is computed here.
    out += " -, WeaponMinATK\n -, WeaponMaxATK\n -, WeaponATK\n";
    Figure(out, S::GetFinalPhysicalMeleeATK(stat, &target, 0), ", FinalPhysicalMeleeATK , ");
    Figure(out, S::GetFinalPhysicalRangeATK(stat, &target, 0), ", FinalPhysicalRangeATK , ");
    Figure(out, S::GetFinalMagicATK(stat, &target, 0), ", FinalMagicATK , ");
    Figure(out, S::GetFinalNormalMeleeATK(stat, &target, 0), ", FinalNormalMeleeATK , ");
    Figure(out, S::GetFinalNormalRangeATK(stat, &target, 0), ", FinalNormalRangeATK , ");
    Figure(out, S::GetFinalNormalMagicATK(stat, &target, 0), ", FinalNormalMagicATK , ");
    Figure(out, S::GetFinalSkillMeleeATK(stat, &target, 0), ", FinalSkillMeleeATK , ");
    Figure(out, S::GetFinalSkillRangeATK(stat, &target, 0), ", FinalSkillRangeATK , ");
    Figure(out, S::GetFinalSkillMagicATK(stat, &target, 0), ", FinalSkillMagicATK , ");
    Figure(out, S::GetFinalHit(stat, &target, 0), ", FinalHit , ");
    Figure(out, S::GetFinalCriticalChance(stat, &target, 0), ", FinalCriticalChance , ");
    Figure(out, S::GetFinalCriticalATK(stat, &target, 0), ", FinalCriticalATK , ");
    // Each section's damage lines read the attacker its heading names.
    const auto damages = [&](const MSP_Status& attacker, const MSP_Status& defender) {
      Figure(out, S::GetBT_DamageNormalMelee(attacker, defender, 0), ", BT_DamageNormalMelee");
      Figure(out, S::GetBT_DamageNormalRange(attacker, defender, 0), ", BT_DamageNormalRange");
      Figure(out, S::GetBT_DamageNormalMagic(attacker, defender, 0), ", BT_DamageNormalMagic");
      Figure(out, S::GetBT_DamageSkillMelee(attacker, defender, 0), ", BT_DamageSkillMelee");
      Figure(out, S::GetBT_DamageSkillRange(attacker, defender, 0), ", BT_DamageSkillRange");
      Figure(out, S::GetBT_DamageSkillMagic(attacker, defender, 0), ", BT_DamageSkillMagic");
      if (panel) Figure(out, S::GetBT_DamageCritical(stat, target, 0), ", BT_DamageCritical");
    };
    // The headings are fixed Korean text: here the player hits the monster, below the monster hits
    // the player. They fit the figures when stat is the player's status and target the monster's.
    out += "================= BT (플레이어가 몬스터를 때리는 경우) =================\n";
    damages(stat, target);
    out += "================= BT (몬스터가 플레이어를 때리는 경우) =================\n";
    damages(target, stat);
  } catch (const std::exception& e) {
    // A stat the index tables lack (no Status_Type rows yet): the text so far, and why it ends.
    GameUtils::LogException(e);
  }
  return out;
}

}  // namespace halvane::StatusTexts
