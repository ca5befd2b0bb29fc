// ArrayUtils.h: one debug log line for a grid of integers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class BoardGrid;

class ArrayUtils {
  public:
    // Logs "{ 1, 2, 3 }, { 4, 5, 6 }" for rows 1 2 3 and 4 5 6.
    static void PrintArray(const std::vector<std::vector<int32_t>>& grid);
    static void PrintArray(const BoardGrid& grid);
    // The line PrintArray logs.
    static std::string Format(const std::vector<std::vector<int32_t>>& grid);
};

}  // namespace game
