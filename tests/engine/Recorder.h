/*
 * Turns engine callbacks into lines of text, so that a test can compare the order in which they
 * ran. Recorders hold a plain pointer to a journal the test owns, so it must outlive every
 * callback they can still get.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace enginetest {

// A component that writes every callback it gets, prefixed with its label, into a journal.
class Recorder : public engine::Component {
 public:
  // With everyFrame false the three update callbacks write nothing, which keeps a journal over
  // many frames short. A label "a." makes Awake write "a.Awake".
  Recorder(std::vector<std::string>* journal, std::string label = {}, bool everyFrame = true)
      : journal_(journal), label_(std::move(label)), everyFrame_(everyFrame) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    if (everyFrame_) Note("FixedUpdate");
  }
  void Update() override {
    if (everyFrame_) Note("Update");
  }
  void LateUpdate() override {
    if (everyFrame_) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
  void OnApplicationQuit() override { Note("Quit"); }

 private:
  void Note(const char* what) { journal_->push_back(label_ + what); }
  std::vector<std::string>* journal_;
  std::string label_;
  bool everyFrame_;
};

// Takes what the journal gained since the last call.
inline std::vector<std::string> Drain(std::vector<std::string>& journal) {
  std::vector<std::string> out;
  // The swap leaves the journal empty but at the same address, so the recorders' pointers to it
  // stay good.
  out.swap(journal);
  return out;
}

using Lines = std::vector<std::string>;

}  // namespace enginetest
