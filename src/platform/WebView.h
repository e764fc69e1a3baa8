#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The phone's in-app web view, as the game uses it: a frame on the screen, a page, shown with a
// transition; the page may ask to close it and may send messages (the path of the game's own
// link scheme, "close", "noview" ...). The calls are recorded in order ("SetFrame(0,0,1080,1920)",
// "Load(url)", "Show(fade=false,edge=None,0.4)", "Destroy()") so the host and tests see them.
// A host that has no web view (the desktop window) opens the page with the link opener instead.
class WebView {
 public:
  enum class Edge { None, Top, Left, Bottom, Right };

  virtual ~WebView() = default;
  virtual void SetFrame(int32_t x, int32_t y, int32_t width, int32_t height);
  virtual void Load(const std::string& url);
  virtual void Show(bool fade, Edge edge, double duration);
  virtual void Destroy();

  // The page (or the user) asks to close the view: true lets it close.
  std::function<bool()> onShouldClose;
  // The page sent a message: its path.
  std::function<void(const std::string& path)> onMessage;

  // What the page does, for a host's events and for tests: the message reaches onMessage; a
  // close ask reaches onShouldClose and, when allowed, the view is destroyed.
  void SendMessage(const std::string& path);
  bool AskToClose();

  const std::vector<std::string>& Calls() const { return calls_; }
  bool destroyed() const { return destroyed_; }

  // A new web view of the host; the recording one unless a host set its own maker. Every view
  // made is kept (weakly) for tests to reach the last one.
  static std::shared_ptr<WebView> Create();
  static void SetMaker(std::function<std::shared_ptr<WebView>()> maker);
  static std::shared_ptr<WebView> LastCreated();
  // With this on, Load also hands web addresses to the link opener (a host without web views).
  static void SetOpenPagesOutside(bool outside);

 protected:
  std::vector<std::string> calls_;
  bool destroyed_ = false;
};

}  // namespace platform
