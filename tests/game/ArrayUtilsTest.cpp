// ArrayUtilsTest.cpp: the grid log line.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "game/ArrayUtils.h"
#include "game/Board/BoardGrid.h"

// Prints nested lists and a grid into the scene's recording log, then compares all messages at
// once, so an extra line fails too.
TEST(ArrayUtilsTest, PrintArrayLogsOneLine) {
    engine::Scene scene;
    auto& log = static_cast<engine::RecordingLog&>(*scene.services().log);
    game::ArrayUtils::PrintArray({{1, 2, 3}, {4, 5, 6}});
    game::ArrayUtils::PrintArray({{-7}});
    game::BoardGrid grid(2, 2);
    // Row comes before column; the cells left unset print as 0.
    grid.Set(0, 1, 9);
    grid.Set(1, 0, 3);
    game::ArrayUtils::PrintArray(grid);
    EXPECT_EQ(
        log.Texts(engine::LogLevel::Message),
        (std::vector<std::string>{"{ 1, 2, 3 }, { 4, 5, 6 }", "{ -7 }", "{ 0, 9 }, { 3, 0 }"}));
}
