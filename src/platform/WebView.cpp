/*
 * Provides a web view that records its calls as text, and the process-wide state behind making
 * one: the host's maker, the last view made and the switch for opening pages outside. Each sits in
 * a function-local static, built on first use. Closing from the page runs through AskToClose,
 * which consults the handler and then calls Destroy.
 */
#include "platform/WebView.h"

#include "platform/UrlOpener.h"

namespace platform {

namespace {
std::function<std::shared_ptr<WebView>()>& Maker() {
  static std::function<std::shared_ptr<WebView>()> maker;
  return maker;
}
std::weak_ptr<WebView>& Last() {
  static std::weak_ptr<WebView> last;
  return last;
}
bool& OpenOutside() {
  static bool outside = false;
  return outside;
}
std::string Number(double value) {
  // std::to_string writes six decimals, so trailing zeros and then a bare point are cut: 0.4 goes
  // from "0.400000" to "0.4", and 1 from "1.000000" to "1".
  std::string text = std::to_string(value);
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}
const char* EdgeName(WebView::Edge edge) {
  switch (edge) {
    case WebView::Edge::Top:
      return "Top";
    case WebView::Edge::Left:
      return "Left";
    case WebView::Edge::Bottom:
      return "Bottom";
    case WebView::Edge::Right:
      return "Right";
    case WebView::Edge::None:
      break;
  }
  return "None";
}
}  // namespace

void WebView::SetFrame(int32_t x, int32_t y, int32_t width, int32_t height) {
  calls_.push_back("SetFrame(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) +
                   "," + std::to_string(height) + ")");
}

void WebView::Load(const std::string& url) {
  calls_.push_back("Load(" + url + ")");
  // Other schemes are recorded but not passed on.
  if (OpenOutside() && UrlOpener::IsWebAddress(url)) UrlOpener::Instance().Open(url);
}

void WebView::Show(bool fade, Edge edge, double duration) {
  calls_.push_back(std::string("Show(fade=") + (fade ? "true" : "false") + ",edge=" + EdgeName(edge) + "," +
                   Number(duration) + ")");
}

void WebView::Destroy() {
  // A repeated call adds no second record.
  if (destroyed_) return;
  destroyed_ = true;
  calls_.emplace_back("Destroy()");
}

void WebView::SendMessage(const std::string& path) {
  if (destroyed_) return;
  // A copy: the handler may destroy the view and drop its own handlers.
  if (const auto handler = onMessage) handler(path);
}

bool WebView::AskToClose() {
  if (destroyed_) return true;
  // Without a handler the close is allowed. A handler may destroy the view itself, since the
  // Destroy that follows then does nothing.
  const bool allowed = !onShouldClose || onShouldClose();
  if (allowed) Destroy();
  return allowed;
}

std::shared_ptr<WebView> WebView::Create() {
  std::shared_ptr<WebView> view = Maker() ? Maker()() : nullptr;
  // A maker that returns null also falls back to the recording view.
  if (!view) view = std::make_shared<WebView>();
  // Held weakly, so LastCreated gives null once the view's owners let go.
  Last() = view;
  return view;
}

void WebView::SetMaker(std::function<std::shared_ptr<WebView>()> maker) { Maker() = std::move(maker); }
std::shared_ptr<WebView> WebView::LastCreated() { return Last().lock(); }
void WebView::SetOpenPagesOutside(bool outside) { OpenOutside() = outside; }

}  // namespace platform
