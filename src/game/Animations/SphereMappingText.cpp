// SphereMappingText.cpp: the rotate-in text effect.
#include "game/Animations/SphereMappingText.h"

#include <vector>

#include "engine/Node.h"
#include "engine/Tween.h"

namespace game {

namespace {

constexpr float kTurnDuration = 0.5f;
constexpr float kSettleDuration = 0.3f;

// The node and its descendants, depth first, the node itself first.
void Collect(engine::Node* n, bool activeOnly, std::vector<engine::Node*>& out) {
    if (activeOnly && !n->activeInHierarchy()) return;
    out.push_back(n);
    for (const auto& c : n->children())
        Collect(c.get(), activeOnly, out);
}

// The local rotation that turns n's forward axis toward a world point; n's rotation is kept
// when the point is where n is.
void LookAt(engine::Node* n, engine::Vec3 world) {
    const engine::Vec3 dir = world - n->position();
    if (dir.Length() < 1e-5f) return;
    const engine::Quat target = engine::Quat::LookRotation(dir);
    engine::Quat parent = n->parent() ? n->parent()->rotation() : engine::Quat::Identity();
    const engine::Quat inverse{-parent.x, -parent.y, -parent.z, parent.w};
    n->SetLocalRotation(inverse * target);
}

}  // namespace

void SphereMappingText::Record(engine::Node* n) {
    originalPos[n] = Recorded{engine::Weak<engine::Node>(n), n->localPosition()};
}

const SphereMappingText::Recorded* SphereMappingText::Find(const engine::Node* n) const {
    auto it = originalPos.find(n);
    if (it == originalPos.end() || it->second.node.Get() != n) return nullptr;
    return &it->second;
}

void SphereMappingText::Awake() {
    std::vector<engine::Node*> all;
    Collect(node(), false, all);
    for (engine::Node* n : all)
        Record(n);
}

engine::Routine SphereMappingText::Play() {
    // The routine may run on another host (the routine coordinator), so it checks that this
    // effect still exists after every wait.
    engine::Weak<SphereMappingText> self(this);
    engine::Node* group = node();
    std::vector<engine::Node*> letters;
    Collect(group, true, letters);
    if (letters.empty()) co_return;
    const float radius = letters[letters.size() / 2]->localPosition().Length();
    const engine::Vec3 centre = group->position();
    if (still) {
        // The same tween, turning nowhere, so the effect ends on the frame it would.
        group->SetLocalEulerAngles({0, 0, 0});
        co_await engine::DOLocalRotate(group, {0, 0, 0}, kTurnDuration)->SetDelay(delay);
        if (!self) co_return;
        co_await engine::Wait::Seconds(kSettleDuration);
        co_return;
    }
    for (engine::Node* c : letters) {
        Record(c);
        const engine::Vec3 p = c->localPosition();
        const float len = p.Length();
        const engine::Vec3 dir = len > 0.00001f ? p / len : engine::Vec3{};
        c->SetLocalPosition(dir * radius);
        LookAt(c, centre);
    }
    group->SetLocalEulerAngles({0, startRotationY, 0});
    engine::TweenRef turn = engine::DOLocalRotate(group, {0, 0, 0}, kTurnDuration)->SetDelay(delay);
    co_await turn;
    if (!self) co_return;
    co_await ResetLetters();
}

engine::Routine SphereMappingText::ResetLetters() {
    std::vector<engine::Node*> all;
    Collect(node(), true, all);
    for (engine::Node* c : all) {
        // A node that appeared after the recording has no place to return to.
        if (const Recorded* r = Find(c)) engine::DOLocalMove(c, r->localPosition, kSettleDuration);
        engine::DOLocalRotate(c, {0, 0, 0}, kSettleDuration);
    }
    co_await engine::Wait::Seconds(kSettleDuration);
}

}  // namespace game
