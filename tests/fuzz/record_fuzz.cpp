// record_fuzz.cpp: libFuzzer target for the saved record's reader. Any bytes must parse without a
// crash, and a record that parses must write out and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/GameData/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<game::GameData> record = game::GameData::FromJson(text);
    if (!record) return 0;
    const std::string written = record->ToJson();
    std::optional<game::GameData> again = game::GameData::FromJson(written);
    if (!again || again->ToJson() != written) std::abort();
    return 0;
}
