/*
 * Exercises the air-combat kit from damage up to a computer-flown fighter, with small JSON scenes
 * run frame by frame. Each test loads its objects, runs a frame so the components start, then
 * calls them directly or through input and checks the state left behind. Deaths are observed
 * through DeathLog, a hook placed beside a DamageReceiver, whose static list outlives the victims.
 * A plain frame lasts 0.02 s of game time, and the frame counts in the tests are chosen from that.
 */
#include "CombatFixture.h"

#include "kits/aircombat/AIPilot.h"
#include "kits/aircombat/DamageReceiver.h"
#include "kits/aircombat/DeathHook.h"
#include "kits/aircombat/PlayerController.h"
#include "kits/aircombat/Projectile.h"

#include "engine/base/MathConventions.h"
#include "engine/input/InputBindings.h"
#include "engine/interface/InputMapping.h"

namespace combat_test {
namespace {

// Writes down each death it sees as "OBJECT by KILLER" (or "by nobody").
class DeathLog : public aircombat::DeathHook {
public:
    // Static because a victim can be removed along with its hook before the test reads the list;
    // the fixture has to clear it so one test's deaths don't show up in the next.
    static inline std::vector<std::string> deaths;
    void OnDead(engine::GameObject* killer) override {
        deaths.push_back(gameObject().name + " by " + (killer ? killer->name : std::string("nobody")));
    }
};

class AirCombatKit : public CombatTest {
protected:
    AirCombatKit() {
        // The scenes name DeathLog as a component type, so it must be registered, with DeathHook
        // as its base, before a test loads one.
        reg.add<DeathLog, aircombat::DeathHook>("DeathLog");
        DeathLog::deaths.clear();
    }
};

// Takes 30 hit points down as 29, 1 and then 50. The first leaves 1 and no death, the second
// kills, and the third lands on a receiver that is already dead, so a second log entry or a second
// wreck would show that death ran twice.
TEST_F(AirCombatKit, DamageBelowOneHitPointKillsOnceCreditsTheKillerPlacesTheEffectAndRemovesTheObject) {
    load(R"([{"name": "Shooter"},
             {"name": "Victim", "transform": {"position": [3, 0, 4]},
              "components": [{"type": "DamageReceiver", "hitPoints": 30, "effect": "@wreck"}, {"type": "DeathLog"}]}])",
         R"([{"name": "Wreck", "id": "wreck"}])");
    frames(1);
    auto& victim = component<aircombat::DamageReceiver>("Victim");
    victim.applyDamage(29, &object("Shooter"));
    EXPECT_EQ(victim.hitPoints, 1);
    EXPECT_TRUE(DeathLog::deaths.empty()) << "one hit point left is still alive";
    victim.applyDamage(1, &object("Shooter"));
    victim.applyDamage(50, &object("Shooter"));
    EXPECT_EQ(DeathLog::deaths, std::vector<std::string>{"Victim by Shooter"});
    ASSERT_EQ(countNamed("Wreck"), 1);
    EXPECT_EQ(object("Wreck").transform().position(), glm::vec3(3, 0, 4));
    // Removal takes effect with the next frame, which is why the victim's reference could still
    // take the extra hit above.
    frames(1);
    EXPECT_FALSE(exists("Victim"));
}

// Covers two stages of a vanished killer. Right after destroy the shooter is only marked and its
// pointer still works, yet A's death must not name it; one frame later the Ref itself has become
// empty and B's damage is passed a null killer.
TEST_F(AirCombatKit, AKillerThatIsGoneOrAboutToGoCountsAsNobody) {
    load(R"([{"name": "Shooter"},
             {"name": "A", "components": [{"type": "DamageReceiver", "hitPoints": 10}, {"type": "DeathLog"}]},
             {"name": "B", "components": [{"type": "DamageReceiver", "hitPoints": 10}, {"type": "DeathLog"}]}])");
    frames(1);
    engine::Ref<engine::GameObject> shooter = &object("Shooter");
    e->destroy(shooter.get());
    component<aircombat::DamageReceiver>("A").applyDamage(10, shooter.get());
    frames(1);
    ASSERT_FALSE(shooter);
    component<aircombat::DamageReceiver>("B").applyDamage(10, shooter.get());
    // The operation by name credits nobody either.
    EXPECT_EQ(DeathLog::deaths, (std::vector<std::string>{"A by nobody", "B by nobody"}));
}

TEST_F(AirCombatKit, TheDamageOperationByNameRoundsAndAPlayerCanKeepItsObject) {
    load(R"([{"name": "Hero", "components": [{"type": "DamageReceiver", "hitPoints": 10, "removeOnDeath": false},
                                             {"type": "DeathLog"}]}])");
    frames(1);
    auto& hero = component<aircombat::DamageReceiver>("Hero");
    // 9.6 has to round to 10 to use up all 10 hit points; cutting it to 9 would leave the hero
    // alive with 1.
    ASSERT_TRUE(e->callOperation(hero, "ApplyDamage", 9.6f));
    EXPECT_EQ(hero.hitPoints, 0);
    // Two frames give a removal time to happen, so the object still being there shows that
    // removeOnDeath was respected. The `hero` reference stays usable for the same reason.
    frames(2);
    EXPECT_TRUE(exists("Hero"));
    EXPECT_TRUE(hero.dead);
    EXPECT_EQ(DeathLog::deaths, std::vector<std::string>{"Hero by nobody"});
}

// A pilot with a weapon controller holding two launchers on their own objects.
const char* kArmed = R"([
  {"name": "Pilot", "components": [{"type": "CombatPlayer"}, {"type": "WeaponController"}, {"type": "PlayerController"}]},
  {"name": "Cannon", "parent": "Pilot", "transform": {"position": [0, 0, 1]},
   "components": [{"type": "Launcher", "ammo": 2, "magazineSize": 2, "fireInterval": 0.1, "reloadTime": 1,
                   "damage": 40, "projectile": "@shot"}]},
  {"name": "Rockets", "parent": "Pilot", "components": [{"type": "Launcher", "infinite": true, "fireInterval": 0.5}]},
  {"name": "Target", "transform": {"position": [0, 0, 20]},
   "components": [{"type": "BoxCollider", "size": [4, 4, 1]}, {"type": "DamageReceiver", "hitPoints": 60},
                  {"type": "DeathLog"}]}
])";
// Loaded as a template whose id is what the cannon's "@shot" refers to; the tests that fire the
// cannon pass it along with the scene.
const char* kShot = R"([{"name": "Shot", "id": "shot", "components": [{"type": "Projectile", "speed": 100, "lifeTime": 2}]}])";

TEST_F(AirCombatKit, ALauncherFiresAtItsIntervalAndReloadsWhenEmptyWithProgressFallingFromOneToZero) {
    load(kArmed, kShot);
    frames(1);
    auto& cannon = component<aircombat::Launcher>("Cannon");
    EXPECT_TRUE(cannon.fire());
    EXPECT_FALSE(cannon.fire()) << "within the interval";
    // Six frames make 0.12 s, just past the 0.1 s interval. The next shot takes the last of the
    // two rounds, and that alone starts the reload, with no call to Reload.
    frames(6);
    EXPECT_TRUE(cannon.fire());
    EXPECT_EQ(cannon.ammo, 0);
    EXPECT_FLOAT_EQ(cannon.reloadProgress, 1.f);
    EXPECT_FALSE(cannon.fire()) << "reloading";
    // 25 frames are 0.5 s of the 1 s reload, so progress has fallen from 1 to a half.
    frames(25);
    EXPECT_NEAR(cannon.reloadProgress, 0.5f, 1e-4f);
    // Fifty steps of 0.02 leave a rounding crumb; the step after it ends the reload.
    frames(26);
    EXPECT_EQ(cannon.reloadProgress, 0.f);
    EXPECT_EQ(cannon.ammo, 2);
    // A reload by hand empties the magazine first; a full or infinite one does not reload.
    cannon.Reload();
    // Both rounds are back, so the Reload call above must leave progress at 0.
    EXPECT_EQ(cannon.reloadProgress, 0.f);
    frames(6);
    cannon.fire();
    // One round is still in the magazine here; reloading gives it up, which is why ammo reads 0
    // and not 1.
    cannon.Reload();
    EXPECT_EQ(cannon.ammo, 0);
    EXPECT_FLOAT_EQ(cannon.reloadProgress, 1.f);
    auto& rockets = component<aircombat::Launcher>("Rockets");
    rockets.Reload();
    EXPECT_FALSE(rockets.reloading());
}

// The cannon sits at z 1 and the target's face at 19.5, so a shot at 100 units a second needs
// about 0.19 s; the 20 frames allow 0.4 s. Damage of 40 takes the target from 60 to 20, and the
// second shot kills it.
TEST_F(AirCombatKit, ProjectilesFlyPastTheirShooterAndCreditItWithTheKill) {
    load(kArmed, kShot);
    // The shooter's own collider sits right in front of the muzzle.
    object("Pilot").addComponent<engine::BoxCollider>()->size = glm::vec3(3.f);
    frames(1);
    auto& cannon = component<aircombat::Launcher>("Cannon");
    EXPECT_EQ(cannon.owner.get(), &object("Pilot"));
    cannon.fire();
    frames(20);
    EXPECT_EQ(component<aircombat::DamageReceiver>("Target").hitPoints, 20);
    // The projectile's own lifetime is 2 s, so being gone after 0.4 s can only come from the hit.
    EXPECT_EQ(countNamed("Shot"), 0) << "the hit removed it";
    frames(6);
    cannon.fire();
    frames(20);
    EXPECT_EQ(DeathLog::deaths, std::vector<std::string>{"Target by Pilot"});
}

TEST_F(AirCombatKit, TheWeaponControllerShowsOnlyTheLauncherInHandAndThePlayerControllerFiresIt) {
    load(kArmed, kShot);
    frames(1);
    auto& weapons = component<aircombat::WeaponController>("Pilot");
    EXPECT_TRUE(object("Cannon").activeSelf());
    EXPECT_FALSE(object("Rockets").activeSelf());
    weapons.NextWeapon();
    EXPECT_EQ(weapons.currentWeapon, 1);
    EXPECT_FALSE(object("Cannon").activeSelf());
    // With two launchers the step after index 1 wraps round to 0.
    weapons.NextWeapon();
    EXPECT_EQ(weapons.currentWeapon, 0);
    // Indices start at 0, so 5 is out of range: the choice stays as it was and one line is logged.
    weapons.SelectWeapon(5);
    EXPECT_EQ(weapons.currentWeapon, 0);
    EXPECT_EQ(logCount("WeaponController on 'Pilot': no launcher 5"), 1);

    auto& controller = component<aircombat::PlayerController>("Pilot");
    auto& cannon = component<aircombat::Launcher>("Cannon");
    // Pressed once and never released, so the same held button is refused while inactive, refused
    // while time is stopped, and finally fires.
    e->input().pressButton("Fire1");
    controller.active = false;
    frames(2);
    EXPECT_EQ(cannon.shotsFired, 0) << "inactive";
    controller.active = true;
    e->time().timeScale = 0.f;
    frames(2);
    EXPECT_EQ(cannon.shotsFired, 0) << "time stands still";
    e->time().timeScale = 1.f;
    // Two frames are 0.04 s, shorter than the 0.1 s interval, so holding the button gives one shot
    // and not two.
    frames(2);
    EXPECT_EQ(cannon.shotsFired, 1);
    e->input().pressButton("Reload");
    frames(1);
    EXPECT_TRUE(cannon.reloading());
}

// Reload is the player's to bind: a key or pad press that enters where the window's events do reloads the gun in
// hand when it is the action's control, and the default one no longer does once the action is bound elsewhere.
TEST_F(AirCombatKit, TheControlBoundToReloadReloadsAndTheOldOneNoLonger) {
    load(kArmed, kShot);
    engine::InputFeed feed(e->input());
    frames(1);
    auto& cannon = component<aircombat::Launcher>("Cannon");
    struct Case {
        const char* key;  // what reload is bound to; empty: its default
        const char* pad;
        std::function<void(bool)> press;
        bool reloads;
    };
    // The returned function outlives this call, so it copies `name`; `feed` is taken by reference
    // and lives until the test ends.
    const auto key = [&](const char* name) { return [&feed, name](bool down) { feed.key(name, down); }; };
    const auto pad = [&](engine::GamepadButton b) { return [&feed, b](bool down) { feed.gamepadButton(b, down); }; };
    const Case cases[] = {
        {"", "", key("R"), true},
        {"", "", pad(engine::GamepadButton::East), true},
        {"T", "", key("T"), true},
        {"T", "", key("R"), false},
        {"", "north", pad(engine::GamepadButton::North), true},
        {"", "north", pad(engine::GamepadButton::East), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("reload on '") + c.key + "' / '" + c.pad + "'");
        // Fresh settings for each case, so a binding made by one row cannot carry over to the
        // next. An empty string in the row skips rebind and leaves the default control.
        engine::ControlSettings controls;
        if (*c.key) {
            ASSERT_EQ(engine::rebind(controls, "reload", engine::BindingSlot::Key, c.key).error, "");
        }
        if (*c.pad) {
            ASSERT_EQ(engine::rebind(controls, "reload", engine::BindingSlot::Pad, c.pad).error, "");
        }
        e->input().setControls(controls);
        // One round of two, because a full magazine would refuse to reload; zero progress ends a
        // reload left over from the row before.
        cannon.ammo = 1;
        cannon.reloadProgress = 0.f;
        c.press(true);
        feed.flush();
        frames(1);
        // Released and flushed so that the next row starts from a new press. The reload takes 1 s,
        // so it is still running when it is checked.
        c.press(false);
        feed.flush();
        frames(1);
        EXPECT_EQ(cannon.reloading(), c.reloads);
    }
}

// The prey starts 45 degrees to the side and about 85 units away, inside the 150 unit attack range
// but far outside the 3 degree fire cone. The fighter therefore has to turn before it can shoot,
// and the first 0.1 s shows the turn rate alone.
TEST_F(AirCombatKit, ThePilotTurnsAtItsRateAttacksATargetAheadAndStaysAboveItsFloor) {
    load(R"([
      {"name": "Prey", "tag": "Player", "transform": {"position": [60, 20, 60]}},
      {"name": "Fighter", "transform": {"position": [0, 20, 0]},
       "components": [{"type": "WeaponController"},
                      {"type": "AIPilot", "speed": 20, "turnRate": 60, "attackRange": 150, "fireCone": 3,
                       "minHeight": 12}]},
      {"name": "Gun", "parent": "Fighter", "components": [{"type": "Launcher", "infinite": true, "fireInterval": 0.2}]}
    ])");
    frames(1);
    auto& t = object("Fighter").transform();
    glm::vec3 before = t.forward();
    frames(1, 0.1f);
    EXPECT_NEAR(engine::angleBetween(before, t.forward()), 6.f, 0.05f) << "60 degrees a second for 0.1 s";
    auto& pilot = component<aircombat::AIPilot>("Fighter");
    EXPECT_EQ(pilot.mode, aircombat::AIPilot::Mode::Attack);
    frames(30, 0.05f);
    EXPECT_GT(component<aircombat::Launcher>("Gun").shotsFired, 0) << "the target came into its gun cone";
    // A target on the ground does not pull it below its floor.
    object("Prey").transform().setPosition({t.position().x + 40.f, 0.f, t.position().z + 40.f});
    // Runs 20 s of flight and checks every frame, since a brief dip would be missed at the end.
    // The limit of 11 leaves one unit of slack below the minHeight of 12.
    for (int k = 0; k < 400; ++k) {
        e->frame(0.05f);
        ASSERT_GE(t.position().y, 11.f) << "frame " << k;
    }
}

} // namespace
} // namespace combat_test
