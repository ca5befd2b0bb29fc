// TypeMemo.h: a value worked out once per dynamic type (what a component is to a walk of the
// scene) and found again by the type's address, in one probe for the types a walk meets most.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

template <class V>
class TypeMemo {
  public:
    // The value for this type; compute() makes it the first time the type is asked for.
    template <class F>
    V Get(const std::type_info& type, F&& compute) {
        Entry& slot = slots_[(reinterpret_cast<uintptr_t>(&type) >> 4) % kSlots];
        if (slot.type == &type) return slot.value;
        for (const Entry& e : all_)
            if (e.type == &type) {
                slot = e;
                return e.value;
            }
        all_.push_back({&type, compute()});
        slot = all_.back();
        return slot.value;
    }

  private:
    struct Entry {
        const std::type_info* type = nullptr;
        V value{};
    };
    static constexpr size_t kSlots = 64;
    std::array<Entry, kSlots> slots_{};
    std::vector<Entry> all_;
};

}  // namespace engine
