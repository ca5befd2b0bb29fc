// Scene.h: the frame loop. Owns the root nodes, the clock, the routine scheduler, tweens, input,
// layout, textures and services, and runs one frame in a fixed order:
//
//   1. pointer events of the frame are dispatched (and finished HTTP requests delivered)
//   2. Start for components that have not started, then Update of every active component in
//      tree order
//   3. routines are stepped
//   4. tweens advance, then the late steps (4b) of the components that set one
//   5. layout rebuilds run for marked containers
//   6. the draw list is built (when drawing is on and something may have changed); the platform
//      draws it after Frame returns, when frameChanged() says it shows something new
//   7. deferred destruction
//
// "On the next frame" and "before the first frame" in game code rely on this order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/Services.h"

namespace engine {

class TweenManager;
class InputSystem;
class LayoutRebuilder;
class TextureRegistry;
struct DrawList;

struct Time {
    float deltaTime = 0;
    double time = 0;       // seconds since start, at the start of this frame
    double fixedTime = 0;  // time of the latest fixed step (0.02 s steps)
    uint64_t frameCount = 0;
    static constexpr double kFixedStep = 0.02;
};

// Canvas reference size: the canvas is always this wide in portrait; its height follows the
// screen's shape (the platform sets it) and is this on the headless reference canvas.
constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;

// The parts of the canvas that a notch, a status bar or a home indicator cover, in canvas units.
struct SafeInsets {
    float top = 0;
    float bottom = 0;
    float left = 0;
    float right = 0;
    bool operator==(const SafeInsets&) const = default;
};

class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Current();
    // Makes this scene (and its services, scheduler and tweens) the current one.
    void MakeCurrent();

    // A new root node (active).
    Node* CreateRoot(std::string name);
    // Adopts a detached subtree as a root.
    Node* AddRoot(std::unique_ptr<Node> n);
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    // The UI root "Canvas", 1080 x 1920 unless the platform gives it the screen's shape, origin
    // at the bottom-left of the screen.
    Node* canvas() const { return canvas_; }
    Vec2 canvasSize() const { return canvasSize_; }
    const SafeInsets& safeInsets() const { return safeInsets_; }
    // Sets the canvas's size and the covered edges; each change counts up screenVersion(), which
    // the scene's layout watches.
    void SetScreen(Vec2 canvasSize, SafeInsets insets);
    uint64_t screenVersion() const { return screenVersion_; }
    // Finds a node by a path from a root name: "Canvas/HammerLayer".
    Node* Find(std::string_view path) const;

    // Runs one frame of dt seconds.
    void Frame(float dt);
    // A step run every frame after the tweens and before layout (step 4b) while the component
    // is alive and enabled: what must follow everything that moved this frame (views that track
    // a scrolled content) settles before layout and drawing. One step per component.
    void SetLateStep(Component* c, std::function<void()> step);
    void ClearLateStep(const Component* c);
    // Runs n frames of 1/60 s.
    void Frames(int n, float dt = 1.0f / 60.0f);
    // Runs frames of dt until `seconds` more seconds of game time have passed.
    void AdvanceSeconds(double seconds, float dt = 1.0f / 60.0f);

    const Time& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return *tweens_; }
    InputSystem& input() { return *input_; }
    LayoutRebuilder& layout() { return *layout_; }
    TextureRegistry& textures() { return *textures_; }
    const TextureRegistry& textures() const { return *textures_; }
    Services& services() { return services_; }

    // Drawing (step 6) is off by default; the platform turns it on.
    void SetDrawEnabled(bool on) { drawEnabled_ = on; }
    bool drawEnabled() const { return drawEnabled_; }
    const DrawList& drawList() const { return *drawList_; }
    // Builds the draw list now (used by benchmarks and screenshots).
    const DrawList& BuildDrawList();

    // Whether the last frame shows anything the one before did not: the platform draws only
    // then, so a board at rest costs no drawing. A frame in which nothing ran that could change
    // the picture (no input, no Update, no routine step, no tween, no layout, no change of the
    // tree, the screen or the textures, no network answer on its way) builds no draw list at
    // all; otherwise the new list is compared with the last one. Input, a tween started, a
    // new screen or texture and RequestRedraw() count as a change even when the list is the
    // same. With drawing off, every frame in which something ran counts.
    bool frameChanged() const { return frameChanged_; }
    // The next frame counts as changed: for whoever changes the game outside a frame (a
    // script's command, a page event) or draws more than the list (a display over it).
    void RequestRedraw() { redrawRequested_ = true; }
    // After a frame that changed nothing: how long the scene can go without one unless input
    // comes, in seconds (infinity: until input). 0 while a tween runs, a routine waits for a
    // frame or a condition, or a network answer is on its way. Components that only follow
    // what those move (the watchers that run every frame) are not waited for.
    double RestFor() const;
    // The Updates run so far (those of resting followers, which run none, not among them).
    uint64_t updatesRun() const { return updatesRun_ + followerUpdates_; }

    // Called by nodes and components.
    void QueueDestroy(Node* n);
    void QueueDestroy(Component* c);
    // Routines stepped with no host.
    RoutineHandle StartRoutine(Routine r) { return routines_.Start(std::move(r), nullptr); }

    // A text the game will show, so that a renderer can make it in its idle time and the frame
    // that first shows it only copies it: at fontSize canvas units, and swelling up to
    // `largest` times that (a label that grows in). The list only grows, and few texts go in.
    struct ExpectedText {
        std::string text;
        float fontSize = 0;
        bool bold = false;
        float largest = 1;
        bool operator==(const ExpectedText&) const = default;
    };
    void ExpectText(ExpectedText t);
    const std::vector<ExpectedText>& expectedTexts() const { return expectedTexts_; }

    // Developer frame-rate display and target (set by the scene; the platform paces to it).
    int targetFrameRate = 60;

    // Objects that belong to this scene rather than to the process, one of each type: made on
    // first use and destroyed after the scene's nodes, so components may use them to the end.
    // A game keeps its state and its user-record store here, so every scene starts afresh.
    template <class T>
    T& Local() {
        if (T* found = FindLocal<T>()) return *found;
        auto made = std::make_shared<T>();
        T* raw = made.get();
        locals_.push_back({&kLocalKey<T>, std::move(made)});
        return *raw;
    }
    template <class T>
    T* FindLocal() const {
        for (const LocalEntry& e : locals_)
            if (e.key == &kLocalKey<T>) return static_cast<T*>(e.object.get());
        return nullptr;
    }

  private:
    friend class Node;
    template <class T>
    static constexpr char kLocalKey = 0;  // its address names the type
    struct LocalEntry {
        const char* key;
        std::shared_ptr<void> object;
    };
    void RunUpdates();
    // Step 6 and frameChanged_: forced says the frame changed whatever the list shows.
    void FinishFrame(bool active, bool forced);
    void FlushDestroyed();
    void CollectUpdates(Node* n);
    // Whether anything that could change the picture waits for the coming frame.
    bool ChangePending() const;
    void WakeFollowers();

    std::vector<std::unique_ptr<Node>> roots_;
    Node* canvas_ = nullptr;
    Vec2 canvasSize_{kCanvasWidth, kCanvasHeight};
    SafeInsets safeInsets_;
    uint64_t screenVersion_ = 0;
    Time time_;
    Services services_;
    RoutineScheduler routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<InputSystem> input_;
    std::unique_ptr<LayoutRebuilder> layout_;
    std::unique_ptr<TextureRegistry> textures_;
    std::unique_ptr<DrawList> drawList_;
    std::unique_ptr<DrawList> spareList_;  // the list being built, compared with drawList_
    bool drawEnabled_ = false;
    bool frameChanged_ = true;
    bool redrawRequested_ = true;  // the first frame is always drawn
    bool listCurrent_ = false;     // drawList_ shows the tree as of the last frame
    // What the last frame saw, to tell whether anything ran since.
    uint64_t updatesRun_ = 0;  // other than followers'
    uint64_t followerUpdates_ = 0;
    std::vector<Component*> followersRan_;           // this frame's, until step 6
    std::vector<Weak<Component>> restingFollowers_;  // put to sleep by the scene
    uint64_t seenResumes_ = 0, seenTweenAdds_ = 0, seenHierarchy_ = 0, seenScreen_ = 0,
             seenTextures_ = 0;
    std::vector<Weak<Node>> destroyNodes_;
    std::vector<Weak<Component>> destroyComponents_;
    std::vector<Component*> updateList_;
    struct LateStep {
        Weak<Component> owner;
        std::function<void()> step;
    };
    std::vector<LateStep> lateSteps_;
    void RunLateSteps();
    Scene* previous_ = nullptr;
    std::vector<LocalEntry> locals_;
    std::vector<ExpectedText> expectedTexts_;
};

// Shortcuts to the current scene.
Scene& CurrentScene();
const Time& GetTime();

}  // namespace engine
