/*
 * Plays the glass clip on its own object's audio source, either on a direct playGlass call or when
 * a collider tagged "Bullethit" enters the trigger.
 */
#include "bullethitsound.h"

#include "physics/Collider.h"

namespace range {

bool bullethitsound::playGlass() {
    // Looked up on every call, so playGlass does not depend on start having run.
    auto* source = gameObject().getComponent<engine::AudioSource>();
    if (!source) {
        logError("no AudioSource");
        return false;
    }
    source->playOneShot(glasssound);
    return true;
}

void bullethitsound::onTriggerEnter(engine::Collider& other) {
    engine().log().info("sound glass");
    if (other.gameObject().tag == "Bullethit") {
        engine().log().info("aaaa");
        playGlass();
    }
}

void bullethitsound::describe(engine::TypeBuilder<bullethitsound>& t) { t.field("glasssound", &bullethitsound::glasssound); }

} // namespace range
