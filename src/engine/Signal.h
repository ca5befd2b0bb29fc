// Signal.h: an event a component raises for whoever listens, so a child tells its owner and its
// neighbours what happened without knowing them ("call down, signal up"):
//
//   engine::Signal<int, int> pairRemoved;                        // on the emitter
//   board->pairRemoved.Connect(guide, [guide](int, int) { guide->OnPairRemoved(); });
//   pairRemoved.Emit(first, second);                             // listeners run in connect order
//
// A listener connected with an owner is skipped once that owner has been deleted.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace engine {

template <class... Args>
class Signal {
  public:
    using Listener = std::function<void(Args...)>;

    // Runs f on every Emit, for as long as the signal lives.
    void Connect(Listener f) {
        slots_.push_back(std::make_shared<Slot>(Slot{std::move(f), nullptr}));
    }
    // Runs f on every Emit while owner lives.
    void Connect(const Object* owner, Listener f) {
        slots_.push_back(
            std::make_shared<Slot>(Slot{std::move(f), owner ? owner->LifeToken() : nullptr}));
    }

    // Calls the listeners in the order they were connected. Listeners connected meanwhile hear
    // the next emit, not this one.
    void Emit(Args... args) const {
        const size_t n = slots_.size();
        for (size_t i = 0; i < n && i < slots_.size(); ++i) {
            // Held, so a listener that connects or disconnects others cannot pull it away.
            const std::shared_ptr<Slot> s = slots_[i];
            if (s->alive && !*s->alive) continue;
            s->f(args...);
        }
    }

    bool empty() const { return slots_.empty(); }
    size_t size() const { return slots_.size(); }
    void DisconnectAll() { slots_.clear(); }

  private:
    struct Slot {
        Listener f;
        std::shared_ptr<bool> alive;  // null: no owner
    };
    std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace engine
