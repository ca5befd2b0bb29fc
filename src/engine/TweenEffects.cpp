// TweenEffects.cpp: tweens that are more than a value from a to b: a rotation the short way
// round, text typed into a label, shakes of position, rotation and scale, and a move along a
// curved path; with their makers.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Tween.h"
#include "engine/TweenDetail.h"
#include "engine/UI.h"

namespace engine {

using detail::Run;
using detail::Snap;
using detail::Usable;

namespace {

// Local Euler rotation, each angle the shortest way round.
class RotateTween : public Tween {
  public:
    RotateTween(Node* n, Vec3 to, float duration) : node_(n), to_(to) { duration_ = duration; }

  protected:
    void OnStartup() override {
        from_ = node_->localEulerAngles();
        auto shortest = [](float a, float b) {
            float d = std::fmod(b - a, 360.0f);
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            return d;
        };
        delta_ = {shortest(from_.x, to_.x), shortest(from_.y, to_.y), shortest(from_.z, to_.z)};
    }
    void Apply(float p) override {
        if (p == 1) {
            node_->SetLocalEulerAngles(to_);
        } else if (p == 0) {
            node_->SetLocalEulerAngles(from_);
        } else {
            node_->SetLocalEulerAngles(from_ + delta_ * p);
        }
    }

  private:
    Node* node_;
    Vec3 to_, from_{}, delta_{};
};

// Splits UTF-8 into code points: offsets of each code point's first byte, plus the end.
std::vector<size_t> CodePointOffsets(const std::string& s) {
    std::vector<size_t> out;
    for (size_t i = 0; i < s.size();) {
        out.push_back(i);
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 1;
        // A broken sequence counts byte by byte rather than swallowing what follows.
        size_t j = 1;
        while (j < len && i + j < s.size() && (static_cast<unsigned char>(s[i + j]) & 0xC0) == 0x80)
            ++j;
        i += j;
    }
    out.push_back(s.size());
    return out;
}

// Types a new text over a label's old one, from the left.
class TextTween : public Tween {
  public:
    TextTween(Label* l, std::string text, float duration)
        : label_(l), to_(std::move(text)), toOffsets_(CodePointOffsets(to_)) {
        duration_ = duration;
    }

  protected:
    void OnStartup() override {
        from_ = label_->text;
        fromOffsets_ = CodePointOffsets(from_);
    }
    void Apply(float p) override {
        const size_t total = toOffsets_.size() - 1;
        const float shown = std::nearbyint(std::clamp(p, 0.0f, 1.0f) * static_cast<float>(total));
        const size_t n = std::min(total, static_cast<size_t>(shown));
        if (n == shownCount_) return;  // nothing new to show; spare the string work
        shownCount_ = n;
        if (n >= total) {
            label_->text = to_;
            return;
        }
        std::string s = to_.substr(0, toOffsets_[n]);
        const size_t oldCount = fromOffsets_.size() - 1;
        if (n < oldCount) s += from_.substr(fromOffsets_[n]);
        label_->text = std::move(s);
    }

  private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    Label* label_;
    std::string to_, from_;
    std::vector<size_t> toOffsets_, fromOffsets_;
    size_t shownCount_ = kNone;
};

enum class ShakeKind { Position, Rotation, Scale };

// Offsets from the rest value, the last one zero, drawn from the shared generator. Each
// point turns about half a circle from the one before, give or take `randomness`.
std::vector<Vec3> ShakePoints(float duration, Vec3 strength, int vibrato, float randomness,
                              bool fadeOut) {
    const int count =
        std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    Random& rnd = *Svc().random;
    std::vector<Vec3> pts(static_cast<size_t>(count));
    float a = rnd.RangeFloat(0, 360);  // direction in the screen plane
    float b = rnd.RangeFloat(0, 360);  // phase of the depth axis
    for (int i = 0; i < count - 1; ++i) {
        if (i > 0) {
            a += 180 + rnd.RangeFloat(-randomness, randomness);
            b += 180 + rnd.RangeFloat(-randomness, randomness);
        }
        const float fade = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(count - 1) : 1;
        Vec3 dir{std::cos(a * kDeg2Rad), std::sin(a * kDeg2Rad), std::cos(b * kDeg2Rad)};
        pts[static_cast<size_t>(i)] = Vec3::Scale(dir, strength) * fade;
    }
    pts.back() = {0, 0, 0};
    return pts;
}

// Moves through the shake points, one eased stretch each, and back to rest.
class ShakeTween : public Tween {
  public:
    ShakeTween(Node* n, ShakeKind kind, float duration, std::vector<Vec3> points)
        : node_(n), kind_(kind), points_(std::move(points)) {
        duration_ = duration;
    }

  protected:
    bool EasesItself() const override { return true; }
    void OnStartup() override {
        restPos_ = node_->localPosition();
        restAnchored_ = node_->anchoredPosition();
        restScale_ = node_->localScale();
        restRot_ = node_->localRotation();
    }
    void Apply(float p) override {
        const size_t count = points_.size();
        p = std::clamp(p, 0.0f, 1.0f);
        const float pos = p * static_cast<float>(count);
        const size_t seg = std::min(count - 1, static_cast<size_t>(pos));
        const float local = Evaluate(ease(), std::clamp(pos - static_cast<float>(seg), 0.0f, 1.0f));
        const Vec3 a = seg == 0 ? Vec3{} : points_[seg - 1];
        const Vec3& b = points_[seg];
        const Vec3 off = local == 1 ? b : Lerp(a, b, local);
        switch (kind_) {
            case ShakeKind::Position: {
                Vec3 v = restPos_ + off;
                if (snapping_) {
                    node_->SetLocalPosition(Snap(v));
                } else {
                    // Depth through the local position, the plane through the anchored
                    // position, so a zero offset restores the rest bit for bit.
                    node_->SetLocalPosition(v);
                    node_->SetAnchoredPosition(restAnchored_ + off.xy());
                }
                break;
            }
            case ShakeKind::Rotation:
                // The offset turns in the node's own frame; a zero offset is exactly the rest.
                node_->SetLocalRotation(restRot_ * Quat::Euler(off));
                break;
            case ShakeKind::Scale:
                node_->SetLocalScale(restScale_ + off);
                break;
        }
    }

  private:
    Node* node_;
    ShakeKind kind_;
    std::vector<Vec3> points_;
    Vec3 restPos_{}, restScale_{1, 1, 1};
    Vec2 restAnchored_{};
    Quat restRot_{};
};

// Constant-speed motion along a sampled Catmull-Rom curve.
class PathTween : public Tween {
  public:
    PathTween(Node* n, const std::vector<Vec3>& points, float duration, int samples) : node_(n) {
        duration_ = duration;
        Build(points, std::max(1, samples));
    }

  protected:
    void Apply(float p) override {
        if (poly_.size() == 1 || p <= 0) {
            node_->SetLocalPosition(poly_.front());
            return;
        }
        if (p >= 1) {
            node_->SetLocalPosition(poly_.back());
            return;
        }
        const float d = p * lengths_.back();
        size_t i = static_cast<size_t>(std::upper_bound(lengths_.begin(), lengths_.end(), d) -
                                       lengths_.begin());
        i = std::clamp<size_t>(i, 1, poly_.size() - 1);
        const float segLen = lengths_[i] - lengths_[i - 1];
        const float t = segLen > 0 ? (d - lengths_[i - 1]) / segLen : 1;
        node_->SetLocalPosition(Lerp(poly_[i - 1], poly_[i], t));
    }

  private:
    void Build(const std::vector<Vec3>& pts, int samples) {
        const size_t n = pts.size();
        poly_.push_back(pts[0]);
        for (size_t i = 0; i + 1 < n; ++i) {
            // Ends are continued by reflecting the neighbour, so the curve leaves them smoothly.
            const Vec3 p0 = i > 0 ? pts[i - 1] : pts[0] * 2 - pts[1];
            const Vec3 p1 = pts[i];
            const Vec3 p2 = pts[i + 1];
            const Vec3 p3 = i + 2 < n ? pts[i + 2] : pts[n - 1] * 2 - pts[n - 2];
            for (int k = 1; k < samples; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(samples);
                const float t2 = t * t, t3 = t2 * t;
                poly_.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
                                 (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                                0.5f);
            }
            poly_.push_back(p2);  // every given point lies on the path exactly
        }
        lengths_.resize(poly_.size());
        lengths_[0] = 0;
        for (size_t i = 1; i < poly_.size(); ++i)
            lengths_[i] = lengths_[i - 1] + (poly_[i] - poly_[i - 1]).Length();
    }

    Node* node_;
    std::vector<Vec3> poly_;
    std::vector<float> lengths_;
};

}  // namespace

TweenRef DOLocalRotate(Node* n, Vec3 toEuler, float duration) {
    if (!Usable(n, "DOLocalRotate")) return MakeInertTween(duration);
    auto t = std::make_shared<RotateTween>(n, toEuler, std::max(0.0f, duration));
    t->SetTarget(n);
    return Run(std::move(t));
}

TweenRef DOText(Label* lbl, std::string text, float duration) {
    if (!Usable(lbl, "DOText")) return MakeInertTween(duration);
    auto t = std::make_shared<TextTween>(lbl, std::move(text), std::max(0.0f, duration));
    t->SetTarget(lbl);
    return Run(std::move(t));
}

namespace {
TweenRef Shake(Node* n, ShakeKind kind, float duration, Vec3 strength, int vibrato,
               float randomness, bool snapping, bool fadeOut) {
    duration = std::max(0.0f, duration);
    auto t = std::make_shared<ShakeTween>(
        n, kind, duration, ShakePoints(duration, strength, vibrato, randomness, fadeOut));
    t->SetTarget(n);
    t->SetSnapping(snapping);
    return Run(std::move(t));
}
}  // namespace

TweenRef DOShakePosition(Node* n, float duration, Vec3 strength, int vibrato, float randomness,
                         bool snapping, bool fadeOut) {
    if (!Usable(n, "DOShakePosition")) return MakeInertTween(duration);
    return Shake(n, ShakeKind::Position, duration, strength, vibrato, randomness, snapping,
                 fadeOut);
}

TweenRef DOShakeRotation(Node* n, float duration, Vec3 strength, int vibrato, float randomness,
                         bool fadeOut) {
    if (!Usable(n, "DOShakeRotation")) return MakeInertTween(duration);
    return Shake(n, ShakeKind::Rotation, duration, strength, vibrato, randomness, false, fadeOut);
}

TweenRef DOShakeScale(Node* n, float duration, Vec3 strength, int vibrato, float randomness,
                      bool fadeOut) {
    if (!Usable(n, "DOShakeScale")) return MakeInertTween(duration);
    return Shake(n, ShakeKind::Scale, duration, strength, vibrato, randomness, false, fadeOut);
}

TweenRef DOLocalPath(Node* n, std::vector<Vec3> points, float duration, int samplesPerSegment) {
    if (!Usable(n, "DOLocalPath")) return MakeInertTween(duration);
    if (points.empty()) {
        LogWarning("DOLocalPath: no points; no tween made");
        return MakeInertTween(duration);
    }
    auto t = std::make_shared<PathTween>(n, points, std::max(0.0f, duration), samplesPerSegment);
    t->SetTarget(n);
    return Run(std::move(t));
}

}  // namespace engine
