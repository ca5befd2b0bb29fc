// TypeMemo.h: a value worked out once per dynamic type (what a component is to a walk of the
// scene) and found again by the type's address, in a probe or two.
#pragma once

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
        // Open addressing over every type seen, kept at most half full: one probe or two, with
        // no type pushing out another that the same walk meets as often.
        if (table_.empty()) table_.resize(kFirstSize);
        for (size_t i = Home(type, table_.size());; i = (i + 1) & (table_.size() - 1)) {
            Entry& e = table_[i];
            if (e.type == &type) return e.value;
            if (!e.type) break;
        }
        const V value = compute();
        if ((count_ + 1) * 2 > table_.size()) Grow();
        Insert({&type, value});
        ++count_;
        return value;
    }

  private:
    struct Entry {
        const std::type_info* type = nullptr;
        V value{};
    };
    static constexpr size_t kFirstSize = 128;  // a power of two
    static size_t Home(const std::type_info& type, size_t size) {
        const uint64_t h =
            static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&type)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & (size - 1);
    }
    void Insert(const Entry& e) {
        size_t i = Home(*e.type, table_.size());
        while (table_[i].type)
            i = (i + 1) & (table_.size() - 1);
        table_[i] = e;
    }
    void Grow() {
        std::vector<Entry> old(table_.size() * 2);
        old.swap(table_);
        for (const Entry& e : old)
            if (e.type) Insert(e);
    }
    std::vector<Entry> table_;
    size_t count_ = 0;
};

}  // namespace engine
