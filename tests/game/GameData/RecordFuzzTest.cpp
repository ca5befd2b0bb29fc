// RecordFuzzTest.cpp: random and mutated bytes fed to the record reader never crash it and
// always leave the game with a usable record.
#include <gtest/gtest.h>

#include <string>

#include "engine/Services.h"
#include "game/GameData/GameData.h"
#include "game/GameData/GameLocalDataManager.h"

using namespace game;

namespace {

constexpr const char* kPath = "/data/userdata.json";

std::string Mutate(std::string s, engine::Random& rng) {
    static const char* kTokens[] = {"{",     "}",          "[",           "]",       ",",
                                    ":",     "\"",         "true",        "null",    "-",
                                    "1e999", "2147483648", "-2147483649", "\\u0000", "\xc3"};
    const int edits = rng.RangeInclusive(1, 6);
    for (int e = 0; e < edits; ++e) {
        const size_t at =
            s.empty() ? 0 : static_cast<size_t>(rng.Range(0, static_cast<int>(s.size())));
        switch (rng.Range(0, 4)) {
            case 0:  // flip a byte
                if (!s.empty()) s[at] = static_cast<char>(rng.Range(0, 256));
                break;
            case 1:  // cut
                s.resize(at);
                break;
            case 2:  // insert a token
                s.insert(at, kTokens[rng.Range(0, static_cast<int>(std::size(kTokens)))]);
                break;
            default:  // duplicate a slice
                s.insert(at, s.substr(at / 2, static_cast<size_t>(rng.Range(0, 12))));
                break;
        }
    }
    return s;
}

std::string RandomBytes(engine::Random& rng) {
    std::string s(static_cast<size_t>(rng.Range(0, 64)), '\0');
    for (char& c : s)
        c = static_cast<char>(rng.Range(0, 256));
    return s;
}

TEST(RecordFuzz, AnyBytesGiveAValidRecord) {
    engine::Services services;
    engine::SetServices(&services);
    auto& files = static_cast<engine::MemoryFiles&>(*services.files);
    GameData sample;
    sample.privacyPass = true;
    sample.highScore = 321;
    sample.guideFinish = true;
    sample.levelData = LevelData{{0, 1, 1, 0}, 3, 2, 99, 9, {}};
    const std::string valid = sample.ToJson();
    engine::Random rng(20240601);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = (i % 3 == 0) ? RandomBytes(rng) : Mutate(valid, rng);
        // The parser alone: either no record, or one whose text form reads back the same.
        if (std::optional<GameData> d = GameData::FromJson(text)) {
            ASSERT_TRUE(d->levelData.has_value());
            std::optional<GameData> again = GameData::FromJson(d->ToJson());
            ASSERT_TRUE(again.has_value());
            EXPECT_EQ(again->ToJson(), d->ToJson());
        }
        // Through the store: always a record, and the file on disk is always a record.
        files.files.clear();
        files.files[kPath] = text;
        GameLocalDataManager store;  // a new launch
        GameData* record = store.GetGameData();
        ASSERT_NE(record, nullptr) << "input " << i;
        ASSERT_TRUE(GameData::FromJson(files.files.at(kPath)).has_value()) << "input " << i;
    }
    engine::SetServices(nullptr);
}

TEST(RecordFuzz, DeepNestingIsRefusedWithoutCrashing) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(GameData::FromJson(deep).has_value());
    const std::string inside =
        "{\"levelData\":" + std::string(50000, '[') + std::string(50000, ']') + "}";
    EXPECT_FALSE(GameData::FromJson(inside).has_value());
    // Brackets inside strings do not count.
    const std::string quoted = "{\"note\":\"" + std::string(1000, '[') + "\",\"highScore\":5}";
    std::optional<GameData> d = GameData::FromJson(quoted);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->highScore, 5);
}

}  // namespace
