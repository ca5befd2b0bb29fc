// SignalTest.cpp: listeners hear an emit in connect order, one whose owner is gone is skipped,
// and a listener connected during an emit hears only the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Signal.h"

namespace engine {
namespace {

TEST(SignalTest, ListenersRunInConnectOrderAndGoneOwnersAreSkipped) {
    Scene scene;
    Node* a = scene.canvas()->AddChild("a");
    Node* b = scene.canvas()->AddChild("b");
    Signal<int, std::string> signal;
    std::vector<std::string> heard;
    signal.Connect(a, [&](int n, std::string s) { heard.push_back("a" + std::to_string(n) + s); });
    signal.Connect([&](int n, std::string s) { heard.push_back("free" + std::to_string(n) + s); });
    signal.Connect(b, [&](int n, std::string s) { heard.push_back("b" + std::to_string(n) + s); });
    signal.Emit(1, "x");
    EXPECT_EQ(heard, (std::vector<std::string>{"a1x", "free1x", "b1x"}));

    heard.clear();
    a->Destroy();
    scene.Frame(1.0f / 60.0f);  // deleted at the end of the frame
    signal.Emit(2, "y");
    EXPECT_EQ(heard, (std::vector<std::string>{"free2y", "b2y"}));
}

TEST(SignalTest, AListenerConnectedDuringAnEmitHearsTheNextOne) {
    Signal<> signal;
    int late = 0;
    int early = 0;
    signal.Connect([&] {
        ++early;
        // Many connections force the list to grow while it is being walked.
        for (int i = 0; i < 64; ++i)
            signal.Connect([&] { ++late; });
    });
    signal.Emit();
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 0);
    signal.Emit();
    EXPECT_EQ(early, 2);
    EXPECT_EQ(late, 64);
}

}  // namespace
}  // namespace engine
