/*
 * Runs a whole engine on made-up frame times and judges it by a trace of text lines. Each test
 * enters a scene written as JSON; the Recorder components in it write their hooks and named calls
 * into the fixture's trace as "object:hook@frame". Calls to e.frame() move the engine on, and
 * take() hands over the lines written since the last take(), so a test first throws away the lines
 * it does not judge. Because a line carries the frame count, one comparison checks both the order
 * inside a frame and the frame itself.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/EngineTypes.h"
#include "engine/interface/Gui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Points at the running fixture's trace and is null between tests. It is global because the engine
// creates the recorders from JSON, which leaves no way to hand them the vector.
std::vector<std::string>* gTrace = nullptr;

void note(const std::string& line) {
    if (gTrace) gTrace->push_back(line);
}

// Writes every hook it receives into the trace, prefixed with its object's name.
class Recorder : public Behaviour {
public:
    // Set by tests to make the hooks do more than record.
    bool callFromUpdate = false;
    // Read in start(), so a scene sets it in its JSON for it to count from the first frame.
    bool waitFromStart = false;
    // Not listed in describe(), so tests set it on the component itself and not through JSON.
    bool destroyInLateUpdate = false;
    Ref<GameObject> target;
    float period = 1.f;

    void awake() override { say("Awake"); }
    void onEnable() override { say("OnEnable"); }
    void start() override {
        say("Start");
        if (waitFromStart) startRoutine(WaitZero());
    }
    void fixedUpdate() override { say("FixedUpdate"); }
    void update() override {
        say("Update");
        // The flag is cleared before the call is scheduled, so one setting gives one "Call" and
        // not one per frame.
        if (callFromUpdate) {
            callFromUpdate = false;
            invoke("Call", 0.f);
        }
    }
    void lateUpdate() override {
        say("LateUpdate");
        if (destroyInLateUpdate) engine().destroy(&gameObject());
    }
    void onGUI() override { say("OnGUI"); }
    void onDisable() override { say("OnDisable"); }
    void onDestroy() override { say("OnDestroy"); }
    void onApplicationQuit() override { say("OnApplicationQuit"); }

    // A delayed call that schedules another zero-delay call from the delayed-call pass.
    void Call() {
        say("Call");
        // Scheduled while the delayed-call pass is running, so it has to wait for the next frame's
        // pass, although its delay is zero.
        invoke("Again", 0.f);
    }
    void Again() { say("Again"); }
    void Tick() { say("Tick"); }
    // Cancels the delayed calls of the target's recorder.
    void Silence() {
        say("Silence");
        // A target that was never set or is already gone reads as null, and then nothing is
        // cancelled. Without a name, cancelInvoke() drops all pending calls of that recorder.
        if (auto* r = target ? target->getComponent<Recorder>() : nullptr) r->cancelInvoke();
    }

    // The first line is written by the time startRoutine() returns; the second needs a later
    // frame, even for a wait of zero seconds.
    Routine WaitZero() {
        say("routine begins");
        co_await waitSeconds(0.0);
        say("routine resumes");
    }

    // The names given here are what JSON keys are matched with and what invoke(), schedule() and
    // sendMessageUpwards() look up. A new field or method that a test reaches by name must be
    // added here. WaitZero is absent because it is called directly.
    static void describe(TypeBuilder<Recorder>& t) {
        t.field("callFromUpdate", &Recorder::callFromUpdate).field("waitFromStart", &Recorder::waitFromStart);
        t.field("target", &Recorder::target).field("period", &Recorder::period);
        t.op("Call", &Recorder::Call).op("Again", &Recorder::Again).op("Tick", &Recorder::Tick);
        t.op("Silence", &Recorder::Silence);
    }

private:
    // The frame count is read when the hook runs. Lines written before the first frame therefore
    // end in @0.
    void say(const std::string& hook) { note(gameObject().name + ":" + hook + "@" + std::to_string(engine().time().frameCount)); }
};

class FrameTest : public ::testing::Test {
protected:
    FrameTest() : e(engine::registerEngineTypes(reg), log) {
        registerEngineTypes(reg);
        // Scenes name this type in their JSON, so it must be registered before the first enter().
        reg.add<Recorder>("Recorder");
        log.echoToStderr = false;
        gTrace = &trace;
    }
    // Members are destroyed in reverse order, so trace goes before e. With the pointer cleared
    // first, a hook that runs while the engine is torn down is dropped and does not write to a
    // dead vector.
    ~FrameTest() override { gTrace = nullptr; }

    // Enters a scene made of the given JSON objects.
    void enter(const std::string& objects) {
        std::string error;
        auto scene = loadSceneJson(e, Json::parse("{\"objects\": " + objects + "}"), "test.json", error);
        // A failed ASSERT leaves only this helper, not the test that called it. The engine then
        // keeps the scene it had.
        ASSERT_TRUE(scene) << error;
        e.enterScene(std::move(scene));
    }
    // Gives null when the object is not found or has no Recorder. The look-up passes over inactive
    // objects, so a recorder on one has to be reached through the scene's object list.
    Recorder* recorder(const std::string& name) {
        GameObject* go = e.find(name);
        return go ? go->getComponent<Recorder>() : nullptr;
    }
    // Swapping with an empty vector also clears the trace, so no line is returned twice.
    std::vector<std::string> take() {
        std::vector<std::string> t;
        t.swap(trace);
        return t;
    }

    // The order matters: e is built with reg and log, so both must be declared before it and so
    // outlive it.
    TypeRegistry reg;
    Log log;
    Engine e;
    std::vector<std::string> trace;
};

using Lines = std::vector<std::string>;

TEST_F(FrameTest, HooksRunInTheDocumentedOrder) {
    enter(R"([{"id": "a", "name": "A", "components": [{"type": "Recorder", "callFromUpdate": true}]},
              {"id": "b", "name": "B", "components": [{"type": "Recorder"}]}])");
    // Every Awake of the scene comes before any Start; each Awake is followed by its OnEnable.
    EXPECT_EQ(take(), (Lines{"A:Awake@0", "A:OnEnable@0", "B:Awake@0", "B:OnEnable@0"}));

    // B is enabled already, so this must not bring a second OnEnable; the list below would show
    // it.
    recorder("B")->setEnabled(true);
    recorder("A")->destroyInLateUpdate = true;
    // 0.02 s is exactly one fixed step, hence one FixedUpdate for each object.
    e.frame(0.02f);
    // A's zero-delay call, made in Update, runs in the same frame once all Updates are done. A
    // destroys itself in LateUpdate but still gets its OnGUI, because objects are removed at the
    // end of the frame.
    EXPECT_EQ(take(), (Lines{"A:Start@1", "B:Start@1", "A:FixedUpdate@1", "B:FixedUpdate@1", "A:Update@1",
                             "B:Update@1", "A:Call@1", "A:LateUpdate@1", "B:LateUpdate@1", "A:OnGUI@1",
                             "B:OnGUI@1", "A:OnDisable@1", "A:OnDestroy@1"}));
    // "Again" was scheduled by the delayed-call pass: it would have run next frame, but its object is gone.
    e.frame(0.02f);
    EXPECT_EQ(take(), (Lines{"B:FixedUpdate@2", "B:Update@2", "B:LateUpdate@2", "B:OnGUI@2"}));

    e.quit();
    EXPECT_EQ(take(), (Lines{"B:OnApplicationQuit@2", "B:OnDisable@2", "B:OnDestroy@2"}));
}

TEST_F(FrameTest, CallsMadeByTheDelayedPassWaitAFrameAndZeroWaitRoutinesAlwaysResumeNextFrame) {
    enter(R"([{"id": "a", "name": "A", "components": [{"type": "Recorder", "callFromUpdate": true,
                                                         "waitFromStart": true}]}])");
    take();
    e.frame(0.f);  // no time passes, yet a zero wait still ends on the next frame
    e.frame(0.f);
    Lines seen;
    for (auto& line : take())
        if (line.find("Call") != std::string::npos || line.find("Again") != std::string::npos ||
            line.find("routine") != std::string::npos)
            seen.push_back(line);
    // "Call" comes from Update and runs in frame 1, while "Again" comes from the delayed pass and
    // moves to frame 2. In that frame the delayed calls run before the waiting routines resume.
    EXPECT_EQ(seen, (Lines{"A:routine begins@1", "A:Call@1", "A:Again@2", "A:routine resumes@2"}));
}

TEST_F(FrameTest, DelayedCallsFollowGameTime) {
    struct Case {
        float timeScale;
        double delay;
        double realSecondsUntilCall;  // < 0: never within the run
    };
    // The expected real time is the delay divided by the time scale: 1 s at 0.3 takes about 3.33
    // s, at 2 it takes 0.5 s, and at 0 game time stands still. A zero delay still needs one frame,
    // here 0.01 s.
    const Case cases[] = {{1.f, 1.0, 1.0}, {0.3f, 1.0, 1.0 / 0.3}, {2.f, 1.0, 0.5}, {0.f, 1.0, -1.0}, {1.f, 0.0, 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " delay " << c.delay);
        enter(R"([{"id": "a", "name": "A", "components": [{"type": "Recorder"}]}])");
        e.time().timeScale = c.timeScale;
        e.frame(0.01f);  // the new scale takes effect from this frame's advance
        // The engine and its clock run on through all cases, so the time is measured from here and
        // not from zero.
        const double start = e.time().realtimeSinceStartup;
        e.scheduler().schedule(*recorder("A"), "Tick", c.delay);
        take();
        double calledAt = -1.0;
        // 1000 frames of 0.01 s make 10 s, well beyond the longest expected wait of 3.33 s.
        // Running out of frames thus counts as "never".
        for (int i = 0; i < 1000 && calledAt < 0.0; ++i) {
            e.frame(0.01f);
            for (auto& line : take())
                if (line.rfind("A:Tick", 0) == 0) calledAt = e.time().realtimeSinceStartup - start;
        }
        // A call can only run on a frame, so it may come up to 0.01 s late; the tolerance is that
        // one frame plus a little for rounding.
        if (c.realSecondsUntilCall < 0.0)
            EXPECT_LT(calledAt, 0.0);
        else
            EXPECT_NEAR(calledAt, c.realSecondsUntilCall, 0.011);
        e.time().timeScale = 1.f;
    }
}

TEST_F(FrameTest, DueCallsRunEarliestFirstThenInSchedulingOrderAndACancelHoldsWithinThePass) {
    // "@c" refers to an object by its id, and it may stand further down the list than the object
    // that uses it.
    enter(R"([{"id": "a", "name": "A", "components": [{"type": "Recorder", "target": "@c"}]},
              {"id": "b", "name": "B", "components": [{"type": "Recorder"}]},
              {"id": "c", "name": "C", "components": [{"type": "Recorder"}]},
              {"id": "d", "name": "D", "components": [{"type": "Recorder"}]}])");
    // Uses up the Start hooks, so the calls below are all scheduled from the same moment, between
    // frames 1 and 2.
    e.frame(0.02f);
    take();
    recorder("D")->invoke("Tick", 0.03f);
    recorder("B")->invoke("Tick", 0.03f);
    recorder("C")->invoke("Tick", 0.04f);
    recorder("A")->invoke("Silence", 0.02f);  // runs before C's call in the same pass and cancels it
    recorder("B")->invoke("Tick", 0.01f);
    // One long frame makes all five calls due in a single pass. By delay they run as B at 0.01, A
    // at 0.02, then D and B at 0.03, where D was scheduled first. A's call has cancelled C's at
    // 0.04 by then.
    e.frame(0.05f);
    Lines seen;
    for (auto& line : take())
        if (line.find("Tick") != std::string::npos || line.find("Silence") != std::string::npos) seen.push_back(line);
    EXPECT_EQ(seen, (Lines{"B:Tick@2", "A:Silence@2", "D:Tick@2", "B:Tick@2"}));

    // A repeat is scheduled by the pass, so even when it is already due it runs in the next frame.
    recorder("D")->invokeRepeating("Tick", 0.f, 0.01f);
    // The repeat falls due five times in each 0.05 s frame but runs once per frame, giving one
    // line each for frames 3, 4 and 5.
    for (int i = 0; i < 3; ++i) e.frame(0.05f);
    recorder("D")->cancelInvoke("Tick");
    EXPECT_FALSE(recorder("D")->isInvoking("Tick"));
    // Frame 6 runs after the cancel and must add no line.
    e.frame(0.05f);
    seen.clear();
    for (auto& line : take())
        if (line.find("Tick") != std::string::npos) seen.push_back(line);
    EXPECT_EQ(seen, (Lines{"D:Tick@3", "D:Tick@4", "D:Tick@5"}));
}

TEST_F(FrameTest, RemovalCancelsCallsAndRoutinesButDisablingDoesNot) {
    enter(R"([{"id": "a", "name": "A", "components": [{"type": "Recorder"}]},
              {"id": "b", "name": "B", "components": [{"type": "Recorder"}]}])");
    e.frame(0.02f);
    for (const char* name : {"A", "B"}) {
        // After frames of 0.02 s the game clock has moved on by 0.02, 0.04 and 0.06 s, so a delay
        // of 0.05 s is first passed in frame 4.
        e.scheduler().schedule(*recorder(name), "Tick", 0.05);
        e.scheduler().startRoutine(*recorder(name), recorder(name)->WaitZero());
    }
    EXPECT_EQ(e.scheduler().liveRoutineCount(), 2);
    recorder("B")->setEnabled(false);
    e.destroy(e.find("A"));
    EXPECT_NE(e.find("A"), nullptr);  // still there until the end of the frame
    // Drops the "routine begins" lines and B's OnDisable, which were written at once by the calls
    // above.
    take();
    for (int i = 0; i < 10; ++i) e.frame(0.02f);
    Lines seen;
    for (auto& line : take())
        if (line.find("Tick") != std::string::npos || line.find("routine") != std::string::npos) seen.push_back(line);
    // Both routines resume before the end of the frame that removes A; only B's call survives.
    EXPECT_EQ(seen, (Lines{"A:routine resumes@2", "B:routine resumes@2", "B:Tick@4"}));
    EXPECT_EQ(e.find("A"), nullptr);
    EXPECT_EQ(e.scheduler().liveRoutineCount(), 0);
}

TEST_F(FrameTest, TimedDestroyRemovesAfterGameTimeAndReferencesReadAbsent) {
    enter(R"([{"id": "a", "name": "A", "components": [{"type": "Recorder"}]}])");
    Ref<GameObject> ref(e.find("A"));
    // The delay counts game time, so the scale set on the next line stretches it to 0.2 s of real
    // time.
    e.destroy(e.find("A"), 0.1f);
    e.time().timeScale = 0.5f;
    e.frame(0.02f);
    for (int i = 0; i < 8; ++i) e.frame(0.02f);  // 0.09 s of game time
    EXPECT_NE(ref.get(), nullptr);
    // Adds 0.02 s of game time, which brings the total to 0.11 s and past the 0.1 s limit.
    e.frame(0.04f);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(FrameTest, InactiveObjectsWaitForTheirAwakeAndDisabledBehavioursForTheirStart) {
    enter(R"([{"id": "a", "name": "A", "active": false, "components": [{"type": "Recorder"}]},
              {"id": "b", "name": "B", "components": [{"type": "Recorder", "enabled": false}]}])");
    // B is disabled but its object is active, so it gets Awake without OnEnable. A's object is
    // inactive, so A gets neither.
    EXPECT_EQ(take(), (Lines{"B:Awake@0"}));
    e.frame(0.02f);
    EXPECT_TRUE(take().empty());
    GameObject* a = nullptr;
    // find() does not see inactive objects, so A is taken from the scene's own list.
    for (auto& go : e.activeScene()->objects())
        if (go->name == "A") a = go.get();
    ASSERT_NE(a, nullptr);
    a->setActive(true);
    recorder("B")->setEnabled(true);
    // Both hooks run inside setActive() and setEnabled(), before any further frame. B had its
    // Awake on entering and does not get it again.
    EXPECT_EQ(take(), (Lines{"A:Awake@1", "A:OnEnable@1", "B:OnEnable@1"}));
    e.frame(0.02f);
    Lines starts;
    for (auto& line : take())
        if (line.find("Start") != std::string::npos) starts.push_back(line);
    EXPECT_EQ(starts, (Lines{"A:Start@2", "B:Start@2"}));
}

TEST_F(FrameTest, FixedStepsFollowAccumulatedGameTime) {
    struct Case {
        float timeScale;
        float frameSeconds;
        int frames;
        int fixedSteps;
    };
    // Steps are game time divided by 0.02 s: two frames of 0.05 s make 0.1 s and 5 steps, and ten
    // of 0.02 s at half speed make the same. The last case is cut from 1 s to 0.333 s, which holds
    // 16 whole steps.
    const Case cases[] = {{1.f, 0.02f, 5, 5}, {1.f, 0.05f, 2, 5}, {0.5f, 0.02f, 10, 5}, {0.f, 0.02f, 10, 0},
                          {1.f, 1.f, 1, 16}};  // a long frame is capped at 1/3 s
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " frame " << c.frameSeconds);
        enter(R"([{"id": "a", "name": "A", "components": [{"type": "Recorder"}]}])");
        e.time().timeScale = c.timeScale;
        take();
        int steps = 0;
        for (int i = 0; i < c.frames; ++i) e.frame(c.frameSeconds);
        for (auto& line : take())
            if (line.find("FixedUpdate") != std::string::npos) ++steps;
        EXPECT_EQ(steps, c.fixedSteps);
        e.time().timeScale = 1.f;
    }
}

TEST_F(FrameTest, SceneLoadsApplyOnTheNextFrameAndUnknownOnesChangeNothing) {
    auto dir = std::filesystem::temp_directory_path() / ("frame-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // engine reads it.
    std::ofstream(dir / "Small.json") << R"({"objects": [{"id": "x", "name": "X"}]})";
    e.setBuildList({"Small"}, dir);
    enter(R"([{"id": "a", "name": "A", "components": [{"type": "Recorder"}]}])");
    take();
    EXPECT_FALSE(e.loadScene("NoSuchScene"));
    EXPECT_FALSE(e.loadScene(7));
    // Each refused load, by unknown name or by an index beyond the list, logs one message.
    EXPECT_EQ(log.captured().size(), 2u);
    EXPECT_TRUE(e.loadScene(0));
    EXPECT_EQ(e.activeSceneName(), "");  // still the test scene for the rest of this frame
    EXPECT_NE(e.find("A"), nullptr);
    e.frame(0.02f);
    EXPECT_EQ(e.activeSceneName(), "Small");
    EXPECT_EQ(e.activeSceneIndex(), 0);
    EXPECT_EQ(e.find("A"), nullptr);
    // The old scene is taken down before the frame count rises and before any hook of the new
    // frame, so both lines still read @0 and A has no Start.
    EXPECT_EQ(take(), (Lines{"A:OnDisable@0", "A:OnDestroy@0"}));

    // Loading the scene that is already active counts as a load like any other and is done after
    // one frame.
    auto async = e.loadSceneAsync("Small");
    ASSERT_TRUE(async);
    EXPECT_FALSE(async->isDone);
    e.frame(0.02f);
    EXPECT_TRUE(async->isDone);
    std::filesystem::remove_all(dir);
}

TEST_F(FrameTest, InstantiateDeepCopiesWithReferencesIntoTheCopy) {
    enter(R"([{"id": "light", "name": "Light"},
              {"id": "root", "name": "Root", "components": [{"type": "Recorder", "target": "@child", "period": 2}]},
              {"id": "child", "name": "Child", "parent": "root", "components": [{"type": "Recorder"}]},
              {"id": "other", "name": "Other", "components": [{"type": "Recorder", "target": "@light"}]}])");
    take();
    // glm::quat takes w first, so this is the rotation that turns nothing.
    GameObject* copy = e.instantiate(*e.find("Root"), glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    // The copies keep their names and wake inside instantiate(), the parent before its child.
    EXPECT_EQ(take(), (Lines{"Root:Awake@0", "Root:OnEnable@0", "Child:Awake@0", "Child:OnEnable@0"}));
    EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
    ASSERT_EQ(copy->transform().children().size(), 1u);
    // The copy has the same name as the original, so it is reached through its parent and not by
    // name.
    GameObject& copiedChild = copy->transform().children()[0]->gameObject();
    auto* copied = copy->getComponent<Recorder>();
    // The original's target lies inside the copied tree, so the copy must point at the copied
    // child.
    EXPECT_EQ(copied->target.get(), &copiedChild);
    EXPECT_NE(&copiedChild, e.find("Child"));
    EXPECT_EQ(copied->period, 2.f);
    // A reference to an object outside the copy keeps pointing at the original.
    GameObject* otherCopy = e.instantiate(*e.find("Other"));
    EXPECT_EQ(otherCopy->getComponent<Recorder>()->target.get(), e.find("Light"));
}

TEST_F(FrameTest, LookUpsSeeActiveObjectsOnlyAndMessagesGoUpwards) {
    enter(R"([{"id": "root", "name": "Root", "tag": "Team", "components": [{"type": "Recorder"}]},
              {"id": "mid", "name": "Mid", "parent": "root", "active": false},
              {"id": "leaf", "name": "Leaf", "parent": "root", "tag": "Team", "components": [{"type": "Recorder"}]},
              {"id": "hidden", "name": "Hidden", "tag": "Team", "active": false}])");
    take();
    EXPECT_EQ(e.find("Mid"), nullptr);
    EXPECT_EQ(e.find("Hidden"), nullptr);
    // Three objects carry the tag, but Hidden is inactive and not counted.
    EXPECT_EQ(e.findAllWithTag("Team").size(), 2u);
    e.find("Leaf")->sendMessageUpwards("Tick");
    // A message that no object on the way up answers is no error, which the empty log below
    // confirms.
    e.find("Leaf")->sendMessageUpwards("NobodyHasThis");
    EXPECT_EQ(take(), (Lines{"Leaf:Tick@0", "Root:Tick@0"}));
    EXPECT_TRUE(log.captured().empty());
}

// The scene keeps what a search by type found; every change of its objects must show in the next search.
TEST_F(FrameTest, SearchesByTypeFollowEveryChangeOfTheObjects) {
    enter(R"([{"id": "a", "name": "A", "components": [{"type": "Recorder"}]},
              {"id": "m", "name": "M", "active": false},
              {"id": "b", "name": "B", "parent": "m", "components": [{"type": "Recorder"}]},
              {"id": "c", "name": "C", "components": [{"type": "Recorder"}]}])");
    auto found = [&] {
        std::string names;
        for (Recorder* r : e.findObjectsOfType<Recorder>()) names += r->gameObject().name;
        return names;
    };
    // Taken by its place in the list, since M is inactive and find() would not return it.
    GameObject* m = e.activeScene()->objects()[1].get();
    EXPECT_EQ(found(), "AC");
    m->setActive(true);
    // Results follow the order of the objects in the scene, not the order in which they became
    // active.
    EXPECT_EQ(found(), "ABC");
    // C is active itself, but under M it drops out of the search as soon as M is switched off.
    e.find("C")->transform().setParent(&m->transform());
    m->setActive(false);
    EXPECT_EQ(found(), "A");
    m->setActive(true);
    e.createObject("D")->addComponent<Recorder>();
    EXPECT_EQ(found(), "ABCD");
    e.destroy(e.find("A"));
    EXPECT_EQ(found(), "BCD");  // marked, before the sweep
    e.frame(0.02f);
    EXPECT_EQ(found(), "BCD");
    e.instantiate(*e.find("D"));
    EXPECT_EQ(found(), "BCDD");
    EXPECT_EQ(e.findObjectOfType<Recorder>()->gameObject().name, "B");
    enter(R"([{"id": "x", "name": "X"}])");
    EXPECT_EQ(found(), "");
    EXPECT_EQ(e.findObjectOfType<Recorder>(), nullptr);
}

// A scene read ahead is the one its next build uses; building another first drops it, so a later build of the
// first reads its file anew. A file that cannot be read fails the same way read ahead or not.
TEST_F(FrameTest, AScenePrefetchedIsUsedOnceAndDroppedByAnother) {
    auto dir = std::filesystem::temp_directory_path() / ("prefetch-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "A.json") << R"({"objects": [{"id": "x", "name": "X"}]})";
    std::ofstream(dir / "B.json") << R"({"objects": [{"id": "y", "name": "Y"}]})";
    // Cut off in the middle, so it can be read but not parsed. "Missing" is in the build list
    // without having a file, which covers the other way to fail.
    std::ofstream(dir / "Bad.json") << R"({"objects": [)";
    e.setBuildList({"A", "B", "Bad", "Missing"}, dir);
    e.prefetchScene("A");
    ASSERT_TRUE(e.enterSceneNow("A"));
    EXPECT_NE(e.find("X"), nullptr);
    // Reads A while it still holds X. Building B must drop that, or the later build of A would
    // bring back X and not the rewritten Z.
    e.prefetchScene("A");
    ASSERT_TRUE(e.enterSceneNow("B"));
    std::ofstream(dir / "A.json") << R"({"objects": [{"id": "z", "name": "Z"}]})";
    ASSERT_TRUE(e.enterSceneNow("A"));
    EXPECT_NE(e.find("Z"), nullptr);
    for (const char* name : {"Bad", "Missing"}) {
        EXPECT_FALSE(e.enterSceneNow(name));
        ASSERT_FALSE(log.captured().empty());
        const std::string direct = log.captured().back();
        e.prefetchScene(name);
        EXPECT_FALSE(e.enterSceneNow(name));
        EXPECT_EQ(log.captured().back(), direct);
    }
    e.prefetchScene("NotInTheList");
    // Z is still found, so neither the failed builds nor the prefetch of an unlisted name touched
    // the active scene.
    EXPECT_NE(e.find("Z"), nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
