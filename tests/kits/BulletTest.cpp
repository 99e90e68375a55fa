/*
 * Fires bullets at small scenes of box colliders and checks what they strike, in what order, and
 * who is told: the hit hook, the damage and message logs, and the preset of the action camera. A
 * test first calls range(), which loads the scene and the bullet template, then shoot(), which
 * copies that template out of the active scene, and then lets frames pass so that the copy flies.
 * Hooks are kept per engine under a name, while the damage and message logs are static lists
 * shared by the whole process.
 */
#include "KitFixture.h"

#include "kits/bullettime/ActionPreset.h"

#include "engine/base/MathConventions.h"
#include "physics/Rigidbody.h"

namespace kits_test {
namespace {

using bullettime::Bullet;
using bullettime::BulletTarget;

// Notes every preset call as "CALL TARGET".
class CallLog : public bullettime::ActionPreset {
public:
    std::vector<std::string> calls;
    void Shoot(Bullet&) override { calls.push_back("Shoot"); }
    // The note is made before the base class acts, so a call that the base class sets off is
    // listed after its cause.
    void FirstDetected(Bullet& b, BulletTarget& t, glm::vec3 p) override {
        calls.push_back("FirstDetected " + t.gameObject().name);
        ActionPreset::FirstDetected(b, t, p);
    }
    void TargetDetected(Bullet& b, BulletTarget& t, glm::vec3 p) override {
        calls.push_back("TargetDetected " + t.gameObject().name);
        ActionPreset::TargetDetected(b, t, p);
    }
    void TargetHited(Bullet& b, BulletTarget& t, glm::vec3 p) override {
        calls.push_back("TargetHited " + t.gameObject().name);
        ActionPreset::TargetHited(b, t, p);
    }
    void BulletDestroyed(Bullet& b) override {
        calls.push_back("BulletDestroyed");
        ActionPreset::BulletDestroyed(b);
    }
};

// Notes the objects whose "OnBulletHit" ran.
class StruckLog : public engine::Behaviour {
public:
    // Static, so that one list holds the order across all objects. The fixture clears it, or notes
    // of an earlier test would still be in it.
    static inline std::vector<std::string> struck;
    void onBulletHit() { struck.push_back(gameObject().name); }
    // The message is sent by this name, so the method has to be registered as an operation to be
    // reached.
    static void describe(engine::TypeBuilder<StruckLog>& t) { t.op("OnBulletHit", &StruckLog::onBulletHit); }
};

class BulletTest : public KitTest {
protected:
    BulletTest() {
        // Registered together with its base type, since the camera's list of presets refers to
        // this component. Both types must be known before a scene that names them is loaded.
        reg.add<CallLog, bullettime::ActionPreset>("CallLog");
        reg.add<StruckLog>("StruckLog");
        StruckLog::struck.clear();
    }

    // A bullet template flying along +z from the origin, and the hit objects the test names.
    void range(const std::string& objects, const std::string& bulletFields = "") {
        // The objects arrive as a JSON array whose opening bracket is dropped, so that they follow
        // the camera and the preset in one list. An empty array gets no comma. Extra bullet fields
        // must bring their own leading comma, as they are put straight behind the damage.
        std::string sep = objects == "[]" ? "" : ",";
        std::string withCamera = R"([
          {"id": "cam", "name": "ActionCam", "components": [{"type": "Camera"},
             {"type": "ActionCamera", "presets": ["@log:CallLog"]}]},
          {"id": "log", "name": "Preset", "components": [{"type": "CallLog", "actionCamera": "@cam:ActionCamera"}]})" +
                                 sep + objects.substr(1);
        load(withCamera, R"([{"id": "round", "name": "Round", "components": [{"type": "Bullet", "speed": 100,
                               "detectorLength": 50, "damage": 7)" + bulletFields + "}]}]");
        frames(1);
    }
    Bullet& shoot(glm::vec3 from = {0.f, 0.f, 0.f}, float yaw = 0.f) {
        engine::GameObject* round = e->activeScene()->findTemplate("round");
        // The yaw is in degrees and turns the flight: 0 goes along +z, 180 along -z.
        engine::GameObject* copy = e->instantiate(*round, from, engine::fromEuler({0.f, yaw, 0.f}));
        return *copy->getComponent<Bullet>();
    }
    std::vector<std::string>& presetCalls() { return component<CallLog>("Preset").calls; }
};

std::string box(const std::string& name, float z, const std::string& extra = "") {
    // The extra components follow the collider in the same list, so the text passed in must start
    // with a comma.
    return R"({"name": ")" + name + R"(", "transform": {"position": [0, 0, )" + std::to_string(z) +
           R"(]}, "components": [{"type": "BoxCollider"})" + extra + "]}";
}

TEST_F(BulletTest, StopsAtTheNearestSolidHitWhateverTheSceneOrder) {
    // The farther box is listed first, so a bullet that took hits in scene order would strike the
    // wrong one.
    range("[" + box("Far", 30, R"(, {"type": "BulletTarget"}, {"type": "DamageLog"})") + "," +
          box("Near", 20, R"(, {"type": "BulletTarget"}, {"type": "DamageLog"})") + "]");
    std::vector<std::string> seen;
    Bullet::setHitHook(*e, "seen", [&](Bullet&, const engine::RaycastHit& h) { seen.push_back(h.gameObject().name); });
    shoot();
    frames(30);
    EXPECT_EQ(seen, (std::vector<std::string>{"Near"}));
    EXPECT_EQ(component<BulletTarget>("Far").hits, 0);
    EXPECT_EQ(e->findObjectOfType<Bullet>(), nullptr);
}

TEST_F(BulletTest, HitHooksBelongToTheEngineTheyWereSetOn) {
    // Two engines in one process, each with a hook of the same name: each hears only its own bullets.
    auto other = std::make_unique<engine::Engine>(engine::registerEngineTypes(reg), log);
    physics::attach(*other);
    std::vector<std::string> mine, theirs;
    Bullet::setHitHook(*e, "seen", [&](Bullet&, const engine::RaycastHit& h) { mine.push_back(h.gameObject().name); });
    Bullet::setHitHook(*other, "seen", [&](Bullet&, const engine::RaycastHit& h) { theirs.push_back(h.gameObject().name); });
    range("[" + box("Wall", 20) + "]");
    shoot();
    frames(30);
    // The helpers of the fixture work on e, so after the swap the same calls load and shoot in the
    // other engine.
    std::swap(e, other);
    range("[" + box("Post", 10) + "]");
    shoot();
    frames(30);
    EXPECT_EQ(mine, (std::vector<std::string>{"Wall"}));
    EXPECT_EQ(theirs, (std::vector<std::string>{"Post"}));
}

TEST_F(BulletTest, TriggersOnTheWayAreHandledNearestFirstAndPassed) {
    // The scene lists the objects in the reverse of the order in which they are met. Mist is 4
    // deep around z = 6 and begins at 4, and Zone is 2 deep around z = 10 and begins at 9, so Mist
    // comes first. Both are triggers and let the bullet through to the wall.
    range("[" + box("Wall", 25) + "," + R"({"name": "Zone", "transform": {"position": [0, 0, 10]},
            "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]})" + "," +
              R"({"name": "Mist", "transform": {"position": [0, 0, 6]},
            "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 4]}]})" + "]",
          R"(, "hitTriggers": true)");
    std::vector<std::string> seen;
    Bullet::setHitHook(*e, "seen", [&](Bullet&, const engine::RaycastHit& h) { seen.push_back(h.gameObject().name); });
    shoot();
    frames(30);
    EXPECT_EQ(seen, (std::vector<std::string>{"Mist", "Zone", "Wall"}));
}

TEST_F(BulletTest, ATargetTakesTheDirectDamageThenTheMessage) {
    // The parent sees only the message; an object without a target gets neither.
    range(R"([{"id": "rack", "name": "Rack", "components": [{"type": "DamageLog"}]},
              {"name": "Bottle", "parent": "rack", "transform": {"position": [0, 0, 20]},
               "components": [{"type": "BoxCollider"}, {"type": "BulletTarget", "damage": 3}, {"type": "DamageLog"}]},
              {"name": "Post", "transform": {"position": [3, 0, 20]},
               "components": [{"type": "BoxCollider"}, {"type": "DamageLog"}]}])");
    shoot();
    frames(30);
    // The 3 is the target's own damage and reaches Bottle alone. The 7 is the bullet's damage,
    // sent as a message that Bottle gets first and its parent Rack after it.
    EXPECT_EQ(DamageLog::calls, (std::vector<std::string>{"Bottle 3", "Bottle 7", "Rack 7"}));

    DamageLog::calls.clear();
    // Starts at x = 3, in line with Post, which has a collider but no BulletTarget.
    shoot({3.f, 0.f, 0.f});
    frames(30);
    EXPECT_TRUE(DamageLog::calls.empty());
}

TEST_F(BulletTest, AHitBodyIsPushedAlongTheFlight) {
    // Without gravity the crate stays in the line of fire, and the speed measured afterwards comes
    // from the push.
    range("[" + box("Crate", 20, R"(, {"type": "Rigidbody", "useGravity": false})") + "]", R"(, "hitForce": 5)");
    shoot();
    frames(30);
    glm::vec3 v = component<engine::Rigidbody>("Crate").velocity();
    EXPECT_GT(v.z, 1.f);
    EXPECT_NEAR(v.x, 0.f, 0.5f);
}

TEST_F(BulletTest, AHitBodyIsToldKinematicOrNotAPlainColliderIsNot) {
    std::string wall = box("Wall", 20, R"(, {"type": "StruckLog"})");
    // Moves the wall to x = 5 by rewriting the text that box() made. The 7 is the length of the
    // piece replaced, so this line depends on how box() writes the position.
    wall.replace(wall.find("[0, 0, "), 7, "[5, 0, ");
    range("[" + box("Walker", 20, R"(, {"type": "Rigidbody", "isKinematic": true}, {"type": "StruckLog"})") + "," + wall + "]");
    shoot();
    frames(30);
    shoot({5.f, 0.f, 0.f});
    frames(30);
    EXPECT_EQ(StruckLog::struck, (std::vector<std::string>{"Walker"}));
}

TEST_F(BulletTest, ABendingFlightMeetsAWallWhereTheClosedFormsOfDropAndDriftSay) {
    // Fired level along +z at v under gravity g and a sideways push p, at distance d the bullet has flown
    // t = d / v, fallen g t² / 2 and drifted p t² / 2.
    const float v = 100.f, g = 9.81f, p = 6.f;
    // At 25 m, t is 0.25 s, the drop is 9.81 * 0.0625 / 2 = 0.307 m and the drift 6 * 0.0625 / 2 =
    // 0.188 m. The tolerance is one hundredth of each, about 3 mm for the drop.
    for (float d : {13.f, 25.f, 33.f}) {
        SCOPED_TRACE("at " + std::to_string(d) + " m");
        // The wall is broad enough for the bent path to meet it, and only 0.02 thick, so its near
        // face lies 0.01 before d, inside the tolerance on z.
        range(std::string("[") + R"({"name": "Wall", "transform": {"position": [0, 0, )" + std::to_string(d) +
                  R"(]}, "components": [{"type": "BoxCollider", "size": [40, 40, 0.02]}]})" + "]",
              R"(, "acceleration": [6, -9.81, 0])");
        // Starting at zero, a bullet that never met the wall would fail the check on z.
        glm::vec3 met(0.f);
        Bullet::setHitHook(*e, "test", [&](Bullet&, const engine::RaycastHit& hit) { met = hit.point; });
        shoot();
        frames(40);
        const float t = d / v;
        EXPECT_NEAR(met.z, d, 0.02f);
        EXPECT_NEAR(-met.y, 0.5f * g * t * t, 0.01f * 0.5f * g * t * t);
        EXPECT_NEAR(met.x, 0.5f * p * t * t, 0.01f * 0.5f * p * t * t);
        // The hook holds a reference to a variable of this turn of the loop, so it is replaced
        // with an empty one before that variable goes away.
        Bullet::setHitHook(*e, "test", {});
    }
}

TEST_F(BulletTest, ABendingFlightResolvedAtOnceMeetsWhatItsCurveMeets) {
    // The player skips the slow motion: the rest of the curve is flown at once, to the same point.
    range(std::string("[") + R"({"name": "Wall", "transform": {"position": [0, 0, 25]}, "components": [{"type": "BoxCollider", "size": [40, 40, 0.02]}]})" + "]",
          R"(, "acceleration": [6, -9.81, 0])");
    glm::vec3 met(0.f);
    Bullet::setHitHook(*e, "test", [&](Bullet&, const engine::RaycastHit& hit) { met = hit.point; });
    Bullet& b = shoot();
    frames(1);
    // The rest of the flight happens inside this call: the checks below follow without another
    // frame.
    b.resolveNow();
    EXPECT_TRUE(b.stopped);
    const float t = 25.f / 100.f;
    EXPECT_NEAR(-met.y, 0.5f * 9.81f * t * t, 0.01f * 0.5f * 9.81f * t * t);
    EXPECT_NEAR(met.x, 0.5f * 6.f * t * t, 0.01f * 0.5f * 6.f * t * t);
    Bullet::setHitHook(*e, "test", {});
}

TEST_F(BulletTest, ThePresetHearsOfTargetsFoundByTheProbes) {
    struct Case {
        const char* name;
        std::string objects;
        std::vector<std::string> calls;
    };
    // The probe is 50 long. A at 20 and B at 40 are found by it at the shot, though the bullet
    // then stops at A and B is never hit. Far at 80 is out of reach and is reported later, from
    // the flight. Close is struck before any probing, so not even its hit is reported.
    std::vector<Case> cases{
        {"two targets within reach of the initial probe",
         "[" + box("A", 20, R"(, {"type": "BulletTarget"})") + "," + box("B", 40, R"(, {"type": "BulletTarget"})") + "]",
         {"Shoot", "FirstDetected A", "FirstDetected B", "TargetHited A", "BulletDestroyed"}},
        {"a target beyond the probe is found in flight",
         "[" + box("Far", 80, R"(, {"type": "BulletTarget"})") + "]",
         {"Shoot", "TargetDetected Far", "TargetHited Far", "BulletDestroyed"}},
        {"the very first ray hits: nothing but the shot",
         "[" + box("Close", 1.5f, R"(, {"type": "BulletTarget"})") + "]", {"Shoot", "BulletDestroyed"}},
        {"a plain wall is no target", "[" + box("Wall", 20) + "]", {"Shoot", "BulletDestroyed"}},
    };
    for (const Case& c : cases) {
        // Loads the scene again for each case, so the preset starts with an empty list of calls.
        range(c.objects);
        shoot();
        frames(60);
        EXPECT_EQ(presetCalls(), c.calls) << c.name;
    }
}

TEST_F(BulletTest, AMissEndsTheActionButAHitKeepsIt) {
    // Bottle stands behind the shooter, so one scene serves both shots. The wall has no
    // BulletTarget, which makes striking it a miss for the camera.
    range("[" + box("Wall", 20) + "," + box("Bottle", -20, R"(, {"type": "BulletTarget"})") + "]");
    auto& cam = component<bullettime::ActionCamera>("ActionCam");
    cam.startAction(10.f);
    shoot();
    frames(30);
    EXPECT_FALSE(cam.actionRunning);

    // The miss has ended the first action, so a new one is started for the shot that turns round.
    cam.startAction(10.f);
    shoot({0.f, 0.f, 0.f}, 180.f);
    frames(30);
    EXPECT_TRUE(cam.hit);
    EXPECT_TRUE(cam.actionRunning);
}

TEST_F(BulletTest, TheDecayKindLeavesOneMarkUntilTheFlagIsRearmed) {
    range(R"([{"name": "Plate", "transform": {"position": [0, 0, 20], "scale": [4, 4, 1]},
               "components": [{"type": "BoxCollider"}, {"type": "BulletTarget", "kind": 1, "decayEffect": "@Hole"}]},
              {"name": "Hole", "active": false}])");
    auto marks = [&] {
        int n = 0;
        for (auto& go : e->activeScene()->objects())
            if (go->name == "Hole" && go->activeSelf() && !go->isMarkedForRemoval()) ++n;
        return n;
    };
    shoot();
    // The plate is scaled to 4 across, so shots half a unit to either side still strike it.
    shoot({0.5f, 0.f, 0.f});
    frames(30);
    EXPECT_EQ(component<BulletTarget>("Plate").hits, 2);
    // Both shots count as hits, but the first one clears the flag and the second leaves no mark.
    // The flag is static, so it is shared by all targets until rearmImpact() sets it again.
    EXPECT_EQ(marks(), 1);
    EXPECT_FALSE(BulletTarget::impactArmed);
    BulletTarget::rearmImpact();
    shoot({-0.5f, 0.f, 0.f});
    frames(30);
    EXPECT_EQ(marks(), 2);
}

} // namespace
} // namespace kits_test
