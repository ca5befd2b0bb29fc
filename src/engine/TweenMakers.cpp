// TweenMakers.cpp: making tweens: of any value, of a free float, a delayed call, a sequence, and
// the node and graphic helpers; an inert tween where none can be made.
#include <algorithm>
#include <functional>
#include <utility>

#include "engine/Tween.h"
#include "engine/TweenDetail.h"
#include "engine/UI.h"

namespace engine {

using detail::NodeTween;
using detail::Run;
using detail::Usable;

namespace {

// Stands in for a tween that could not be made: already ended, applies nothing.
class InertTween : public Tween {
  public:
    // A negative duration is stored as zero.
    explicit InertTween(float duration) { duration_ = std::max(0.0f, duration); }

  protected:
    void Apply(float) override {}
};

// A delay that calls back once when it reaches its end.
class CallTween : public Tween {
  public:
    // No duration is given here; the wait comes from the delay that DelayedCall sets before the
    // tween is run.
    explicit CallTween(std::function<void()> f) : f_(std::move(f)) {}

  protected:
    void Apply(float p) override {
        // Apply may be reached more than once with p at 1, so the flag, set before the call, keeps
        // the callback from running again, even if it leads back here.
        if (p < 1 || called_) return;
        called_ = true;
        // The callback moves into a local so that it outlives the call even if it releases this
        // tween, and its captures are freed on return. A moved-from std::function has no specified
        // content, hence the explicit null.
        std::function<void()> f = std::move(f_);
        f_ = nullptr;
        if (f) f();
    }

  private:
    std::function<void()> f_;
    bool called_ = false;
};

}  // namespace

// The result is marked killed and never handed to a manager, so nothing steps it. Makers return it
// instead of null, which lets callers go on chaining setters without a check.
TweenRef MakeInertTween(float duration) {
    auto t = std::make_shared<InertTween>(duration);
    t->killed_ = true;
    return t;
}

// ---------------------------------------------------------------- makers

template <class T>
TweenRef To(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    // Checked before Run, which would return a live tween that no manager steps. The getter and
    // setter are dropped unused.
    if (!Scene::Current()) {
        LogWarning("To: no current scene; no tween made");
        return MakeInertTween(duration);
    }
    return Run(
        std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration));
}

// The template body lives in this source file, so other files can link only against the types
// instantiated here. A new value type needs its own line.
template TweenRef To<float>(std::function<float()>, std::function<void(float)>, float, float);
template TweenRef To<int>(std::function<int()>, std::function<void(int)>, int, float);
template TweenRef To<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template TweenRef To<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template TweenRef To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);

// The getter returns the captured start value, so the tween has no object to read. Virtual(2, 6,
// 1, f) hands f values running from 2 to 6. Without a scene the warning comes from To and names
// it.
TweenRef Virtual(float from, float to, float duration, std::function<void(float)> onValue) {
    return To<float>([from] { return from; }, std::move(onValue), to, duration);
}

// Without a scene the callback is discarded uncalled, and the inert tween still carries the delay
// that was asked for.
TweenRef DelayedCall(float delay, std::function<void()> f) {
    if (!Scene::Current()) {
        LogWarning("DelayedCall: no current scene; nothing scheduled");
        return MakeInertTween(0)->SetDelay(delay);
    }
    auto t = std::make_shared<CallTween>(std::move(f));
    // The delay is set before Run, so the tween is complete when the manager receives it.
    t->SetDelay(delay);
    return Run(std::move(t));
}

// The return type is a sequence, so an inert tween cannot stand in. A real sequence is killed
// before any manager has it, and callers can still use the reference.
SequenceRef Seq() {
    auto s = std::make_shared<Sequence>();
    if (!Scene::Current()) {
        LogWarning("Seq: no current scene; the sequence will not run");
        s->Kill();
        return s;
    }
    return Run(std::move(s));
}

// The lambdas hold the raw node pointer and do not keep the node alive, as in the makers below.
// NodeTween records the node as the target, and that is how TweenManager::KillTarget finds the
// tween when the node has to go.
TweenRef DOAnchorPos(Node* n, Vec2 to, float duration) {
    if (!Usable(n, "DOAnchorPos")) return MakeInertTween(duration);
    return NodeTween<Vec2>(
        n, [n] { return n->anchoredPosition(); }, [n](Vec2 v) { n->SetAnchoredPosition(v); }, to,
        duration);
}

TweenRef DOAnchorPosX(Node* n, float to, float duration) {
    if (!Usable(n, "DOAnchorPosX")) return MakeInertTween(duration);
    return NodeTween<float>(
        n, [n] { return n->anchoredPosition().x; },
        [n](float v) {
            // The other axis is read afresh at each write, so an X and a Y tween can run together.
            // With targets 100 and 50 the node ends at (100, 50); a y kept from the start would
            // undo the other tween's steps.
            n->SetAnchoredPosition({v, n->anchoredPosition().y});
        },
        to, duration);
}

TweenRef DOAnchorPosY(Node* n, float to, float duration) {
    if (!Usable(n, "DOAnchorPosY")) return MakeInertTween(duration);
    return NodeTween<float>(
        n, [n] { return n->anchoredPosition().y; },
        [n](float v) {
            n->SetAnchoredPosition({n->anchoredPosition().x, v});
        },
        to, duration);
}

TweenRef DOLocalMove(Node* n, Vec3 to, float duration) {
    if (!Usable(n, "DOLocalMove")) return MakeInertTween(duration);
    return NodeTween<Vec3>(
        n, [n] { return n->localPosition(); }, [n](Vec3 v) { n->SetLocalPosition(v); }, to,
        duration);
}

TweenRef DOLocalMoveX(Node* n, float to, float duration) {
    if (!Usable(n, "DOLocalMoveX")) return MakeInertTween(duration);
    return NodeTween<float>(
        n, [n] { return n->localPosition().x; },
        [n](float v) {
            // The current position is read back and one component replaced, which leaves y and z
            // to other tweens or code.
            Vec3 p = n->localPosition();
            p.x = v;
            n->SetLocalPosition(p);
        },
        to, duration);
}

TweenRef DOLocalMoveY(Node* n, float to, float duration) {
    if (!Usable(n, "DOLocalMoveY")) return MakeInertTween(duration);
    return NodeTween<float>(
        n, [n] { return n->localPosition().y; },
        [n](float v) {
            Vec3 p = n->localPosition();
            p.y = v;
            n->SetLocalPosition(p);
        },
        to, duration);
}

// Both reading and writing go through the world position, so the end value is in world space
// whatever the parent is.
TweenRef DOMove(Node* n, Vec3 worldTo, float duration) {
    if (!Usable(n, "DOMove")) return MakeInertTween(duration);
    return NodeTween<Vec3>(
        n, [n] { return n->position(); }, [n](Vec3 v) { n->SetPosition(v); }, worldTo, duration);
}

TweenRef DOScale(Node* n, Vec3 to, float duration) {
    if (!Usable(n, "DOScale")) return MakeInertTween(duration);
    return NodeTween<Vec3>(
        n, [n] { return n->localScale(); }, [n](Vec3 v) { n->SetLocalScale(v); }, to, duration);
}

// One factor for all three axes: 2 becomes (2, 2, 2). The target checks are left to the overload
// above.
TweenRef DOScale(Node* n, float to, float duration) {
    return DOScale(n, Vec3{to, to, to}, duration);
}

TweenRef DOSizeDelta(Node* n, Vec2 to, float duration) {
    if (!Usable(n, "DOSizeDelta")) return MakeInertTween(duration);
    return NodeTween<Vec2>(
        n, [n] { return n->sizeDelta(); }, [n](Vec2 v) { n->SetSizeDelta(v); }, to, duration);
}

namespace {
// The target recorded is the graphic itself, not its node, so killing by target needs the
// component's pointer. The whole colour is written at each step, alpha included.
TweenRef GraphicColor(Graphic* g, Color to, float duration) {
    return NodeTween<Color>(
        g, [g] { return g->color; }, [g](Color c) { g->color = c; }, to, duration);
}
// Only alpha is written, so red, green and blue stay free for others. If a colour tween runs on
// the same graphic, the one stepped later in the frame decides the alpha.
TweenRef GraphicFade(Graphic* g, float alpha, float duration) {
    return NodeTween<float>(
        g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration);
}
}  // namespace

TweenRef DOColor(Image* img, Color to, float duration) {
    // The component form of Usable rejects a null component, then checks its node and all of that
    // node's ancestors.
    if (!Usable(img, "DOColor")) return MakeInertTween(duration);
    return GraphicColor(img, to, duration);
}

TweenRef DOFade(Image* img, float alpha, float duration) {
    if (!Usable(img, "DOFade")) return MakeInertTween(duration);
    return GraphicFade(img, alpha, duration);
}

TweenRef DOColor(Label* lbl, Color to, float duration) {
    if (!Usable(lbl, "DOColor")) return MakeInertTween(duration);
    return GraphicColor(lbl, to, duration);
}

TweenRef DOFade(Label* lbl, float alpha, float duration) {
    if (!Usable(lbl, "DOFade")) return MakeInertTween(duration);
    return GraphicFade(lbl, alpha, duration);
}

// The alpha is the group's own field rather than part of a colour, so this goes to NodeTween
// directly instead of through GraphicFade.
TweenRef DOFade(CanvasGroup* g, float alpha, float duration) {
    if (!Usable(g, "DOFade")) return MakeInertTween(duration);
    return NodeTween<float>(
        g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, duration);
}

}  // namespace engine
