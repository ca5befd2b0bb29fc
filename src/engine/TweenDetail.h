// TweenDetail.h: what the files of the tween layer share and its users need not see: the time
// tolerance, starting a tween on the current scene, and the checks of a maker's target.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Tween.h"

namespace engine::detail {

// Frame times are summed in single precision; ends and boundaries allow for the rounding.
constexpr float kEps = 1e-5f;

// Snapping to whole units (colours do not snap).
inline float Snap(float v) {
    return std::nearbyint(v);
}
inline Vec2 Snap(Vec2 v) {
    return {Snap(v.x), Snap(v.y)};
}
inline Vec3 Snap(Vec3 v) {
    return {Snap(v.x), Snap(v.y), Snap(v.z)};
}
inline Color Snap(Color c) {
    return c;
}

// Runs a made tween on the current scene's manager.
template <class T>
std::shared_ptr<T> Run(std::shared_ptr<T> t) {
    if (Scene* s = Scene::Current()) s->tweens().Add(t);
    return t;
}

inline bool Usable(const Node* n, const char* what) {
    bool ok = n != nullptr;
    for (const Node* p = n; ok && p; p = p->parent())
        if (p->IsDestroyed()) ok = false;
    if (!ok)
        LogWarning(std::string(what) + ": the target node is null or destroyed; no tween made");
    if (ok && !Scene::Current()) {
        LogWarning(std::string(what) + ": no current scene; no tween made");
        ok = false;
    }
    return ok;
}

inline bool Usable(const Component* c, const char* what) {
    if (!c) {
        LogWarning(std::string(what) + ": the target is null; no tween made");
        return false;
    }
    return Usable(c->node(), what);
}

template <class T, class Get, class SetFn>
TweenRef NodeTween(const Object* target, Get get, SetFn set, T end, float duration) {
    auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration);
    t->SetTarget(target);
    return Run(std::move(t));
}

}  // namespace engine::detail
