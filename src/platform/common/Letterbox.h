// Letterbox.h: maps the canvas (1080 units across, y up) onto the renderer's output pixels (y
// down). The canvas takes the output's shape where it can (CanvasFor); what is left over on the
// two free sides is drawn in the background's colour by the renderers.
#pragma once

#include "engine/DrawList.h"
#include "engine/Math.h"
#include "engine/Scene.h"

namespace platform {

// Heights the canvas may take: the 9:16 reference up to a 21:9 phone. Wider screens keep the
// reference canvas with the background on both sides; taller ones get it above and below.
constexpr float kMinCanvasHeight = engine::kCanvasHeight;
constexpr float kMaxCanvasHeight = 2520;

// The canvas for an output of w x h pixels: 1080 across, as tall as the output's shape asks
// within the bounds above.
engine::Vec2 CanvasFor(int outputWidth, int outputHeight);

// The most of the output's height one covered edge (a notch, a status bar, a home indicator)
// may take: phones cover under a tenth, so a report past this (endless, larger than the
// screen) is taken as this much and the game keeps room to play.
constexpr float kMaxCoveredEdgeShare = 0.15f;

struct Letterbox {
    float scale = 1;    // output pixels per canvas unit
    float offsetX = 0;  // output pixel of canvas x = 0
    float offsetY = 0;  // output pixel of canvas y = canvas height (the top edge)
    int outputWidth = 0;
    int outputHeight = 0;
    float canvasWidth = engine::kCanvasWidth;
    float canvasHeight = engine::kCanvasHeight;

    // The largest canvas of the given size that fits outputWidth x outputHeight, centred.
    static Letterbox Fit(int outputWidth, int outputHeight,
                         engine::Vec2 canvas = {engine::kCanvasWidth, engine::kCanvasHeight});

    engine::Vec2 ToPixels(engine::Vec2 canvas) const;
    engine::Vec2 ToCanvas(engine::Vec2 pixels) const;
    // Canvas rectangle (y up) to output pixels (y down): x, y of the top-left corner, w, h.
    engine::Rect ToPixels(const engine::Rect& canvas) const;
    // The canvas area in output pixels.
    engine::Rect CanvasArea() const;
    // The screen's covered top and bottom edges, given in output pixels, in canvas units where
    // they reach into the canvas (the background between a shorter canvas and the screen's edge
    // takes its share). Each is finite and between 0 and kMaxCoveredEdgeShare of the output.
    engine::SafeInsets CoveredEdges(float topPixels, float bottomPixels) const;

    // A plain, upright, unclipped quad over the whole canvas: the background and the backdrops
    // that dim it behind panels. The renderers draw such a quad over the whole output, so the
    // background beside and above the canvas is the scene's own and a panel dims the whole
    // screen, with no seam where the canvas's edge falls inside a pixel.
    bool Covers(const engine::DrawCmd& cmd) const;
    // The output's corners in canvas units, in the order of a quad's corners (bottom left, top
    // left, top right, bottom right), for the quads that cover the canvas.
    void OutputCorners(engine::Vec2 out[4]) const;
};

}  // namespace platform
