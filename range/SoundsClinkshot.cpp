/*
 * Routes the range's clips to audio sources found on four different objects. start publishes this
 * board through instance and current and keeps its own source in MyAudioSource, which the clap and
 * death cues use, so those two stay silent until start has run. The breath, wind and cheer calls
 * look their source up afresh each time through sourceOf, which logs a missing one, and then
 * return without playing. Breath and wind loop, while cheers, claps and the death cue are
 * one-shots.
 */
#include "SoundsClinkshot.h"

#include "engine/core/Engine.h"

namespace range {

// A missing object and an object without a source end in the same log line, so `what` is the only
// hint to which reference needs attention.
engine::AudioSource* SoundsClinkshot::sourceOf(engine::GameObject* go, const char* what) {
    engine::AudioSource* source = go ? go->getComponent<engine::AudioSource>() : nullptr;
    if (!source) logError("{} has no audio source", what);
    return source;
}

void SoundsClinkshot::start() {
    instance = this;
    current = this;
    MyAudioSource = AddAudio(true, 1.f);
}

// Creates no source, whatever its name: it configures the one already on this object, and returns
// null after sourceOf has logged its absence.
engine::AudioSource* SoundsClinkshot::AddAudio(bool Loop, float Vol) {
    engine::AudioSource* own = sourceOf(&gameObject(), "the sound board's own object");
    if (!own) return nullptr;
    own->loop = Loop;
    own->setVolume(Vol);
    return own;
}

void SoundsClinkshot::ApplySoundClipOnPlayer() {
    engine::AudioSource* source = sourceOf(engine().find("Player"), "the object named 'Player'");
    if (!source) return;
    source->clip = BreathSound;
    source->play();
    // Loops only if this behaviour is enabled at the moment of the call; otherwise the breath
    // plays once.
    source->loop = enabled();
}

void SoundsClinkshot::PlayWindSound() {
    engine().log().info("Wind Audio Should Play");
    engine::AudioSource* source = sourceOf(CanvasAudioSource.get(), "CanvasAudioSource");
    if (!source) return;
    source->clip = WindSound;
    source->play();
    source->loop = true;
}

void SoundsClinkshot::PlayPlayerBreathSound() {
    engine().log().info("Breath Audio Should Play");
    engine::AudioSource* source = sourceOf(ShootingPlayer.get(), "ShootingPlayer");
    if (!source) return;
    source->clip = BreathSound;
    source->play();
    source->loop = true;
}

void SoundsClinkshot::AppreciataSound() {
    engine::AudioSource* source = sourceOf(engine().find("GirlData"), "the object named 'GirlData'");
    // No cheers in the scene: the bottle breaks without one.
    if (!source || AppreciationSoundAry.empty()) return;
    // The empty check above comes first because an empty list has no valid index to pick.
    int pick = engine().random().range(0, static_cast<int>(AppreciationSoundAry.size()));
    appreciationSond = AppreciationSoundAry[static_cast<size_t>(pick)];
    source->clip = appreciationSond;
    if (appreciationSond) source->playOneShot(appreciationSond);
}

void SoundsClinkshot::ClapFunction() {
    engine::AudioSource* own = MyAudioSource.get();
    if (!own) return;
    own->clip = clapSound;
    if (clapSound) own->playOneShot(clapSound);
}

void SoundsClinkshot::GirlKilledFunction() {
    engine::AudioSource* own = MyAudioSource.get();
    if (!own) return;
    own->clip = GirlKilled;
    if (GirlKilled) own->playOneShot(GirlKilled);
}

void SoundsClinkshot::describe(engine::TypeBuilder<SoundsClinkshot>& t) {
    using S = SoundsClinkshot;
    t.field("ShootingPlayer", &S::ShootingPlayer)
        .field("CanvasAudioSource", &S::CanvasAudioSource)
        .field("BreathSound", &S::BreathSound)
        .field("WindSound", &S::WindSound)
        .field("AppreciationSoundAry", &S::AppreciationSoundAry)
        .state("appreciationSond", &S::appreciationSond)
        .field("clapSound", &S::clapSound)
        .field("GirlKilled", &S::GirlKilled)
        .state("MyAudioSource", &S::MyAudioSource)
        .stateStatic("instance", &S::instance);
    t.op("ApplySoundClipOnPlayer", &S::ApplySoundClipOnPlayer)
        .op("PlayWindSound", &S::PlayWindSound)
        .op("PlayPlayerBreathSound", &S::PlayPlayerBreathSound)
        .op("AppreciataSound", &S::AppreciataSound)
        .op("ClapFunction", &S::ClapFunction)
        .op("GirlKilledFunction", &S::GirlKilledFunction);
}

} // namespace range
