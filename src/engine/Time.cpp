/*
 * Forwards each call to the engine that is current at that moment and caches nothing, so a value
 * can change between two calls. Without an engine, getters give fixed defaults and setters do
 * nothing.
 */
#include "engine/Time.h"

#include "engine/Engine.h"

namespace engine {

namespace {
template <class F>
float Read(F&& f) {
  const Engine* e = Engine::Current();
  // The result is narrowed to float: from 131,072 s on, neighbouring values are 1/64 s apart, so a
  // long-running clock moves in coarse steps.
  return e ? static_cast<float>(f(*e)) : 0.0f;
}
}  // namespace

float Time::deltaTime() {
  return Read([](const Engine& e) { return e.deltaTime(); });
}
float Time::unscaledDeltaTime() {
  return Read([](const Engine& e) { return e.unscaledDeltaTime(); });
}
float Time::fixedDeltaTime() {
  return Read([](const Engine& e) { return e.fixedDeltaTime(); });
}
float Time::maximumDeltaTime() {
  return Read([](const Engine& e) { return e.maximumDeltaTime(); });
}
float Time::time() {
  return Read([](const Engine& e) { return e.time(); });
}
float Time::unscaledTime() {
  return Read([](const Engine& e) { return e.unscaledTime(); });
}
float Time::fixedTime() {
  return Read([](const Engine& e) { return e.fixedTime(); });
}
float Time::realtimeSinceStartup() {
  return Read([](const Engine& e) { return e.realtimeSinceStartup(); });
}
// Does not go through Read, whose fallback of 0 would mean stopped time; without an engine the
// scale is 1.
float Time::timeScale() {
  return Engine::Current() ? static_cast<float>(Engine::Current()->timeScale()) : 1.0f;
}

void Time::SetFixedDeltaTime(float seconds) {
  if (Engine* e = Engine::Current()) e->SetFixedDeltaTime(seconds);
}
void Time::SetMaximumDeltaTime(float seconds) {
  if (Engine* e = Engine::Current()) e->SetMaximumDeltaTime(seconds);
}
// Without an engine the scale is dropped, not kept for a later one.
void Time::SetTimeScale(float scale) {
  if (Engine* e = Engine::Current()) e->SetTimeScale(scale);
}

int32_t Time::frameCount() {
  const Engine* e = Engine::Current();
  return e ? static_cast<int32_t>(e->frameCount()) : 0;
}
// The fallback here is -1, not 0.
int32_t Time::targetFrameRate() {
  const Engine* e = Engine::Current();
  return e ? e->targetFrameRate() : -1;
}
void Time::SetTargetFrameRate(int32_t fps) {
  if (Engine* e = Engine::Current()) e->SetTargetFrameRate(fps);
}

}  // namespace engine
