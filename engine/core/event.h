#pragma once
// Multicast event: raising calls the handlers subscribed at that moment, in subscription order, so a
// handler may subscribe or unsubscribe (itself or others) while it runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct Subscription {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Subscription, Subscription) = default;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // Copies of a component start with no listeners: handlers capture their own owner.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    Subscription add(Handler handler) {
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        Subscription s{++lastId_};
        next->push_back({s.id, std::move(handler)});
        list_ = std::move(next);
        return s;
    }
    // Removes one subscription; false when it was not there.
    bool remove(Subscription& s) {
        if (!s || !list_) return false;
        auto next = std::make_shared<List>();
        next->reserve(list_->size());
        bool found = false;
        for (const auto& e : *list_) {
            if (e.id == s.id)
                found = true;
            else
                next->push_back(e);
        }
        if (found) list_ = next->empty() ? nullptr : std::move(next);
        s = {};
        return found;
    }
    void clear() { list_.reset(); }
    std::size_t size() const { return list_ ? list_->size() : 0; }
    bool empty() const { return size() == 0; }

    void raise(Args... args) const {
        if (!list_) return;
        std::shared_ptr<const List> snapshot = list_;  // no allocation: a reference count
        for (const auto& e : *snapshot) e.handler(args...);
    }
    void operator()(Args... args) const { raise(args...); }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    using List = std::vector<Entry>;
    std::shared_ptr<const List> list_;
    std::uint64_t lastId_ = 0;
};

}  // namespace engine
