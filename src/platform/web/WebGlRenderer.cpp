// WebGlRenderer.cpp: context, atlas upkeep, batching and the shader.
#include "platform/web/WebGlRenderer.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/common/TaperSplit.h"
#include "platform/common/TextLayout.h"
#include "platform/web/JsBridge.h"

namespace platform {

using engine::Vec2;

namespace {

// Positions arrive in output pixels, y down; colours straight, premultiplied here because the
// atlas holds premultiplied pixels (what the browser's text upload gives, and what filters
// without dark fringes).
const char* kVertexShader = R"(#version 300 es
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
uniform vec2 uScale;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos.x * uScale.x - 1.0, 1.0 - aPos.y * uScale.y, 0.0, 1.0);
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
}
)";

// The texture and vColor are both premultiplied, so their product is too, which is what the
// GL_ONE, GL_ONE_MINUS_SRC_ALPHA blend in CreateResources expects. GLSL ES 3.00 requires #version
// on the very first line, so nothing may come between the opening of the raw string and it.
const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
    outColor = texture(uTex, vUv) * vColor;
}
)";

// Text with characters beyond ASCII: Chinese, drawn in a fallback font of its own sizes.
bool BeyondAscii(const std::string& text) {
    // In UTF-8 each byte of a character outside ASCII has its top bit set, so a look at single
    // bytes is enough. Accented Latin letters count here as well as Chinese.
    return std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
}

// Clamping comes first so the rounded value always fits a byte; 0.5 gives 127.5, which rounds to
// 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(engine::Clamp01(v) * 255.0f));
}

// One texel of the registry (0xAABBGGRR) as premultiplied R, G, B, A bytes.
void Premultiply(uint32_t px, uint8_t* out) {
    // Adding 127 before the division by 255 rounds to the nearest value: a channel of 200 at alpha
    // 128 gives (25600 + 127) / 255 = 100.
    uint32_t a = px >> 24;
    out[0] = static_cast<uint8_t>(((px & 0xFF) * a + 127) / 255);
    out[1] = static_cast<uint8_t>((((px >> 8) & 0xFF) * a + 127) / 255);
    out[2] = static_cast<uint8_t>((((px >> 16) & 0xFF) * a + 127) / 255);
    out[3] = static_cast<uint8_t>(a);
}

// Red lies in the lowest byte, so in WebAssembly's little-endian memory the bytes run R, G, B, A,
// the order in which vertex attribute 2 reads them. The colour stays straight here; multiplying it
// by alpha is left to the vertex shader.
uint32_t Pack(const engine::Color& c) {
    return static_cast<uint32_t>(ToByte(c.r)) | static_cast<uint32_t>(ToByte(c.g)) << 8 |
           static_cast<uint32_t>(ToByte(c.b)) << 16 | static_cast<uint32_t>(ToByte(c.a)) << 24;
}

// Compiles without asking how it went: the answer waits for the GPU to finish, which it does
// while the game is built (CheckResources asks then).
GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

}  // namespace

// Covers the same three fields that tell texts apart in the cache: the same words at another size
// or weight are another picture. The multiplication may wrap, which is harmless for an unsigned
// hash.
size_t WebGlRenderer::TextKeyHash::operator()(const TextKey& k) const {
    return std::hash<std::string>()(k.text) ^ (static_cast<size_t>(k.size) * 1315423911u) ^
           (k.bold ? 0x9E3779B9u : 0u);
}

WebGlRenderer::WebGlRenderer() = default;

WebGlRenderer::~WebGlRenderer() {
    // Init leaves context_ at 0 when it fails, and then no GL object was ever made.
    if (!context_) return;
    for (auto& [name, r] : repeats_)
        glDeleteTextures(1, &r.texture);
    glDeleteTextures(1, &atlas_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
    // Goes last, because the deletions above are calls on this context.
    emscripten_webgl_destroy_context(context_);
}

// Makes the context and starts building the resources, but does not learn whether the shaders are
// good. CheckResources has to succeed before the first Submit, since it is what looks up
// scaleUniform_.
bool WebGlRenderer::Init(std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_TRUE;
    // Without a preserved buffer the picture may be gone once the browser has shown it, so
    // ReadPixels has to run before control returns to the browser after a Draw.
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // The renderer uses core WebGL 2 alone; enabling every extension the browser offers costs a
    // round trip to the GPU process for each, tens of milliseconds before the first frame.
    attrs.enableExtensionsByDefault = EM_FALSE;
    context_ = emscripten_webgl_create_context("#canvas", &attrs);
    // Failure can come back as a negative number. It is turned into 0 because the other methods
    // test !context_, and a negative handle would pass that test as a live context.
    if (context_ <= 0) {
        context_ = 0;
        error = "WebGL 2 is not available";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    // The sizes a text falls back on, made ready in the browser's idle time from the start.
    // Chinese only at the sizes of the game's Chinese texts: each costs WebKit tens of
    // milliseconds, in one piece.
    for (int style = 0; style < TextRasterSizes::kStyles; ++style)
        for (int step : TextSizeSteps())
            if (style < 2 || (step >= 24 && step <= 98))
                nm_text_ready(step, style & 1, style >> 1, /*urgent=*/0);
    // Both callbacks get this renderer as their user pointer and cast it back, so it must stay at
    // the same address while they are registered.
    emscripten_set_webglcontextlost_callback("#canvas", this, EM_FALSE, &OnContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", this, EM_FALSE, &OnContextRestored);
    return CreateResources(error);
}

// Only sets the flag: Draw, DrawFrameRate, MakeWantedText and ReadPixels return early while lost_
// is set, so they make no GL calls on a dead context.
int WebGlRenderer::OnContextLost(int, const void*, void* self) {
    static_cast<WebGlRenderer*>(self)->lost_ = true;
    return EM_TRUE;  // asks the browser to give the context back
}

// Builds everything again through CreateResources, then asks for the shaders' result at once
// instead of leaving that to a later call. Atlas contents are not restored here; shapes and texts
// are uploaded again when a frame next asks for them.
int WebGlRenderer::OnContextRestored(int, const void*, void* self) {
    auto* r = static_cast<WebGlRenderer*>(self);
    // Every object of the old context is gone with it.
    r->repeats_.clear();
    // The new index buffer is empty. At 0 the next Submit fills it; with the old capacity kept, it
    // would draw from a buffer without indices.
    r->indexCapacity_ = 0;
    std::string error;
    // CheckResources runs only if CreateResources succeeded. If either fails, lost_ stays set and
    // frames go on being skipped.
    r->lost_ = !r->CreateResources(error) || !r->CheckResources(error);
    ++r->restores_;
    if (r->lost_) engine::LogError("The graphics could not be made again: " + error);
    return EM_TRUE;
}

// Shared by Init and OnContextRestored: makes the program, the vertex layout, the buffers and an
// empty atlas, and sets the blend and scissor state the rest of the class relies on. It returns
// true before the shaders are known to have compiled.
bool WebGlRenderer::CreateResources(std::string& error) {
    emscripten_webgl_make_context_current(context_);
    vertexShader_ = Compile(GL_VERTEX_SHADER, kVertexShader);
    fragmentShader_ = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertexShader_ || !fragmentShader_) {
        error = "shader: none could be made";
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertexShader_);
    glAttachShader(program_, fragmentShader_);
    // Locations bound this way take effect at the next link, so these calls must come before
    // glLinkProgram. The numbers must match the attribute indices enabled below.
    glBindAttribLocation(program_, 0, "aPos");
    glBindAttribLocation(program_, 1, "aUv");
    glBindAttribLocation(program_, 2, "aColor");
    glLinkProgram(program_);
    // The sampler stays at its first value, unit 0; the program is used once it is checked.

    glGenVertexArrays(1, &vao_);
    // Bound before the buffers because the vertex array records the index buffer and the attribute
    // pointers. That is why Submit only has to bind vao_ to get the whole layout back.
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    // GL_TRUE maps each byte from 0..255 to 0..1, so the shader sees ordinary colour values from
    // the packed integer.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, rgba)));

    glGenTextures(1, &atlas_);
    ResetAtlas();
    // ResetAtlas has just counted the first making of the atlas as a reset; the count should show
    // only the times it filled up and started over.
    stats_.atlasResets = 0;

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Stays on for good, and glClear obeys it too, so Draw widens the scissor to the whole output
    // before clearing.
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    return true;
}

// Finishes what CreateResources began. Asking for the link status waits until the driver is done,
// so calling this right after CreateResources gives up the time won by building in the background.
bool WebGlRenderer::CheckResources(std::string& error) {
    // Non-zero shader names mark a result not yet asked for; they are set to 0 below, so a later
    // call does not query or delete them again.
    if (!vertexShader_) return program_ != 0;
    emscripten_webgl_make_context_current(context_);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        error = "shader program did not link";
        // A shader that did not compile explains a failed link better than the link itself, so the
        // first such shader's log, cut to fit the buffer, replaces the general message.
        for (GLuint s : {vertexShader_, fragmentShader_}) {
            GLint ok = 0;
            glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
            if (ok) continue;
            char log[512] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("shader: ") + log;
            break;
        }
    }
    // The program has its own linked code by now, so the shader objects can go.
    glDeleteShader(vertexShader_);
    glDeleteShader(fragmentShader_);
    vertexShader_ = fragmentShader_ = 0;
    if (!linked) return false;
    glUseProgram(program_);
    // A uniform location belongs to one linked program, so it is looked up again each time the
    // program is rebuilt.
    scaleUniform_ = glGetUniformLocation(program_, "uScale");
    return true;
}

// Only the layout changes. The atlas is kept: AddText derives its pixel size from
// letterbox_.scale, so a new scale leads to texts of new sizes as they are drawn.
void WebGlRenderer::Resize(int width, int height) {
    if (width != letterbox_.outputWidth || height != letterbox_.outputHeight)
        letterbox_ = Letterbox::Fit(width, height, CanvasFor(width, height));
}

// ---------------------------------------------------------------- atlas

void WebGlRenderer::ResetAtlas() {
    // What was drawn from the old atlas goes out first.
    Submit();
    // Texts wanted ahead are wanted again in the new atlas, when asked for.
    wantedSeen_.clear();
    wanted_.clear();
    // The packer and each container that holds slots must be emptied together. A slot that
    // survived would point at space the packer soon gives to something else. Slot pointers
    // obtained before a reset are therefore dead after it.
    packer_.Reset();
    shapes_.clear();
    texts_.clear();
    textIndex_.clear();
    freeText_.clear();
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // A texture made without pixels starts transparent, padding included.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ++stats_.atlasResets;
}

// Reserves w by h pixels, starting the atlas over once if it is full; false means the piece does
// not fit even in an empty atlas. Because of that possible reset, callers must not hold a Slot
// pointer, or an iterator into shapes_ or texts_, across this call.
bool WebGlRenderer::Place(int w, int h, Slot& slot) {
    if (!packer_.Place(w, h, slot.x, slot.y)) {
        ResetAtlas();
        if (!packer_.Place(w, h, slot.x, slot.y)) return false;
    }
    slot.w = slot.roomW = w;
    slot.h = slot.roomH = h;
    return true;
}

// Picks the smallest freed space that holds the new text and wipes it. On false the caller falls
// back on Place.
bool WebGlRenderer::ReuseTextSpace(int w, int h, Slot& slot) {
    // A counting score makes a new text every frame; reusing the space of the texts it pushed
    // out of the cache keeps the atlas from filling up and starting over.
    auto best = freeText_.end();
    long bestArea = 0;
    for (auto it = freeText_.begin(); it != freeText_.end(); ++it) {
        long area = static_cast<long>(it->roomW) * it->roomH;
        // A space over four times the needed area is left for a larger text: 100 by 20 may take a
        // room of 200 by 40 (8000 pixels), but not one of 201 by 40.
        if (it->roomW < w || it->roomH < h || area > 4L * w * h) continue;
        if (best == freeText_.end() || area < bestArea) {
            best = it;
            bestArea = area;
        }
    }
    if (best == freeText_.end()) return false;
    slot = *best;
    *best = freeText_.back();
    // The last entry has been moved into the gap; the order of freeText_ carries no meaning, so
    // nothing needs shifting.
    freeText_.pop_back();
    // The old text goes: the new one may be smaller, and filtering reads a pixel past its edge.
    scratch_.assign(static_cast<size_t>(slot.roomW) * static_cast<size_t>(slot.roomH) * 4, 0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, slot.roomW, slot.roomH, GL_RGBA,
                    GL_UNSIGNED_BYTE, scratch_.data());
    // Only w and h change. roomW and roomH keep the full reserved size, so a 120 by 30 room that
    // now holds an 80 by 24 text still counts as 120 by 30 when it is freed again.
    slot.w = w;
    slot.h = h;
    return true;
}

// Writes kPadding pixels beyond the slot on each side, so the space around a slot must be free for
// it. The slot itself describes the shape without its padding.
void WebGlRenderer::UploadShape(const engine::Texture& t, const Slot& slot) {
    // Premultiplied, with the edge pixels repeated into the padding so filtering at the edge of
    // the shape reads the shape.
    const int p = kPadding, w = t.width, h = t.height, W = w + 2 * p, H = h + 2 * p;
    scratch_.resize(static_cast<size_t>(W) * static_cast<size_t>(H) * 4);
    for (int y = 0; y < H; ++y) {
        int sy = std::clamp(y - p, 0, h - 1);
        for (int x = 0; x < W; ++x) {
            // The clamp is what repeats the edge: with p = 2 and w = 10, columns 0 and 1 read
            // source column 0, and columns 12 and 13 read column 9.
            int sx = std::clamp(x - p, 0, w - 1);
            uint32_t px =
                t.rgba[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)];
            Premultiply(px, &scratch_[(static_cast<size_t>(y) * static_cast<size_t>(W) +
                                       static_cast<size_t>(x)) *
                                      4]);
        }
    }
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x - p, slot.y - p, W, H, GL_RGBA, GL_UNSIGNED_BYTE,
                    scratch_.data());
    ++stats_.shapeUploads;
}

// Finds the shape's place in the atlas by name, uploading it when it is new or its version has
// changed. The pointer is good until the entry is replaced or the atlas is reset, so use it before
// asking for another slot.
const WebGlRenderer::Slot* WebGlRenderer::ShapeSlot(const engine::Texture& t) {
    // UploadShape reads width * height pixels, so a texture that holds fewer is turned away here
    // rather than read past its end.
    if (t.width <= 0 || t.height <= 0 ||
        t.rgba.size() < static_cast<size_t>(t.width) * static_cast<size_t>(t.height))
        return nullptr;
    auto it = shapes_.find(t.name);
    if (it != shapes_.end()) {
        Slot& s = it->second;
        if (s.version == t.version) return &s;
        // New pixels of the same size go over the old ones, which uses no further atlas space.
        if (s.w == t.width && s.h == t.height) {
            UploadShape(t, s);
            s.version = t.version;
            return &s;
        }
        // A changed size needs a new place. The old one is not offered for reuse; it comes back
        // with the next ResetAtlas.
        shapes_.erase(it);
    }
    Slot slot;
    if (!Place(t.width, t.height, slot)) return nullptr;
    slot.version = t.version;
    UploadShape(t, slot);
    // Stored only now because Place may have reset the atlas and emptied shapes_; an entry added
    // before it would have been lost.
    return &(shapes_[t.name] = slot);
}

// Gives a picture of the text that may have been made at a size near the wanted one; scale is the
// factor the caller must apply to the slot's width and height. Null for an empty text, a size of 0
// or less, or a text that could not be measured or placed.
const WebGlRenderer::Slot* WebGlRenderer::TextSlot(const std::string& text, int pixelSize,
                                                   bool bold, float& scale) {
    scale = 1;
    if (text.empty() || pixelSize <= 0) return nullptr;
    // The probe is a member so that its string buffer is reused; a lookup in each frame then needs
    // no new key string.
    probe_.text.assign(text);
    probe_.bold = bold;
    const bool beyondAscii = BeyondAscii(text);
    // The choice of size rests on two questions: whether the cache already holds this text at a
    // size, and whether the browser can draw that size now without making a font. The first only
    // looks and does not count as a use of the entry.
    const int raster = sizes_.Choose(
        pixelSize, TextRasterSizes::StyleOf(bold, beyondAscii),
        [&](int size) {
            probe_.size = size;
            return textIndex_.find(probe_) != textIndex_.end();
        },
        [&](int size) { return nm_text_ready(size, bold, beyondAscii, /*urgent=*/1) != 0; });
    // For a wanted size of 40 and a picture made at 50 this is 0.8.
    scale = static_cast<float>(pixelSize) / static_cast<float>(raster);
    return ExactTextSlot(text, raster, bold);
}

// Looks the text up at exactly this size, drawing it into the atlas on a miss. texts_ runs from
// the most to the least recently used, and textIndex_ holds iterators into it. The pointer lasts
// until the entry is pushed out or the atlas is reset.
const WebGlRenderer::Slot* WebGlRenderer::ExactTextSlot(const std::string& text, int pixelSize,
                                                        bool bold) {
    TextKey key{text, pixelSize, bold};
    auto it = textIndex_.find(key);
    if (it != textIndex_.end()) {
        // Splicing moves the node without copying it, so the iterator kept in textIndex_ stays
        // valid.
        texts_.splice(texts_.begin(), texts_, it->second);
        return &texts_.front().slot;
    }
    const double t0 = profiling_ ? emscripten_get_now() : 0;
    int size[2] = {0, 0};
    nm_text_measure(text.c_str(), pixelSize, bold ? 1 : 0, size);
    Slot slot;
    if (size[0] <= 0 || size[1] <= 0) return nullptr;
    // Freed text space is tried first because Place may start the whole atlas over. If it does,
    // texts_ and textIndex_ are empty from here on, so the iterator found above must not be used
    // again.
    if (!ReuseTextSpace(size[0], size[1], slot) && !Place(size[0], size[1], slot)) return nullptr;
    nm_text_upload(text.c_str(), pixelSize, bold ? 1 : 0, atlas_, slot.x, slot.y);
    if (profiling_) stats_.textRenderMs += emscripten_get_now() - t0;
    sizes_.Made(pixelSize, TextRasterSizes::StyleOf(bold, BeyondAscii(text)));
    ++stats_.textRenders;
    // Makes room before the new entry goes in, so the cache never holds more than maxTexts. The
    // space of a text pushed out goes to freeText_, where the next new text may take it.
    while (texts_.size() >= maxTexts) {
        freeText_.push_back(texts_.back().slot);
        textIndex_.erase(texts_.back().key);
        texts_.pop_back();
    }
    texts_.push_front(TextEntry{key, slot});
    textIndex_[key] = texts_.begin();
    return &texts_.front().slot;
}

// Queues a text to be drawn ahead of need by MakeWantedText, without any GL work here.
void WebGlRenderer::WantText(const std::string& text, int pixelSize, bool bold) {
    if (text.empty() || pixelSize <= 0) return;
    TextKey key{text, pixelSize, bold};
    // A key stays in wantedSeen_ after its text is made, so asking for it in every frame queues it
    // once until the next ResetAtlas.
    if (wantedSeen_.count(key)) return;
    wantedSeen_[key] = true;
    // First asked, first made.
    wanted_.insert(wanted_.begin(), std::move(key));
}

// Makes one queued text per call, so the caller can spread the work over idle moments; true means
// more are waiting. While the context is lost it returns false and leaves the queue as it is.
bool WebGlRenderer::MakeWantedText() {
    if (wanted_.empty() || !context_ || lost_) return false;
    // Taken out by value: ExactTextSlot may reset the atlas, which empties wanted_ and would
    // destroy a key still inside it.
    const TextKey key = std::move(wanted_.back());
    wanted_.pop_back();
    emscripten_webgl_make_context_current(context_);
    // Made exact: a frame that asks for it at this size, or near it, copies it.
    ExactTextSlot(key.text, key.size, key.bold);
    return !wanted_.empty();
}

// A repeating texture gets a GL texture of its own, since GL_REPEAT wraps at the edge of the whole
// texture and inside the atlas would run into its neighbours. It is uploaded again only when the
// version changes.
GLuint WebGlRenderer::RepeatTextureFor(const engine::Texture& t) {
    RepeatTexture& r = repeats_[t.name];
    // The lookup above creates an entry for a new name; its texture of 0 marks that nothing has
    // been uploaded yet.
    if (r.texture && r.version == t.version) return r.texture;
    if (!r.texture) glGenTextures(1, &r.texture);
    scratch_.resize(t.rgba.size() * 4);
    for (size_t i = 0; i < t.rgba.size(); ++i)
        Premultiply(t.rgba[i], &scratch_[i * 4]);
    glBindTexture(GL_TEXTURE_2D, r.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 scratch_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    r.version = t.version;
    return r.texture;
}

// ---------------------------------------------------------------- batching

void WebGlRenderer::ClipFor(const engine::DrawCmd& cmd, int out[4]) const {
    // Nothing is drawn in the bars, even a cell flying off the canvas.
    engine::Rect area = letterbox_.CanvasArea();
    // The command's clip can only shrink the canvas area, never widen it.
    if (cmd.clipped) area = area.Intersect(letterbox_.ToPixels(cmd.clip));
    // The edges are rounded, not the width, so areas that touch still touch in pixels: one from
    // 10.4 to 20.8 becomes 10 to 21, and its neighbour starts at 21.
    int x0 = static_cast<int>(std::lround(area.x));
    int y0 = static_cast<int>(std::lround(area.y));
    int x1 = static_cast<int>(std::lround(area.x + area.width));
    int y1 = static_cast<int>(std::lround(area.y + area.height));
    out[0] = x0;
    out[1] = y0;
    // Areas that do not meet give 0 here, which Draw takes as nothing to draw.
    out[2] = std::max(0, x1 - x0);
    out[3] = std::max(0, y1 - y0);
}

// A plain quad goes out as one piece. A tapered one is cut up first, because two triangles each
// stretch the texture in their own way and would show a break along the diagonal.
void WebGlRenderer::AddQuad(GLuint texture, const int clip[4], const Vec2 corners[4],
                            const Vec2 uv[4], uint32_t rgba) {
    if (!IsTapered(corners)) {
        AddPiece(texture, clip, corners, uv, rgba);
        return;
    }
    tapered_.clear();
    SplitTaperedQuad(corners, uv, tapered_);
    for (const QuadPiece& p : tapered_)
        AddPiece(texture, clip, p.corners, p.uv, rgba);
}

// Adds four vertices to the queue, under the last batch if that has the same texture and clip.
// Earlier batches are not searched: joining one would change the drawing order, and with it what
// lies on top.
void WebGlRenderer::AddPiece(GLuint texture, const int clip[4], const Vec2 corners[4],
                             const Vec2 uv[4], uint32_t rgba) {
    if (batches_.empty() || batches_.back().texture != texture ||
        !std::equal(clip, clip + 4, batches_.back().clip)) {
        // Each four vertices stand for six indices, so with 8 vertices queued the batch starts at
        // index 12. This holds only while each piece adds exactly four vertices.
        Batch b{texture, {clip[0], clip[1], clip[2], clip[3]}, vertices_.size() / 4 * 6, 0};
        batches_.push_back(b);
    }
    for (int i = 0; i < 4; ++i) {
        Vec2 p = letterbox_.ToPixels(corners[i]);
        vertices_.push_back(Vertex{p.x, p.y, uv[i].x, uv[i].y, rgba});
    }
    batches_.back().indexCount += 6;
    // Counts pieces, so one tapered quad adds several.
    ++stats_.quads;
}

void WebGlRenderer::AddText(const engine::DrawCmd& cmd, const int clip[4]) {
    // The font size is in canvas units: 30 at a scale of 1.5 asks for 45 pixels.
    int pixelSize = static_cast<int>(std::lround(cmd.fontSize * letterbox_.scale));
    float scale = 1;
    const Slot* s = TextSlot(cmd.text, pixelSize, cmd.bold, scale);
    if (!s) return;
    if (scale != 1) ++stats_.nearbyTexts;
    // The box's own size when known: a label turned out of the screen plane arrives with
    // foreshortened corners, and its text must shrink with them.
    float boxW = cmd.boxSize.x > 0 ? cmd.boxSize.x : (cmd.corners[3] - cmd.corners[0]).Length();
    float boxH = cmd.boxSize.y > 0 ? cmd.boxSize.y : (cmd.corners[1] - cmd.corners[0]).Length();
    // From atlas pixels back to canvas units: a picture 125 pixels wide at a scale of 0.8 covers
    // 100 output pixels, which is 50 units when the letterbox scale is 2.
    float textW = static_cast<float>(s->w) * scale / letterbox_.scale;
    float textH = static_cast<float>(s->h) * scale / letterbox_.scale;
    Vec2 quad[4];
    PlaceText(cmd.corners, boxW, boxH, textW, textH, cmd.align, quad);
    const float k = 1.0f / kAtlasSize;
    float u0 = s->x * k, v0 = s->y * k, u1 = (s->x + s->w) * k, v1 = (s->y + s->h) * k;
    // The order follows the corners: bottom left, top left, top right, bottom right. v0 is the top
    // because the atlas rows run downwards.
    const Vec2 uv[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
    AddQuad(atlas_, clip, quad, uv, Pack(cmd.color));
    ++stats_.texts;
}

// Draws the queued batches in order and empties the queue. Draw calls it at the end of a frame,
// and ResetAtlas in the middle of one, while the old atlas still holds what the queued quads show.
void WebGlRenderer::Submit() {
    if (batches_.empty()) return;
    size_t quads = vertices_.size() / 4;
    glBindVertexArray(vao_);
    if (quads > indexCapacity_) {
        // At least doubling keeps a slowly growing scene from rebuilding the buffer each frame:
        // going from 100 quads to 101 makes room for 200.
        size_t capacity = std::max<size_t>(quads, indexCapacity_ * 2);
        std::vector<uint32_t> indices(capacity * 6);
        for (size_t q = 0; q < capacity; ++q) {
            uint32_t b = static_cast<uint32_t>(q * 4);
            // Two triangles that share the diagonal from corner 0 to corner 2; quad 2 gives 8, 9,
            // 10, 8, 10, 11. The pattern depends only on the quad's number, so the buffer is
            // reused until more quads are needed.
            const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        indexCapacity_ = capacity;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glUseProgram(program_);
    // Maps output pixels to clip space: with a width of 800 the factor is 0.0025, so x = 400
    // becomes 400 * 0.0025 - 1 = 0, the middle.
    glUniform2f(scaleUniform_, 2.0f / static_cast<float>(letterbox_.outputWidth),
                2.0f / static_cast<float>(letterbox_.outputHeight));
    glActiveTexture(GL_TEXTURE0);
    // Starts at 0 so the first batch drawn always binds its texture; uploads may have left a
    // different one bound.
    GLuint bound = 0;
    for (const Batch& b : batches_) {
        if (b.indexCount == 0 || b.clip[2] <= 0 || b.clip[3] <= 0) continue;
        if (b.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            bound = b.texture;
        }
        // GL counts the scissor from the bottom, the clip from the top: in an output 600 high, a
        // clip at y 100 with height 50 starts at 600 - 100 - 50 = 450.
        glScissor(b.clip[0], letterbox_.outputHeight - b.clip[1] - b.clip[3], b.clip[2], b.clip[3]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)));
        ++stats_.batches;
    }
    vertices_.clear();
    batches_.clear();
}

// Clears to the colour of the last quad that hides everything, queues the commands after it in
// list order and submits them. Resize must have set the output size and CheckResources must have
// succeeded before.
void WebGlRenderer::Draw(const engine::DrawList& list, const engine::TextureRegistry& textures,
                         bool still) {
    sizes_.BeginFrame(still);
    const int promised = textures.pendingCount();
    // The figures are per frame, except the count of atlas resets, which is carried over.
    size_t resets = stats_.atlasResets;
    stats_ = {};
    stats_.atlasResets = resets;
    if (!context_ || lost_) return;
    emscripten_webgl_make_context_current(context_);
    glViewport(0, 0, letterbox_.outputWidth, letterbox_.outputHeight);
    // The last batch of the previous frame left its own clip set, and the clear would be cut to
    // it.
    glScissor(0, 0, letterbox_.outputWidth, letterbox_.outputHeight);
    // An opaque plain quad over the whole output (the game's background) hides everything
    // before it and is drawn as the clear: the same pixels without a pass of the screen, which
    // is most of a frame's fill where the GPU is slow or done in software.
    size_t first = 0;
    uint8_t back[3] = {18, 18, 22};
    // Searched from the end, so the last covering quad wins. The decrement inside the test lets
    // the unsigned index stop after 0 and copes with an empty list.
    for (size_t i = list.cmds.size(); i-- > 0;) {
        const engine::DrawCmd& cmd = list.cmds[i];
        // Tested as a byte, the precision in which the colour is drawn: an alpha of 0.999 rounds
        // to 255 and counts as opaque.
        if (ToByte(cmd.color.a) == 255 && letterbox_.Covers(cmd)) {
            first = i + 1;
            back[0] = ToByte(cmd.color.r);
            back[1] = ToByte(cmd.color.g);
            back[2] = ToByte(cmd.color.b);
            break;
        }
    }
    glClearColor(back[0] / 255.0f, back[1] / 255.0f, back[2] / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The frame-rate display's backdrop takes the white shape from the atlas.
    if (first > 0)
        if (const engine::Texture* white = textures.Get("white")) ShapeSlot(*white);

    const float k = 1.0f / kAtlasSize;
    const int whole[4] = {0, 0, letterbox_.outputWidth, letterbox_.outputHeight};
    // Quads that cover the canvas cover the whole output.
    Vec2 screen[4];
    letterbox_.OutputCorners(screen);
    for (size_t i = first; i < list.cmds.size(); ++i) {
        const engine::DrawCmd& cmd = list.cmds[i];
        // Skipped before any texture lookup, so an invisible command causes no upload.
        if (cmd.color.a <= 0) continue;
        int clip[4];
        ClipFor(cmd, clip);
        if (clip[2] <= 0 || clip[3] <= 0) continue;
        const Vec2* corners = cmd.corners;
        if (letterbox_.Covers(cmd)) {
            // ClipFor has limited the clip to the canvas; here it is opened up again, so a
            // full-canvas quad also fills the bars.
            std::copy(whole, whole + 4, clip);
            corners = screen;
        }
        if (cmd.kind == engine::DrawCmd::Kind::Text) {
            AddText(cmd, clip);
            continue;
        }
        const engine::Texture* t = textures.Get(cmd.texture.empty() ? "white" : cmd.texture);
        if (!t) {
            // Each missing name is remembered and reported once, not in every frame. The quad is
            // then drawn with the white shape in the command's colour.
            if (std::find(missingReported_.begin(), missingReported_.end(), cmd.texture) ==
                missingReported_.end()) {
                missingReported_.push_back(cmd.texture);
                engine::LogWarning("Texture not found: " + cmd.texture);
            }
            t = textures.Get("white");
            if (!t) continue;
        }
        if (t->repeat) {
            AddQuad(RepeatTextureFor(*t), clip, corners, cmd.uv, Pack(cmd.color));
            continue;
        }
        // May reset the atlas in the middle of the frame; the quads queued so far are submitted
        // first, so they keep their pictures.
        const Slot* s = ShapeSlot(*t);
        if (!s) continue;
        // Coordinates past 0..1 on a texture that does not repeat stretch its edge, as a clamped
        // texture does.
        Vec2 uv[4];
        for (int i = 0; i < 4; ++i) {
            // For a slot at x = 100 with w = 50, a coordinate of 1.2 is clamped to 1 and reads at
            // pixel 150, the shape's right edge.
            uv[i].x = (s->x + engine::Clamp01(cmd.uv[i].x) * s->w) * k;
            uv[i].y = (s->y + engine::Clamp01(cmd.uv[i].y) * s->h) * k;
        }
        AddQuad(atlas_, clip, corners, uv, Pack(cmd.color));
    }
    Submit();
    // The fall in the number of pending shapes during this frame, held at 0 in case more became
    // pending than were made.
    stats_.shapesMade = static_cast<size_t>(std::max(0, promised - textures.pendingCount()));
}

// Draws two lines of text over a finished frame, so it belongs after Draw: it clears nothing and
// adds to that frame's figures.
void WebGlRenderer::DrawFrameRate(const std::string& fpsLine, const std::string& intervalLine) {
    if (!context_ || lost_) return;
    // Follows the canvas scale but never goes below 12 pixels, so it stays readable in a small
    // window.
    int size = std::max(12, static_cast<int>(std::lround(30 * letterbox_.scale)));
    const Slot* a = ExactTextSlot(fpsLine, size, false);
    // Copied, because the next ExactTextSlot may push this entry out of the cache and leave the
    // pointer dangling.
    Slot sa = a ? *a : Slot{};
    const Slot* b = ExactTextSlot(intervalLine, size, false);
    if (!a || !b) return;
    Slot sb = *b;
    // Drawn in output pixels: the display is a developer's, not part of the canvas.
    auto toCanvas = [&](float x, float y) { return letterbox_.ToCanvas({x, y}); };
    int full[4] = {0, 0, letterbox_.outputWidth, letterbox_.outputHeight};
    float pad = static_cast<float>(size) / 3;
    float x = letterbox_.offsetX + pad, y = letterbox_.offsetY + pad;
    auto quad = [&](float x0, float y0, float w, float h, Vec2 out[4]) {
        out[0] = toCanvas(x0, y0 + h);
        out[1] = toCanvas(x0, y0);
        out[2] = toCanvas(x0 + w, y0);
        out[3] = toCanvas(x0 + w, y0 + h);
    };
    const float k = 1.0f / kAtlasSize;
    auto uvOf = [&](const Slot& s, Vec2 out[4]) {
        float u0 = s.x * k, v0 = s.y * k, u1 = (s.x + s.w) * k, v1 = (s.y + s.h) * k;
        out[0] = {u0, v1};
        out[1] = {u0, v0};
        out[2] = {u1, v0};
        out[3] = {u1, v1};
    };
    Vec2 corners[4], uv[4];
    glViewport(0, 0, letterbox_.outputWidth, letterbox_.outputHeight);
    // The backdrop is the plain white shape the frame's own background has just placed.
    if (auto white = shapes_.find("white"); white != shapes_.end()) {
        // The backdrop reaches half a pad beyond the text on each side: at size 12, pad is 4 and
        // the margin 2 pixels. Its width follows the longer line.
        quad(x - pad / 2, y - pad / 2, static_cast<float>(std::max(sa.w, sb.w)) + pad,
             static_cast<float>(sa.h + sb.h) + pad, corners);
        uvOf(white->second, uv);
        // Black at alpha 0x96, 150 of 255, so the game shows through at about two fifths.
        AddQuad(atlas_, full, corners, uv, 0x96000000u);
    }
    quad(x, y, static_cast<float>(sa.w), static_cast<float>(sa.h), corners);
    uvOf(sa, uv);
    AddQuad(atlas_, full, corners, uv, 0xFFFFFFFFu);
    quad(x, y + static_cast<float>(sa.h), static_cast<float>(sb.w), static_cast<float>(sb.h),
         corners);
    uvOf(sb, uv);
    AddQuad(atlas_, full, corners, uv, 0xFFFFFFFFu);
    Submit();
}

// Copies the drawn output as R, G, B, A rows from the top down. Call it after Draw in the same
// turn of the browser, as the drawing buffer is not preserved.
bool WebGlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!context_ || lost_) return false;
    width = letterbox_.outputWidth;
    height = letterbox_.outputHeight;
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    rgba.resize(flipped.size());
    // GL hands over the bottom row first, so the rows are turned round: with a height of 3, output
    // row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(flipped.data() + row * static_cast<size_t>(height - 1 - y), row,
                    rgba.data() + row * static_cast<size_t>(y));
    // GL keeps an error until someone asks for it, so one left by an earlier call also makes this
    // false.
    return glGetError() == GL_NO_ERROR;
}

}  // namespace platform
