// Texts shown on screen come from outside (chat lines, nicknames, localised lines with their
// tags): parsing their tags and laying them out in any box may not crash, and a laid-out text
// never shows more characters than it has, beyond one ellipsis a line.
#include <cstdlib>
#include <string_view>

#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMeasurer.h"
#include "fuzz/FuzzTarget.h"

HALVANE_FUZZ_TARGET(rich_text) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::FixedAdvanceMeasurer measurer(0.5f, 1.2f);
  for (bool rich : {true, false}) {
    const engine::RichText parsed = engine::ParseRichText(text, rich);
    if (parsed.chars.size() != parsed.colors.size()) std::abort();
    for (const auto overflow :
         {engine::TextOverflow::Overflow, engine::TextOverflow::Ellipsis, engine::TextOverflow::Truncate}) {
      for (const bool wrap : {true, false}) {
        engine::TextSettings settings;
        settings.fontSize = 20;
        settings.wrap = wrap;
        settings.overflow = overflow;
        const auto laid = engine::LayoutText(parsed, settings, 55, 50, measurer);
        size_t shown = 0;
        for (const auto& line : laid.lines) {
          if (line.chars.size() != line.colors.size()) std::abort();
          shown += line.chars.size();
        }
        if (shown > parsed.chars.size() + laid.lines.size()) std::abort();
      }
    }
    engine::BestFitSize(parsed, {}, 100, 24, 10, 40, measurer);
  }
  return 0;
}
