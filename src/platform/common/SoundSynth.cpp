// SoundSynth.cpp: small additive synthesis: soft sine voices with a few partials, short attack
// and exponential decay, so effects sound like a calm mallet or chime rather than beeps.
#include "platform/common/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Voice {
    float start;    // seconds
    float freq;     // Hz at the start
    float freqEnd;  // Hz at the end (a glide); same as freq for a steady note
    float length;   // seconds
    float gain;
    float decay;   // 1/s of the exponential fade
    float bright;  // weight of the second and third partials
};

// Adds one voice; phase is integrated so glides stay smooth.
void AddVoice(std::vector<float>& out, const Voice& v) {
    int begin = static_cast<int>(v.start * kSynthRate);
    int count = static_cast<int>(v.length * kSynthRate);
    if (begin + count > static_cast<int>(out.size()))
        out.resize(static_cast<size_t>(begin + count));
    float phase = 0;
    const float attack = 0.004f;
    for (int i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kSynthRate;
        float f = v.freq + (v.freqEnd - v.freq) * (t / v.length);
        phase += 2 * kPi * f / kSynthRate;
        float env = std::exp(-v.decay * t) * std::min(1.0f, t / attack);
        // Fade the last 10 ms so a voice never ends on a click.
        float tail = std::min(1.0f, (v.length - t) / 0.01f);
        float s =
            std::sin(phase) + v.bright * (0.5f * std::sin(2 * phase) + 0.25f * std::sin(3 * phase));
        out[static_cast<size_t>(begin + i)] += v.gain * env * tail * s / (1 + 0.75f * v.bright);
    }
}

// Soft noise burst (low-passed), for the explosion and the shot.
void AddNoise(std::vector<float>& out, float start, float length, float gain, float decay,
              float smooth) {
    int begin = static_cast<int>(start * kSynthRate);
    int count = static_cast<int>(length * kSynthRate);
    if (begin + count > static_cast<int>(out.size()))
        out.resize(static_cast<size_t>(begin + count));
    uint32_t state = 0x12345678u;  // fixed: the same clip every start
    float lp = 0;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        float white = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2 - 1;
        lp += (white - lp) * smooth;
        float t = static_cast<float>(i) / kSynthRate;
        float env = std::exp(-decay * t) * std::min(1.0f, t / 0.003f) *
                    std::min(1.0f, (length - t) / 0.01f);
        out[static_cast<size_t>(begin + i)] += gain * env * lp;
    }
}

float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f);
}

// Scales the clip so its loudest sample sits at `peak`.
void Normalize(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s)
            v *= peak / m;
}

std::vector<float> BackgroundMusic() {
    // Eight bars of a slow I-vi-IV-V pad with a quiet melody; the loop point falls on silence.
    std::vector<float> s(static_cast<size_t>(16.0f * kSynthRate), 0.0f);
    const int chords[4][3] = {{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}};
    const int melody[16] = {3, 7, 10, 7, 3, 0, 3, 7, 5, 8, 12, 8, 7, 10, 14, 10};
    for (int bar = 0; bar < 8; ++bar) {
        const int* c = chords[bar % 4];
        for (int k = 0; k < 3; ++k)
            AddVoice(s, {bar * 2.0f, Note(c[k]), Note(c[k]), 1.98f, 0.18f, 1.2f, 0.15f});
        for (int n = 0; n < 2; ++n) {
            int m = melody[(bar * 2 + n) % 16];
            AddVoice(s, {bar * 2.0f + n * 1.0f, Note(m), Note(m), 0.98f, 0.12f, 3.0f, 0.3f});
        }
    }
    s.resize(static_cast<size_t>(16.0f * kSynthRate));
    Normalize(s, 0.35f);
    return s;
}

}  // namespace

const std::vector<std::string>& SoundClipNames() {
    static const std::vector<std::string> names{
        "CellTap",     "CellError", "Eliminate",   "RowEliminate", "Tips",      "GameOver",
        "NoEliminate", "OpenPanel", "ButtonClick", "Shoot",        "Explosion", "BackgroundMusic"};
    return names;
}

bool IsMusicClip(const std::string& name) {
    return name == "BackgroundMusic";
}

std::vector<float> SynthesizeClip(const std::string& name) {
    std::vector<float> s;
    if (name == "CellTap") {
        AddVoice(s, {0, Note(15), Note(15), 0.09f, 1.0f, 40, 0.4f});  // C6 pluck
    } else if (name == "CellError") {
        AddVoice(s, {0, Note(-5), Note(-5), 0.12f, 1.0f, 18, 0.8f});
        AddVoice(s, {0.1f, Note(-9), Note(-10), 0.16f, 1.0f, 16, 0.8f});
    } else if (name == "Eliminate") {
        AddVoice(s, {0, Note(19), Note(19), 0.28f, 0.8f, 14, 0.3f});      // E6
        AddVoice(s, {0.05f, Note(26), Note(26), 0.24f, 0.6f, 16, 0.2f});  // B6
    } else if (name == "RowEliminate") {
        const int arp[4] = {3, 7, 10, 15};  // C5 E5 G5 C6
        for (int i = 0; i < 4; ++i)
            AddVoice(s, {i * 0.07f, Note(arp[i]), Note(arp[i]), 0.25f, 0.8f, 12, 0.3f});
    } else if (name == "Tips") {
        AddVoice(s, {0, Note(10), Note(10), 0.18f, 0.8f, 14, 0.2f});      // G5
        AddVoice(s, {0.11f, Note(15), Note(15), 0.26f, 0.8f, 11, 0.2f});  // C6
    } else if (name == "GameOver") {
        const int down[4] = {3, 0, -4, -7};  // C5 A4 F4 D4
        for (int i = 0; i < 4; ++i)
            AddVoice(s, {i * 0.2f, Note(down[i]), Note(down[i]), 0.45f, 0.8f, 5, 0.35f});
    } else if (name == "NoEliminate") {
        AddVoice(s, {0, Note(-14), Note(-14), 0.12f, 1.0f, 20, 0.6f});
        AddVoice(s, {0.13f, Note(-14), Note(-15), 0.14f, 1.0f, 20, 0.6f});
    } else if (name == "OpenPanel") {
        AddVoice(s, {0, Note(0), Note(12), 0.18f, 0.7f, 8, 0.1f});  // soft upward glide
    } else if (name == "ButtonClick") {
        AddVoice(s, {0, Note(22), Note(20), 0.045f, 1.0f, 70, 0.5f});
    } else if (name == "Shoot") {
        AddVoice(s, {0, Note(27), Note(3), 0.2f, 0.6f, 10, 0.4f});
        AddNoise(s, 0, 0.12f, 0.3f, 25, 0.3f);
    } else if (name == "Explosion") {
        AddNoise(s, 0, 0.7f, 1.0f, 5, 0.05f);
        AddVoice(s, {0, Note(-33), Note(-38), 0.5f, 0.8f, 6, 0.2f});
    } else if (name == "BackgroundMusic") {
        return BackgroundMusic();
    } else {
        return s;
    }
    Normalize(s, 0.6f);
    return s;
}

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate) {
    std::vector<uint8_t> out;
    auto put16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (float v : samples) {
        auto q = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        put16(static_cast<uint16_t>(q));
    }
    return out;
}

}  // namespace platform
