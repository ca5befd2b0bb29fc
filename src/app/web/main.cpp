// main.cpp (browser): starts the game on the page and gives the page's script its entry points.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "app/web/WebApp.h"

namespace {
// Lives as long as the page: the browser calls into it after main has returned.
std::unique_ptr<app::WebApp> g_app;
std::string g_text;  // the last text handed to the page
}  // namespace

int main() {
    g_app = std::make_unique<app::WebApp>(app::WebOptions::FromPage());
    std::string error;
    if (!g_app->Start(error)) {
        EM_ASM(
            {
                if (Module.onStartFailed) Module.onStartFailed(UTF8ToString($0));
            },
            error.c_str());
        g_app.reset();
        return 1;
    }
    return 0;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void nm_pointer(int kind, int id, float x, float y) {
    if (g_app) g_app->Pointer(kind, id, x, y);
}

EMSCRIPTEN_KEEPALIVE void nm_wheel(float x, float y, float steps) {
    if (g_app) g_app->Wheel(x, y, steps);
}

// The page saw another tab write the saved record.
EMSCRIPTEN_KEEPALIVE void nm_storage_changed() {
    if (g_app) g_app->TakeInStoredRecord();
}

EMSCRIPTEN_KEEPALIVE int nm_script_begin(const char* text) {
    return g_app ? g_app->BeginScript(text) : 2;
}

EMSCRIPTEN_KEEPALIVE int nm_script_step() {
    return g_app ? g_app->RunNextCommand() : 2;
}

// The page is idle: work ahead of need for up to `budgetMs`; 1 while some is left.
EMSCRIPTEN_KEEPALIVE int nm_idle(double budgetMs) {
    return g_app && g_app->Idle(budgetMs) ? 1 : 0;
}

// 1 when nothing has been drawn for a while and nothing is waiting to be.
EMSCRIPTEN_KEEPALIVE int nm_at_rest() {
    return g_app && g_app->AtRest() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double nm_measure_frames(int n) {
    return g_app ? g_app->MeasureFrames(n) : 0;
}

EMSCRIPTEN_KEEPALIVE void nm_profile_frames(int on) {
    if (g_app) g_app->ProfileFrames(on != 0);
}

EMSCRIPTEN_KEEPALIVE double nm_take_largest_frame() {
    return g_app ? g_app->TakeLargestFrameMs() : 0;
}

// 0: the scene's frame, 1: the draw list, 2: drawing (milliseconds), 3: texts drawn into the
// atlas, 4: the milliseconds they took, 5: shapes made, 6: shapes put into the atlas; of the frame
// takeLargestFrame gave.
EMSCRIPTEN_KEEPALIVE double nm_largest_frame_part(int i) {
    return g_app ? g_app->LargestFramePart(i) : 0;
}

// scale, offsetX, offsetY, output width, output height, canvas width, canvas height
EMSCRIPTEN_KEEPALIVE void nm_mapping(float* out) {
    if (g_app) g_app->Mapping(out);
}

// Canvas centre of a named control (the names of `press`); 0 when it is not on screen.
EMSCRIPTEN_KEEPALIVE int nm_control_center(const char* name, float* out) {
    engine::Vec2 p;
    std::string error;
    if (!g_app || !g_app->ControlCenter(name, p, error)) return 0;
    out[0] = p.x;
    out[1] = p.y;
    return 1;
}

// The area a named control takes taps in, canvas coordinates (x, y of the lower-left corner,
// width, height); 0 when it is not on screen.
EMSCRIPTEN_KEEPALIVE int nm_control_rect(const char* name, float* out) {
    engine::Rect r;
    std::string error;
    if (!g_app || !g_app->ControlRect(name, r, error)) return 0;
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.width;
    out[3] = r.height;
    return 1;
}

// The page is being hidden or left: the kept game is written now, as the tab may not come back.
EMSCRIPTEN_KEEPALIVE void nm_keep_game() {
    if (g_app) g_app->KeepGame();
}

EMSCRIPTEN_KEEPALIVE const char* nm_render_stats() {
    g_text = g_app ? g_app->RenderStatsJson() : "{}";
    return g_text.c_str();
}

}  // extern "C"
