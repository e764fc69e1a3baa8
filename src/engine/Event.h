#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A multicast event. Subscribe returns a token that Unsubscribe takes. Handlers may
// unsubscribe (themselves or others) and subscribe during a dispatch: a handler removed
// during a dispatch is not called afterwards, one added is called from the next dispatch on.
// The event may even be destroyed by a handler.
template <class... Args>
class Event {
 public:
  using Token = uint64_t;
  using Handler = std::function<void(Args...)>;

  Event() : impl_(std::make_shared<Impl>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Token Subscribe(Handler handler) {
    const Token token = impl_->next++;
    impl_->entries.push_back({token, std::make_shared<Handler>(std::move(handler)), true});
    return token;
  }
  bool Unsubscribe(Token token) {
    for (auto& e : impl_->entries) {
      if (e.token == token && e.live) {
        e.live = false;
        impl_->Compact();
        return true;
      }
    }
    return false;
  }
  void Clear() {
    for (auto& e : impl_->entries) e.live = false;
    impl_->Compact();
  }
  size_t Count() const {
    size_t n = 0;
    for (const auto& e : impl_->entries) n += e.live ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) const {
    auto impl = impl_;  // keeps the handlers alive if a handler destroys the event
    struct Dispatch {
      Impl& impl;
      explicit Dispatch(Impl& i) : impl(i) { ++impl.depth; }
      ~Dispatch() {
        --impl.depth;
        impl.Compact();
      }
    } dispatch(*impl);
    const size_t count = impl->entries.size();
    for (size_t i = 0; i < count; ++i) {
      if (!impl->entries[i].live) continue;
      auto handler = impl->entries[i].handler;  // the vector may grow while it runs
      (*handler)(args...);
    }
  }

 private:
  struct Entry {
    Token token;
    std::shared_ptr<Handler> handler;
    bool live;
  };
  struct Impl {
    std::vector<Entry> entries;
    Token next = 1;
    int depth = 0;
    void Compact() {
      if (depth > 0) return;
      std::erase_if(entries, [](const Entry& e) { return !e.live; });
    }
  };
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
