#pragma once

namespace halvane {

// What the application core needs of the boot loader: whether it has handed over to the lobby,
// and releasing the wait of a boot step that waits for the fonts. The boot loader registers
// itself here when its scene starts.
class StartLoaderLink {
 public:
  virtual ~StartLoaderLink() = default;
  virtual bool loadCompleted() const = 0;
  virtual void RunFirstSequence() = 0;
  // Whether the loader's object is active (until the first hand-over step).
  virtual bool IsObjectActive() const { return true; }

  static StartLoaderLink* Instance();
  static void SetInstance(StartLoaderLink* loader);  // not owned; nullptr when it goes
};

}  // namespace halvane
