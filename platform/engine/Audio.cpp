/*
 * Keeps sound sources and the device that plays them in step. A source works out what is playing
 * from the real-time clock, its pitch and the clip length instead of asking the device, so its
 * state reads the same with a real device or the recording one. Sources reach the device through
 * the engine's audio system under a key holding their id and object name. Because the clock is
 * real time, changing the game's time scale does not shift clip positions.
 */
#include "Audio.h"

#include "Engine.h"
#include "GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

void RecordingSoundDevice::play(const SoundSourceKey& source, const AudioClip& clip, float pitch, float volume, bool loop) {
    events_.push_back({source.object, clip.name, "play", loop, pitch, volume});
}

void RecordingSoundDevice::oneShot(const SoundSourceKey& source, const AudioClip& clip, float pitch, float volume) {
    events_.push_back({source.object, clip.name, "oneshot", false, pitch, volume});
}

void RecordingSoundDevice::stop(const SoundSourceKey& source) {
    events_.push_back({source.object, "", "stop", false, 0.f, 0.f});
}

std::vector<SoundEvent> RecordingSoundDevice::takeEvents() { return std::exchange(events_, {}); }

AudioSystem::AudioSystem() { setDevice(nullptr); }

AudioSystem::~AudioSystem() = default;

void AudioSystem::setDevice(std::unique_ptr<SoundDevice> device) {
    if (!device) device = std::make_unique<RecordingSoundDevice>();
    device_ = std::move(device);
    // Null whenever the installed device is not the recording kind. The master volume is handed
    // over again below because a new device has not been told it yet.
    recorder_ = dynamic_cast<RecordingSoundDevice*>(device_.get());
    device_->setMasterVolume(masterVolume_);
}

void AudioSystem::setMasterVolume(float volume) {
    if (std::isnan(volume)) return;
    masterVolume_ = std::clamp(volume, 0.f, 1.f);
    device_->setMasterVolume(masterVolume_);
}

// ---- AudioSource ----

double AudioSource::now() const { return engine().time().realtimeSinceStartup; }

// The id is drawn on first use and then kept, zero meaning none yet, so later calls to the device
// address the same source.
SoundSourceKey AudioSource::key() {
    if (!voice_.id) voice_.id = engine().audio().newSourceId();
    return {voice_.id, gameObject().name};
}

// Position is the offset at the segment start plus the real time since, scaled by speed. After a
// change from pitch 1 to 2 at second 2, three seconds later gives 2 + 3 * 2 = 8.
double AudioSource::clipPosition() const {
    return voice_.segmentOffset + (now() - voice_.segmentStart) * std::abs(pitch_);
}

bool AudioSource::mainPlaying() const {
    if (!voice_.playing || !clip) return false;
    return loop || clipPosition() < clip->length();
}

bool AudioSource::isPlaying() const {
    if (!voice_.playing && voice_.oneShotsEndAt <= 0.0) return false;
    return mainPlaying() || now() < voice_.oneShotsEndAt;
}

float AudioSource::time() const {
    if (!mainPlaying()) return 0.f;
    double pos = clipPosition();
    double length = clip->length();
    if (loop && length > 0.0) pos = std::fmod(pos, length);
    return static_cast<float>(pos);
}

void AudioSource::startVoice() {
    voice_.playing = true;
    voice_.segmentStart = now();
    voice_.segmentOffset = 0.0;
    engine().audio().device().play(key(), *clip, pitch_, effectiveVolume(), loop);
}

void AudioSource::play() {
    if (!clip) {
        engine().log().warning(fmt::format("AudioSource on '{}' has no clip to play", gameObject().name));
        return;
    }
    if (!isActiveAndEnabled()) {
        engine().log().warning(fmt::format("AudioSource on '{}' cannot play while disabled or inactive", gameObject().name));
        return;
    }
    startVoice();
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        engine().log().warning(fmt::format("AudioSource on '{}' was given no clip for a one-shot", gameObject().name));
        return;
    }
    if (!isActiveAndEnabled()) {
        engine().log().warning(fmt::format("AudioSource on '{}' cannot play while disabled or inactive", gameObject().name));
        return;
    }
    float volume = std::clamp(effectiveVolume() * volumeScale, 0.f, 1.f);
    engine().audio().device().oneShot(key(), *oneShot, pitch_, volume);
    double speed = std::abs(pitch_);
    // At pitch 0 a one-shot never ends, so the source counts as playing until stop() resets the
    // end time.
    double ends = speed > 0.0 ? now() + oneShot->length() / speed : std::numeric_limits<double>::infinity();
    voice_.oneShotsEndAt = std::max(voice_.oneShotsEndAt, ends);
}

void AudioSource::stop() {
    voice_.playing = false;
    voice_.oneShotsEndAt = 0.0;
    engine().audio().device().stop(key());
}

void AudioSource::setVolume(float volume) {
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (isPlaying()) engine().audio().device().adjust(key(), pitch_, effectiveVolume());
}

void AudioSource::setPitch(float pitch) {
    if (std::isnan(pitch)) return;
    bool playing = isPlaying();
    if (voice_.playing) {
        // The position must be fixed under the old pitch before pitch_ changes; otherwise the time
        // already played would be rescaled by the new speed and the position would jump.
        voice_.segmentOffset = clipPosition();
        voice_.segmentStart = now();
    }
    pitch_ = pitch;
    if (playing) engine().audio().device().adjust(key(), pitch_, effectiveVolume());
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    if (isPlaying()) engine().audio().device().adjust(key(), pitch_, effectiveVolume());
}

void AudioSource::attached() { volume_ = std::isnan(volume_) ? 1.f : std::clamp(volume_, 0.f, 1.f); }

// Runs at each enabling, not just the first, and starts the clip from its beginning.
void AudioSource::onEnable() {
    if (playOnAwake && clip) startVoice();
}

void AudioSource::onDisable() {
    if (isPlaying()) stop();
}

} // namespace engine
