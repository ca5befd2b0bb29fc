// AtlasPacker.h: places rectangles on one texture page in shelves (rows as tall as their tallest
// rectangle), the layout of the browser renderer's atlas. A full page says so; its owner then
// starts it over.
#pragma once

#include <vector>

namespace platform {

class AtlasPacker {
  public:
    // padding: free pixels kept around every rectangle so filtering never reads a neighbour.
    AtlasPacker(int width, int height, int padding);

    // The top-left corner of a w x h rectangle (inside its padding), or false when the page has
    // no room left for it.
    bool Place(int w, int h, int& x, int& y);
    void Reset();

    int width() const { return width_; }
    int height() const { return height_; }
    int padding() const { return padding_; }
    // Pixels handed out, padding included.
    long usedArea() const { return used_; }

  private:
    struct Shelf {
        int y, height, x;
    };
    int width_, height_, padding_;
    std::vector<Shelf> shelves_;
    int top_ = 0;  // first row below the last shelf
    long used_ = 0;
};

}  // namespace platform
