/*
 * Answers a bullet that has struck a target's collider, in one of two ways chosen by kind. A plain
 * hit passes the damage to components of the same object by operation name and then plays a sound;
 * a decay hit places a timed mark at the hit point. The armed flag behind the mark is static, so
 * one decay hit uses it up for all targets until something re-arms it.
 */
#include "BulletTarget.h"

#include "Bullet.h"

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/Audio.h"

namespace bullettime {

void BulletTarget::onBulletHit(Bullet&, const engine::RaycastHit& hit) {
    ++hits;
    engine::Engine& e = engine();
    if (kind == TargetKind::PlainHit) {
        // Copy first: the receivers may add components.
        std::vector<engine::Component*> receivers;
        for (auto& c : gameObject().components())
            if (c->typeInfo() && c->typeInfo()->findOp("ApplyDamage")) receivers.push_back(c.get());
        for (engine::Component* c : receivers) e.callOperation(*c, "ApplyDamage", damage);
        if (!hitSounds.empty())
            if (auto* source = gameObject().getComponent<engine::AudioSource>()) {
                int pick = e.random().range(0, static_cast<int>(hitSounds.size()));
                if (auto& clip = hitSounds[static_cast<size_t>(pick)]) source->playOneShot(clip);
            }
    } else if (kind == TargetKind::Decay && impactArmed) {
        // The flag is spent before the template is looked up, so a target without a decay effect
        // uses it up too.
        impactArmed = false;
        if (engine::GameObject* original = decayEffect.get()) {
            // A zero normal gives no direction to face, so the mark then looks along -Z.
            glm::quat facing = engine::lookRotation(hit.normal == glm::vec3(0.f) ? glm::vec3(0.f, 0.f, -1.f) : hit.normal);
            if (engine::GameObject* mark = e.instantiate(*original, hit.point, facing)) {
                mark->setActive(true);
                e.destroy(mark, decayLifeTime);
            }
        }
    }
}

void BulletTarget::describe(engine::TypeBuilder<BulletTarget>& t) {
    t.field("kind", &BulletTarget::kind)
        .field("damage", &BulletTarget::damage)
        .field("hitSounds", &BulletTarget::hitSounds)
        .field("decayEffect", &BulletTarget::decayEffect)
        .field("decayLifeTime", &BulletTarget::decayLifeTime)
        .state("hits", &BulletTarget::hits)
        .stateStatic("impactArmed", &BulletTarget::impactArmed)
        .op("RearmImpact", &BulletTarget::rearm);
}

} // namespace bullettime
