// SphereMappingTextTest.cpp: the letters bend onto a sphere, the group swings in, and all
// settle back where they were.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Scene.h"
#include "game/Animations/SphereMappingText.h"

using engine::Node;
using engine::Vec3;

namespace {

class SphereMappingTextTest : public ::testing::Test {
  protected:
    engine::Scene scene;
    Node* group = scene.canvas()->AddChild("group");
    Node* a = Letter({-100, 0});
    Node* b = Letter({60, 0});
    Node* centre = Letter({0, 0});
    Node* d = Letter({100, 30});
    game::SphereMappingText* text = nullptr;

    Node* Letter(engine::Vec2 pos) {
        Node* n = group->AddChild("letter");
        n->SetSizeDelta({40, 40});
        n->SetAnchoredPosition(pos);
        return n;
    }
    void SetUp() override {
        text = group->AddComponent<game::SphereMappingText>();
        text->startRotationY = 90;
        text->delay = 0.2f;
    }
};

TEST_F(SphereMappingTextTest, BendsSwingsInAndSettlesBack) {
    EXPECT_EQ(text->originalPos.size(), 5u);  // the group and its letters, when created
    bool ended = false;
    auto run = [&]() -> engine::Routine {
        co_await text->Play();
        ended = true;
    };
    text->StartRoutine(run());
    // The radius is that of the middle entry of [group, a, b, centre, d]: b, 60 units out.
    for (Node* n : {a, b, d})
        EXPECT_NEAR(n->localPosition().Length(), 60, 1e-3f);
    EXPECT_NEAR(a->localPosition().x, -60, 1e-3f);
    EXPECT_EQ(centre->localPosition(), (Vec3{0, 0, 0}));  // a letter at the origin stays there
    // Each letter faces the group's centre.
    const Vec3 forward = b->rotation().Rotate({0, 0, 1});
    const Vec3 toCentre = (group->position() - b->position()).Normalized();
    EXPECT_NEAR(Vec3::Dot(forward, toCentre), 1, 1e-3f);
    EXPECT_NEAR(group->localEulerAngles().y, 90, 1e-3f);

    scene.AdvanceSeconds(0.2 + 0.5 + 1 / 60.0);  // delay, then the 0.5 s turn
    const Vec3 e = group->localEulerAngles();
    EXPECT_TRUE(e.y < 1e-3f || e.y > 360 - 1e-3f) << e.y;
    EXPECT_FALSE(ended);
    scene.AdvanceSeconds(0.4);  // the 0.3 s settle and its wait
    EXPECT_TRUE(ended);
    EXPECT_NEAR(a->localPosition().x, -100, 1e-3f);
    EXPECT_NEAR(d->localPosition().y, 30, 1e-3f);
    EXPECT_NEAR(d->localPosition().x, 100, 1e-3f);
    const engine::Quat q = b->localRotation();
    EXPECT_NEAR(std::fabs(q.w), 1, 1e-4f);
}

TEST_F(SphereMappingTextTest, StopsCleanlyWhenTheGroupIsDestroyed) {
    engine::Scene& s = scene;
    struct Host : engine::Behaviour {};
    Host* other = s.canvas()->AddChild("other")->AddComponent<Host>();
    bool ended = false;
    auto run = [&]() -> engine::Routine {
        co_await text->Play();
        ended = true;
    };
    other->StartRoutine(run());  // hosted elsewhere, like the routine coordinator does
    s.Frames(5);
    group->Destroy();
    s.Frames(90);
    EXPECT_TRUE(ended);  // the turn was dropped with its target; nothing touched the group after
}

}  // namespace
