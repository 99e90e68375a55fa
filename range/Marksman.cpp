/*
 * Fixes the level's mode once and lets the rest of the range read it. awake() settles `on` and
 * `levelSeed`, then switches the dependent objects and components. RangeWind and ScopeSway copy
 * seed() in their own start(), so awake() has to run before those. start() then hooks the rifles,
 * and each shot's bullet is altered in that hook.
 */
#include "Marksman.h"

#include "Ballistics.h"
#include "RangeWind.h"
#include "ScopeSway.h"

#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "kits/bullettime/Bullet.h"
#include "kits/rifle/Rifle.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/RangeMode.h"

namespace range {

engine::Ref<Marksman> Marksman::instance;

bool Marksman::playing() {
    const Marksman* m = instance.get();
    return m && m->on;
}

// A true playing() has already found the instance present, so it is dereferenced without another
// check.
uint32_t Marksman::seed() { return playing() ? static_cast<uint32_t>(instance->levelSeed) : 0u; }

void Marksman::awake() {
    instance = this;
    engine::Engine& e = engine();
    on = levelplay::rangeMode(e.store()) == levelplay::RangeMode::Marksman;
    if (on) {
        const uint32_t level = static_cast<uint32_t>(e.store().getInt(levelplay::keys::CurrentLevel));
        const uint32_t draw = static_cast<uint32_t>(e.random().range(0, 0x7fffffff));
        // The mask clears the sign bit, so the int is never negative and seed() casts it back
        // unchanged. With a draw of 0, level 1 gives 0x1E3779B1.
        levelSeed = static_cast<int>((draw ^ (level * 0x9E3779B1u)) & 0x7fffffffu);
    }
    for (auto& r : marksmanOnly)
        if (engine::GameObject* go = r.get()) go->setActive(on);
    if (ScopeSway* s = sway.get()) s->setEnabled(on);
    if (RangeWind* w = wind.get()) w->setEnabled(on);
}

void Marksman::start() {
    if (!on) return;
    engine::Scene* scene = engine().activeScene();
    if (!scene) return;
    // Every rifle of the scene, the ones not yet in play included.
    for (auto& go : scene->objects())
        for (rifle::Rifle* gun : go->getComponents<rifle::Rifle>())
            gun->setShotHook("range.marksman", [self = engine::Ref<Marksman>(this)](rifle::Rifle& r) {
                // The hook may outlive this component, so it holds a Ref and looks it up at each
                // shot.
                Marksman* m = self.get();
                engine::GameObject* shot = r.lastBullet.get();
                auto* bullet = shot ? shot->getComponent<bullettime::Bullet>() : nullptr;
                if (!m || !m->on || !bullet) return;
                // The bullet takes the wind that blows as it leaves.
                const RangeWind* w = m->wind.get();
                bullet->speed = ballistics::kBulletSpeed;
                bullet->acceleration = ballistics::acceleration(w ? w->wind() : glm::vec3(0.f));
            });
}

void Marksman::describe(engine::TypeBuilder<Marksman>& t) {
    t.field("marksmanOnly", &Marksman::marksmanOnly)
        .field("sway", &Marksman::sway)
        .field("wind", &Marksman::wind)
        .state("on", &Marksman::on)
        .state("levelSeed", &Marksman::levelSeed);
}

} // namespace range
