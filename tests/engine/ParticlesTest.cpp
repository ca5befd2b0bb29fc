// ParticlesTest.cpp: a burst spawns at the node, flies, ages out and then removes (or hides)
// its node; the directions come from the shared random generator.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Particles.h"
#include "engine/Scene.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {

class ParticlesTest : public engine::test::UiTest {
  protected:
    // Makes a burst that is not playing yet, with ranges narrow enough to check by hand: 8
    // particles that live 0.2 to 0.4 s at speeds of 100 to 200.
    ParticleSystem* MakeBurst(ParticleSystem::StopAction action) {
        ParticleSystem* ps = canvas->AddChild("burst")->AddComponent<ParticleSystem>();
        ps->burstCount = 8;
        ps->lifetimeMin = 0.2f;
        ps->lifetimeMax = 0.4f;
        ps->speedMin = 100;
        ps->speedMax = 200;
        // Without gravity the velocity stays constant, so the distance flown is just speed times
        // time.
        ps->gravity = {0, 0};
        ps->stopAction = action;
        return ps;
    }
};

TEST_F(ParticlesTest, BurstFliesOutAndRemovesItself) {
    ParticleSystem* ps = MakeBurst(ParticleSystem::StopAction::Destroy);
    // The system goes away with its node, so ps must not be used after the last frames; the weak
    // handle can still be asked.
    Weak<Node> node(ps->node());
    ps->Play();
    // Play spawns the whole burst at once, before any frame, so the ages are still zero and the
    // positions still at the node.
    ASSERT_EQ(ps->particles().size(), 8u);
    for (const auto& p : ps->particles()) {
        EXPECT_EQ(p.pos, Vec2(0, 0));
        EXPECT_GE(p.life, 0.2f);
        EXPECT_LE(p.life, 0.4f);
    }
    // Shorter than the least lifetime of 0.2 s, so all eight are still alive. They have flown
    // between 100 x 0.1 = 10 and 200 x 0.1 = 20 units.
    scene.Frame(0.1f);
    for (const auto& p : ps->particles()) {
        float d = p.pos.Length();  // speed x 0.1 s
        EXPECT_GE(d, 10 - 1e-3f);
        EXPECT_LE(d, 20 + 1e-3f);
        EXPECT_FLOAT_EQ(p.age, 0.1f);
    }
    scene.Frames(30);  // 0.5 s: every particle has died
    EXPECT_FALSE(node);
}

TEST_F(ParticlesTest, DisableActionHidesTheNodeAndNoneKeepsIt) {
    ParticleSystem* hide = MakeBurst(ParticleSystem::StopAction::Disable);
    ParticleSystem* keep = MakeBurst(ParticleSystem::StopAction::None);
    hide->Play();
    keep->Play();
    scene.Frames(30);
    EXPECT_FALSE(hide->node()->activeSelf());
    EXPECT_TRUE(keep->node()->activeSelf());
    EXPECT_FALSE(keep->IsPlaying());
    EXPECT_TRUE(keep->particles().empty());
}

TEST_F(ParticlesTest, NothingHappensBeforePlayAndPlayOnAwakeStartsWhenAttached) {
    ParticleSystem* idle = MakeBurst(ParticleSystem::StopAction::Destroy);
    scene.Frames(30);
    EXPECT_TRUE(idle->node()->activeSelf());  // never played: never removed
    EXPECT_FALSE(idle->node()->IsDestroyed());

    auto tmpl = std::make_unique<Node>("fx");
    auto* ps = tmpl->AddComponent<ParticleSystem>();
    // Set before attaching, because waking inside AddChild is what starts the burst: its 3
    // particles are there without a frame.
    ps->playOnAwake = true;
    ps->burstCount = 3;
    EXPECT_TRUE(ps->particles().empty());  // a detached template does not wake
    canvas->AddChild(std::move(tmpl));
    EXPECT_EQ(ps->particles().size(), 3u);
}

TEST_F(ParticlesTest, DirectionsFollowTheSeed) {
    auto directions = [](uint64_t seed) {
        Scene s;
        // Each call has a new scene with its own generator, seeded before Play, since Play draws
        // the directions. Equal seeds must repeat the velocities exactly.
        s.services().random->Seed(seed);
        auto* ps = s.canvas()->AddChild("b")->AddComponent<ParticleSystem>();
        ps->Play();
        std::vector<Vec2> v;
        for (const auto& p : ps->particles())
            v.push_back(p.vel);
        return v;
    };
    EXPECT_EQ(directions(7), directions(7));
    EXPECT_NE(directions(7), directions(8));
}

}  // namespace
