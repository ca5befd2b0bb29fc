// AnimatorTest.cpp: named states: tracks, events that fire once at their time, looping, unknown
// states, re-entrant handlers, handlers that destroy the node, and the default state.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/Scene.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {

constexpr float kStep = 0.125f;  // exact in binary, so event crossings are exact

AnimState Knock() {
    AnimState s;
    s.name = "HammerKnock";
    s.length = 0.5f;
    s.tracks.push_back({"", AnimProp::ScaleUniform, {{0, 1}, {0.25f, 1.5f}, {0.5f, 1}}});
    s.tracks.push_back({"head", AnimProp::GroupAlpha, {{0, 0}, {0.5f, 1}}});
    s.events = {{0.3f, "OnKnock"}, {0.5f, "OnKnockEnd"}};
    return s;
}

AnimState Idle() {
    AnimState s;
    s.name = "HammerIdle";
    s.length = 1;
    s.loop = true;
    s.events = {{0, "Tick"}, {0.5f, "Half"}};
    return s;
}

class AnimatorTest : public engine::test::UiTest {
  protected:
    void SetUp() override {
        hammer = canvas->AddChild("hammer");
        head = hammer->AddChild("head");
        group = head->AddComponent<CanvasGroup>();
        anim = hammer->AddComponent<Animator>();
        anim->AddState(Knock());
        anim->AddState(Idle());
        for (const char* e : {"OnKnock", "OnKnockEnd", "Tick", "Half"})
            anim->SetEventHandler(e, [this, e] { ++fired[e]; });
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            scene.Frame(kStep);
    }
    float scale() const { return hammer->localScale().x; }
    Node* hammer = nullptr;
    Node* head = nullptr;
    CanvasGroup* group = nullptr;
    Animator* anim = nullptr;
    std::map<std::string, int> fired;
};

TEST_F(AnimatorTest, KnockEventsFireOnceWhenTheirTimeIsCrossed) {
    anim->Play("HammerKnock");
    EXPECT_EQ(scale(), 1);  // applied at once
    EXPECT_EQ(group->alpha, 0);
    Step();
    EXPECT_FLOAT_EQ(scale(), 1.25f);  // halfway up the first key span
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    Step();
    EXPECT_EQ(fired["OnKnock"], 0);
    Step();  // 0.25 -> 0.375 crosses 0.3
    EXPECT_EQ(fired["OnKnock"], 1);
    EXPECT_EQ(fired["OnKnockEnd"], 0);
    Step();  // reaches the end exactly
    EXPECT_EQ(fired["OnKnockEnd"], 1);
    EXPECT_FALSE(anim->IsPlaying());
    Step(8);
    EXPECT_EQ(fired["OnKnock"], 1);
    EXPECT_EQ(fired["OnKnockEnd"], 1);
    EXPECT_EQ(anim->stateTime(), 0.5f);
    EXPECT_EQ(scale(), 1);  // the last values stay
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(AnimatorTest, AnEventAtTheEndFiresEvenWhenAFrameOvershootsIt) {
    anim->Play("HammerKnock");
    scene.Frame(2.0f);
    EXPECT_EQ(fired["OnKnock"], 1);
    EXPECT_EQ(fired["OnKnockEnd"], 1);
    EXPECT_EQ(anim->stateTime(), 0.5f);
}

TEST_F(AnimatorTest, LoopingStateWrapsAndFiresAgain) {
    anim->Play("HammerIdle");
    EXPECT_EQ(fired["Tick"], 1);  // an event at 0 fires on the first evaluation
    Step(16);                     // two full loops
    EXPECT_EQ(fired["Tick"], 3);
    EXPECT_EQ(fired["Half"], 2);
    EXPECT_TRUE(anim->IsPlaying());
    scene.Frame(2.5f);  // one long frame wraps twice
    EXPECT_EQ(fired["Tick"], 5);
    EXPECT_EQ(fired["Half"], 5);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.5f);
}

TEST_F(AnimatorTest, UnknownStateWarnsAndChangesNothing) {
    anim->Play("HammerKnock");
    Step();
    anim->Play("HammerKnok");
    EXPECT_TRUE(log().Contains("HammerKnok"));
    EXPECT_EQ(log().Texts(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(anim->currentState(), "HammerKnock");
    EXPECT_EQ(anim->stateTime(), kStep);
    EXPECT_FLOAT_EQ(scale(), 1.25f);
    Step();
    EXPECT_EQ(anim->stateTime(), 2 * kStep);  // the old state plays on
}

TEST_F(AnimatorTest, HandlersMayPlayAgain) {
    // The end of the knock goes back to idle from inside the event.
    anim->SetEventHandler("OnKnockEnd", [&] {
        ++fired["OnKnockEnd"];
        anim->Play("HammerIdle");
    });
    // The first knock restarts the knock; the restart's events fire on their own later.
    anim->SetEventHandler("OnKnock", [&] {
        if (++fired["OnKnock"] == 1) anim->Play("HammerKnock");
    });
    anim->Play("HammerKnock");
    Step(3);
    EXPECT_EQ(fired["OnKnock"], 1);
    EXPECT_EQ(anim->stateTime(), 0);  // restarted inside the handler
    Step(4);
    EXPECT_EQ(fired["OnKnock"], 2);
    EXPECT_EQ(fired["OnKnockEnd"], 1);
    EXPECT_EQ(anim->currentState(), "HammerIdle");
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_EQ(fired["Tick"], 1);
}

TEST_F(AnimatorTest, HandlerMayDestroyTheAnimatorsNode) {
    AnimState s = Knock();
    s.events = {{0.3f, "OnKnock"}, {0.3f, "After"}};
    anim->AddState(s);
    anim->SetEventHandler("OnKnock", [&] { hammer->Destroy(); });
    anim->SetEventHandler("After", [&] { ++fired["After"]; });
    Weak<Node> w(hammer);
    anim->Play("HammerKnock");
    Step(3);
    EXPECT_FALSE(w);
    EXPECT_EQ(fired["After"], 0);
    Step(3);
}

TEST_F(AnimatorTest, TracksReachNodesByPathAndCoverEachProperty) {
    Node* flag = head->AddChild("flag");
    Image* img = head->AddComponent<Image>();
    Label* lbl = flag->AddComponent<Label>();
    AnimState s;
    s.name = "All";
    s.length = 1;
    s.tracks = {
        {"head", AnimProp::AnchoredPosX, {{0, 0}, {1, 100}}},
        {"head", AnimProp::RotationY, {{0, 0}, {1, 90}}},
        {"head", AnimProp::SizeX, {{0, 100}, {1, 300}}},
        {"head", AnimProp::ImageAlpha, {{0, 1}, {1, 0}}},
        {"head/flag", AnimProp::LabelAlpha, {{0, 0}, {1, 1}}},
        {"head/flag", AnimProp::Active, {{0, 0}, {0.25f, 0}, {0.5f, 1}}},
        {"head/missing", AnimProp::ScaleX, {{0, 5}}},  // skipped
    };
    anim->AddState(s);
    anim->speed = 2;
    anim->Play("All");
    EXPECT_FALSE(flag->activeSelf());
    Step();  // 0.125 s at double speed: 0.25 into the state
    EXPECT_FLOAT_EQ(head->anchoredPosition().x, 25);
    EXPECT_NEAR(head->localEulerAngles().y, 22.5f, 1e-3f);
    EXPECT_FLOAT_EQ(head->sizeDelta().x, 150);
    EXPECT_FLOAT_EQ(img->color.a, 0.75f);
    EXPECT_FLOAT_EQ(lbl->color.a, 0.25f);
    EXPECT_FALSE(flag->activeSelf());
    Step();
    EXPECT_TRUE(flag->activeSelf());
}

TEST_F(AnimatorTest, PlayDuringAFrameFirstAdvancesOnTheNext) {
    // Updates run in tree order: this host comes before the animator's node.
    struct Player : Behaviour {
        Animator* a = nullptr;
        bool once = false;
        void Update() override {
            if (!once) a->Play("HammerKnock");
            once = true;
        }
    };
    Node* first = canvas->AddChild("first");
    first->SetSiblingIndex(0);
    first->AddComponent<Player>()->a = anim;
    Step();
    EXPECT_EQ(anim->stateTime(), 0);
    Step();
    EXPECT_EQ(anim->stateTime(), kStep);
}

TEST_F(AnimatorTest, DefaultStatePlaysOnFirstEnableOnly) {
    auto tmpl = std::make_unique<Node>("fx");
    Animator* a = tmpl->AddComponent<Animator>();
    a->AddState(Idle());
    a->defaultState = "HammerIdle";
    int ticks = 0;
    a->SetEventHandler("Tick", [&] { ++ticks; });
    a->SetEventHandler("Half", [] {});
    Node* fx = canvas->AddChild(std::move(tmpl));
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(a->currentState(), "HammerIdle");
    fx->SetActive(false);
    fx->SetActive(true);
    EXPECT_EQ(ticks, 1);

    // States added after the component (whose OnEnable has run) play before the first frame.
    Animator* late = canvas->AddChild("late")->AddComponent<Animator>();
    late->AddState(Knock());
    late->defaultState = "HammerKnock";
    EXPECT_TRUE(late->currentState().empty());
    scene.Frame(kStep);
    EXPECT_EQ(late->currentState(), "HammerKnock");
}

}  // namespace
