#pragma once

#include <filesystem>

namespace halvane {

// Registers the skill components that data templates name: the hit volumes (SkillParticle,
// SkillParticleHit), their relays (SkillCollider), the animation-event receiver and the
// animator contract. Called once at start, before the content's templates load.
void RegisterSkillComponentTypes();
// The code templates of the skill objects: "InGamePools/RotationBuffObject" and
// "InGamePools/RotateObject" (also registered by RegisterSkillComponentTypes).
void RegisterSkillObjectTemplates();

// Registers the types and loads the hit-volume and action-effect templates of the content's
// "skills" folder (every *.json, the pool's "InGamePools/" names the skill rows' ActionFX use).
// They live apart from the content's "templates" folder because the hub loads that one before
// any game subsystem has registered its components. False when a file was refused (logged).
bool LoadSkillTemplates(const std::filesystem::path& contentDir);
// The content build's pack of the skills folder (halvane-templates pack --folder skills), which
// LoadSkillTemplates reads while a file's JSON is the one packed.
inline constexpr const char* SkillsPackFileName = "skills.pack";

}  // namespace halvane
