// ArrayUtils.cpp: grid printing.
#include "game/ArrayUtils.h"

#include "engine/Services.h"
#include "game/Board/BoardGrid.h"

namespace game {

// Turns a grid into one line of text and logs it; a BoardGrid is first copied row by row into
// nested vectors, so both overloads end in the same formatting.
std::string ArrayUtils::Format(const std::vector<std::vector<int32_t>>& grid) {
    std::string line;
    for (size_t r = 0; r < grid.size(); ++r) {
        if (r > 0) line += ", ";
        line += "{ ";
        for (size_t c = 0; c < grid[r].size(); ++c) {
            if (c > 0) line += ", ";
            line += std::to_string(grid[r][c]);
        }
        line += " }";
    }
    return line;
}

void ArrayUtils::PrintArray(const std::vector<std::vector<int32_t>>& grid) {
    engine::LogMessage(Format(grid));
}

void ArrayUtils::PrintArray(const BoardGrid& grid) {
    // The rows exist before any value is added, so a grid of 2 rows and 0 columns still prints two
    // empty pairs of braces.
    std::vector<std::vector<int32_t>> rows(static_cast<size_t>(grid.rows()));
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c)
            rows[static_cast<size_t>(r)].push_back(grid.At(r, c));
    PrintArray(rows);
}

}  // namespace game
