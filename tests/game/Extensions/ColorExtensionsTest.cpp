// ColorExtensionsTest.cpp: colours from integers and from HTML colour text.
#include <gtest/gtest.h>

#include <string>

#include "engine/Scene.h"
#include "game/Extensions/ColorExtensions.h"

using engine::Color;
using game::ColorExtensions;

namespace {

// Compares two colours channel by channel within float tolerance, since values such as 128 / 255
// are not exact, and names the case in any failure. The tests below send their results through it,
// and those for text also read the scene's recording log to tell accepted input from rejected.
void ExpectColor(Color c, Color e, const std::string& what) {
    EXPECT_FLOAT_EQ(c.r, e.r) << what;
    EXPECT_FLOAT_EQ(c.g, e.g) << what;
    EXPECT_FLOAT_EQ(c.b, e.b) << what;
    EXPECT_FLOAT_EQ(c.a, e.a) << what;
}

TEST(ColorExtensionsTest, IntToColorIgnoresTheTopByte) {
    ExpectColor(ColorExtensions::IntToColor(0xFF8000), {1, 128 / 255.0f, 0, 1}, "FF8000");
    // The low three bytes are red, green and blue: FF gives 1, 80 gives 128 / 255 and 00 gives 0.
    // The leading 12 is dropped and alpha stays 1.
    ExpectColor(ColorExtensions::IntToColor(0x12FF8000), {1, 128 / 255.0f, 0, 1}, "12FF8000");
    ExpectColor(ColorExtensions::IntToColor(0), {0, 0, 0, 1}, "0");
}

TEST(ColorExtensionsTest, HexToColorAcceptsTheHtmlForms) {
    engine::Scene scene;
    auto& log = static_cast<engine::RecordingLog&>(*scene.services().log);
    struct Case {
        const char* text;
        Color expected;
    };
    // Short forms double each digit, so 8 becomes 0x88, or 136; alpha comes last and is 1 when
    // left out.
    for (Case c :
         {Case{"#FF8000", {1, 128 / 255.0f, 0, 1}},
          Case{"#ff800080", {1, 128 / 255.0f, 0, 128 / 255.0f}},
          Case{"#F80", {1, 0x88 / 255.0f, 0, 1}},
          Case{"#f808", {1, 0x88 / 255.0f, 0, 0x88 / 255.0f}}, Case{"#000000", {0, 0, 0, 1}}}) {
        ExpectColor(ColorExtensions::HexToColor(c.text), c.expected, c.text);
    }
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST(ColorExtensionsTest, MalformedTextLogsOnceAndGivesWhite) {
    engine::Scene scene;
    auto& log = static_cast<engine::RecordingLog&>(*scene.services().log);
    for (const char* text :
         {"FF8000", "#GG0000", "#12345", "#1234567", "", "#", "# FF800", "red"}) {
        // Cleared for each text, so that the log must hold exactly one error per case.
        log.Clear();
        ExpectColor(ColorExtensions::HexToColor(text), {1, 1, 1, 1}, text);
        EXPECT_EQ(log.Texts(engine::LogLevel::Error),
                  std::vector<std::string>{"Invalid color string"})
            << text;
    }
}

}  // namespace
