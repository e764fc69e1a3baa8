#pragma once

namespace halvane {

// The stage's guide lines, target indicators and effect helpers: the code templates of the
// in-game pool ("TargetIndicator", "WarnFX_Circle", the heroes' appear effects "FX_Hero_Appear_01",
// "FX_Hero_Appear_02" and "FX_EnemyHero_Appear_01", and the two default
// footprint trails), the guide-line drawer and the indicator manager on every in-game root,
// the hero's footprint part, the maps' footprint link and the appear effect's landing shockwave.
void InstallStageEffects();
// The helpers' component types, for data templates.
void RegisterStageEffectComponentTypes();

}  // namespace halvane
