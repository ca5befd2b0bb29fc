// WebGlRenderer.h: draws the engine's draw list with WebGL 2. Shapes and text share one atlas
// texture, so a frame is a handful of draw calls: one a run of commands with the same texture
// and clip rectangle (a repeating texture has a texture of its own). Text is drawn by the
// browser's canvas text, in the phone's own fonts, and kept in the atlas by (text, pixel size,
// bold) with the least recently used dropped first; a full atlas is started over. A live frame
// never waits for the browser to make a font size: it draws from a nearby size it has while the
// page makes the size ready in its idle time (TextRasterSizes).
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Textures.h"
#include "platform/common/AtlasPacker.h"
#include "platform/common/Letterbox.h"
#include "platform/common/RepeatSplit.h"
#include "platform/common/TextRasterSizes.h"

namespace platform {

struct WebRenderStats {
    size_t quads = 0;
    size_t texts = 0;
    size_t batches = 0;       // draw calls
    size_t textRenders = 0;   // texts drawn into the atlas this frame
    double textRenderMs = 0;  // their time, while profiling
    size_t shapesMade = 0;    // shapes promised to the registry and made this frame
    size_t shapeUploads = 0;  // shapes put into the atlas this frame
    size_t atlasResets = 0;   // since start
    size_t nearbyTexts = 0;   // texts drawn from a raster of a nearby size this frame
};

class WebGlRenderer {
  public:
    WebGlRenderer();
    ~WebGlRenderer();
    WebGlRenderer(const WebGlRenderer&) = delete;
    WebGlRenderer& operator=(const WebGlRenderer&) = delete;

    // Makes the WebGL 2 context on the page's canvas (id "canvas"); false with the reason. The
    // shaders compile meanwhile; CheckResources, before the first frame, says whether they did.
    bool Init(std::string& error);
    bool CheckResources(std::string& error);
    // A phone may take the context away (an app in the background); nothing is drawn until the
    // browser gives it back, and then everything is made again.
    bool lost() const { return lost_; }
    // Counts the times the context came back after a loss (with nothing on it).
    uint64_t restores() const { return restores_; }
    // The canvas's backing size in pixels; the game's canvas takes its shape (CanvasFor).
    void Resize(int width, int height);
    const Letterbox& letterbox() const { return letterbox_; }

    // Clears and draws the list.
    // still: a frame drawn to be kept (a screenshot), every text at its exact size; otherwise
    // texts may be drawn from rasters of nearby sizes (TextRasterSizes).
    void Draw(const engine::DrawList& list, const engine::TextureRegistry& textures,
              bool still = false);
    // The developer frame-rate display's two lines in the top-left corner, over the frame.
    void DrawFrameRate(const std::string& fpsLine, const std::string& intervalLine);
    // The frame just drawn as RGBA rows, top first.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    // Texts to have in the atlas before a frame needs them: each is queued once (again after the
    // atlas starts over) and made by MakeWantedText, one a call, in the page's idle time. A
    // frame then only copies them; a screenshot draws each text exact from the same raster.
    void WantText(const std::string& text, int pixelSize, bool bold);
    // Makes the next wanted text; false when none is left.
    bool MakeWantedText();
    bool HasWantedText() const { return !wanted_.empty(); }
    size_t wantedTexts() const { return wanted_.size(); }

    const WebRenderStats& stats() const { return stats_; }
    // Times the parts of each frame into stats(), at a cost of its own.
    void SetProfiling(bool on) { profiling_ = on; }

    static constexpr int kAtlasSize = 2048;
    static constexpr int kPadding = 2;
    // Bound on cached text runs; their atlas space comes back when the atlas starts over.
    size_t maxTexts = 512;

  private:
    struct Slot {
        int x = 0, y = 0, w = 0, h = 0;  // in atlas pixels, padding excluded
        int version = -1;
        int roomW = 0, roomH = 0;  // the space placed for it, which a later text may reuse
    };
    struct TextKey {
        std::string text;
        int size;
        bool bold;
        bool operator==(const TextKey& o) const {
            return size == o.size && bold == o.bold && text == o.text;
        }
    };
    struct TextKeyHash {
        size_t operator()(const TextKey& k) const;
    };
    struct TextEntry {
        TextKey key;
        Slot slot;
    };
    struct Vertex {
        float x, y, u, v;
        uint32_t rgba;  // bytes R, G, B, A
    };
    struct Batch {
        GLuint texture;
        int clip[4];  // x, y, w, h in output pixels, y down
        size_t firstIndex, indexCount;
    };
    struct RepeatTexture {
        GLuint texture = 0;
        int version = -1;
    };

    // The program, buffers and atlas; again after a lost context comes back.
    bool CreateResources(std::string& error);
    static int OnContextLost(int, const void*, void* self);
    static int OnContextRestored(int, const void*, void* self);

    const Slot* ShapeSlot(const engine::Texture& t);
    // A dropped text's space that fits w x h without wasting most of it, taken off the list.
    bool ReuseTextSpace(int w, int h, Slot& slot);
    // The text's raster; scale is what it is drawn at (other than 1 for a nearby size's).
    const Slot* TextSlot(const std::string& text, int pixelSize, bool bold, float& scale);
    const Slot* ExactTextSlot(const std::string& text, int pixelSize, bool bold);
    TextRasterSizes sizes_;
    std::vector<TextKey> wanted_;                                // made from the back
    std::unordered_map<TextKey, bool, TextKeyHash> wantedSeen_;  // queued since the atlas began
    TextKey probe_{"", 0, false};  // a key reused to look up a text's sizes
    GLuint RepeatTextureFor(const engine::Texture& t);
    // Places w x h in the atlas, starting it over once when full.
    bool Place(int w, int h, Slot& slot);
    void ResetAtlas();
    void UploadShape(const engine::Texture& t, const Slot& slot);

    // A tapered quad (seen in perspective) goes in as a grid of pieces.
    void AddQuad(GLuint texture, const int clip[4], const engine::Vec2 corners[4],
                 const engine::Vec2 uv[4], uint32_t rgba);
    void AddPiece(GLuint texture, const int clip[4], const engine::Vec2 corners[4],
                  const engine::Vec2 uv[4], uint32_t rgba);
    void AddText(const engine::DrawCmd& cmd, const int clip[4]);
    // Sends the collected vertices and draws the batches.
    void Submit();
    void ClipFor(const engine::DrawCmd& cmd, int out[4]) const;

    int context_ = 0;
    bool lost_ = false;
    uint64_t restores_ = 0;
    GLuint program_ = 0, vbo_ = 0, ibo_ = 0, vao_ = 0;
    GLuint vertexShader_ = 0, fragmentShader_ = 0;  // until CheckResources
    GLint scaleUniform_ = -1;
    size_t indexCapacity_ = 0;  // quads the index buffer holds
    GLuint atlas_ = 0;
    AtlasPacker packer_{kAtlasSize, kAtlasSize, kPadding};
    std::unordered_map<std::string, Slot> shapes_;
    std::list<TextEntry> texts_;  // front = most recently used
    std::vector<Slot> freeText_;  // space of texts the cache dropped, until the atlas starts over
    std::unordered_map<TextKey, std::list<TextEntry>::iterator, TextKeyHash> textIndex_;
    std::map<std::string, RepeatTexture> repeats_;
    std::vector<std::string> missingReported_;
    std::vector<Vertex> vertices_;
    std::vector<QuadPiece> tapered_;
    std::vector<Batch> batches_;
    std::vector<uint8_t> scratch_;
    Letterbox letterbox_;
    WebRenderStats stats_;
    bool profiling_ = false;
};

}  // namespace platform
