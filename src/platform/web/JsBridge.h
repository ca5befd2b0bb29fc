// JsBridge.h: the functions of library_web.js, the browser half of this layer. Only the web
// platform's own files include this.
#pragma once

#include <cstdint>

extern "C" {
// Page
char* nm_page_param(const char* name);  // malloc'd, or null when the query lacks it
char* nm_page_origin();                 // malloc'd: "http://host:port" of the page
int nm_page_reduced_motion(void);       // 1 when the system asks for less motion
void nm_page_first_frame();
void nm_page_quit();  // the game asked to end (consent refused)
double nm_page_now_ms();
void nm_page_install_input();
// The game has work for the page's idle time again (after Idle said it had none).
void nm_page_want_idle();
// int width, int height, float devicePixelRatio, float safe-area insets in CSS pixels: top,
// right, bottom, left
void nm_page_measure_canvas(void* out);
// 1 when the canvas may have a new size or pixel ratio since the last call (and the first time).
int nm_page_canvas_changed();
void nm_page_output(const char* text, int isError);
void nm_page_screenshot(const char* name, const uint8_t* png, int length);

// Text
void nm_text_measure(const char* text, int pixelSize, int bold, int* out);  // width, height
void nm_text_upload(const char* text, int pixelSize, int bold, unsigned texture, int x, int y);
// 1 when text of this size, weight and script (cjk: any character outside ASCII) costs no font
// making; otherwise has it made in the browser's idle time and gives 0.
int nm_text_ready(int pixelSize, int bold, int cjk, int urgent);

// Audio
int nm_audio_has(const char* name);
int nm_audio_make(const char* name, const float* samples, int count, int rate);
void nm_audio_play(const char* name);
void nm_audio_music(const char* name);
void nm_audio_stop_music();

// Vibration
int nm_vibrate(int milliseconds);

// Storage
int nm_storage_available();
int nm_storage_full();  // available, but a write was refused for want of room
// malloc'd, or null when absent; maxBytes >= 0 converts only about that much of a long value.
uint8_t* nm_storage_get(const char* key, int* length, int maxBytes);
int nm_storage_has(const char* key);
int nm_storage_copy(const char* from, const char* to);  // the value as it is; 0 when refused
int nm_storage_set(const char* key, const uint8_t* data, int length);
int nm_storage_remove(const char* key);

// A line of text typed on the page's own keyboard, into an input element over the control
// "nicknamefield"; each edit comes back through nm_text_input_changed, enter through
// nm_text_input_submitted (WebTextInput.cpp).
void nm_text_input_begin(const char* initial, int maxBytes);
void nm_text_input_end();

// Fetch; the answer arrives through nm_fetch_done (FetchHttp.cpp).
void nm_fetch(int id, const char* method, const char* url, const char* headersJson,
              const uint8_t* body, int bodyLength, int cap, int timeoutMs);
}
