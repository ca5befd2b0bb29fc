// JsonMembers.h: lenient reading of a saved file's members, shared by the record and the player
// file: a member that is missing, of another type or out of the field's range leaves the field
// as it was.
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>

namespace game::json {

// Whether `v` is an integer that T holds.
template <class T>
bool FitsInteger(const nlohmann::json& v) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(int64_t));
    if (v.is_number_unsigned())
        return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
    if (v.is_number_integer()) {
        const int64_t x = v.get<int64_t>();
        return x >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
               x <= static_cast<int64_t>(std::numeric_limits<T>::max());
    }
    return false;
}

// Sets `out` from the member `name` of `j` when it is there with out's type.
template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& out) {
    auto it = j.find(name);
    if (it == j.end()) return;
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::optional<bool>>) {
        if (it->is_boolean()) out = it->template get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) out = it->template get<std::string>();
    } else {
        if (FitsInteger<T>(*it)) out = static_cast<T>(it->template get<int64_t>());
    }
}

}  // namespace game::json
