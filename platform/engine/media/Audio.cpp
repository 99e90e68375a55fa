/*
 * Works out from the real-time clock what each source is sounding and tells a device about it; the
 * device is never asked whether a voice has ended. Starting a voice or a one-shot reaches the
 * device at once and puts the source on the audio system's list of followed sources. Changes to
 * pitch, volume, mute and loop only alter the source's fields; the frame's update compares them
 * with what was last sent and passes on the difference. The same pass drops sources that have
 * fallen silent or gone away.
 */
#include "Audio.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

void RecordingSoundDevice::play(const SoundSourceKey& source, const AudioClip& clip, float pitch, float volume, bool loop) {
    voiceClips_[source.id] = clip.name;
    events_.push_back({source.object, clip.name, "play", loop, pitch, volume, source.category});
}

void RecordingSoundDevice::oneShot(const SoundSourceKey& source, const AudioClip& clip, float pitch, float volume,
                                   float volumeScale) {
    events_.push_back({source.object, clip.name, "oneshot", false, pitch, std::clamp(volume * volumeScale, 0.f, 1.f),
                       source.category});
}

void RecordingSoundDevice::stop(const SoundSourceKey& source) {
    events_.push_back({source.object, "", "stop", false, 0.f, 0.f});
}

void RecordingSoundDevice::adjust(const SoundSourceKey& source, float pitch, float volume, bool loop) {
    // A source that has only played one-shots has no entry here, so its change event carries an
    // empty clip name.
    auto it = voiceClips_.find(source.id);
    events_.push_back({source.object, it != voiceClips_.end() ? it->second : std::string(), "change", loop, pitch, volume});
}

std::vector<SoundEvent> RecordingSoundDevice::takeEvents() { return std::exchange(events_, {}); }

AudioSystem::AudioSystem() { setDevice(nullptr); }

AudioSystem::~AudioSystem() = default;

void AudioSystem::setDevice(std::unique_ptr<SoundDevice> device) {
    if (!device) device = std::make_unique<RecordingSoundDevice>();
    device_ = std::move(device);
    // Points into device_, so it has to be worked out again with each replacement; the cast gives
    // null for any other kind of device.
    recorder_ = dynamic_cast<RecordingSoundDevice*>(device_.get());
    device_->setMasterVolume(muted_ ? 0.f : masterVolume_);
    for (int i = 0; i < kSoundCategoryCount; ++i)
        device_->setCategoryVolume(static_cast<SoundCategory>(i), categoryVolumes_[i]);
}

void AudioSystem::follow(AudioSource& source) {
    // The flag keeps a source to one entry however often it starts, without searching the list.
    if (source.voice_.followed) return;
    source.voice_.followed = true;
    sounding_.emplace_back(&source);
}

void AudioSystem::update() {
    for (size_t i = 0; i < sounding_.size();) {
        AudioSource* s = sounding_[i].get();
        if (s && s->catchUp()) {
            ++i;
            continue;
        }
        if (s) s->voice_.followed = false;
        // Order in the list means nothing, so the last entry fills the gap; i stays put so that
        // the moved entry is still looked at in this pass.
        sounding_[i] = std::move(sounding_.back());
        sounding_.pop_back();
    }
    device_->update();
}

void AudioSystem::setMasterVolume(float volume) {
    // Clamping lets NaN through, so it is turned away first and the old volume stays.
    if (std::isnan(volume)) return;
    masterVolume_ = std::clamp(volume, 0.f, 1.f);
    device_->setMasterVolume(muted_ ? 0.f : masterVolume_);
}

void AudioSystem::setCategoryVolume(SoundCategory category, float volume) {
    if (std::isnan(volume)) return;
    float& held = categoryVolumes_[static_cast<int>(category)];
    held = std::clamp(volume, 0.f, 1.f);
    device_->setCategoryVolume(category, held);
}

void AudioSystem::setMuted(bool muted) {
    muted_ = muted;
    device_->setMasterVolume(muted_ ? 0.f : masterVolume_);
}

// ---- AudioSource ----

double AudioSource::now() const { return engine().time().realtimeSinceStartup; }

SoundSourceKey AudioSource::key(const AudioClip* playing) {
    // 0 stands for no number yet, since the system hands them out from 1; the number is drawn on
    // first use and then kept.
    if (!voice_.id) voice_.id = engine::audio(engine()).newSourceId();
    SoundCategory kind = SoundCategory::Effects;
    if (category.empty() || !soundCategoryFromName(category, kind)) {
        if (playing) kind = playing->category;
        else if (clip) kind = clip->category;
    }
    return {voice_.id, gameObject().name, kind};
}

// Not wrapped for looping voices. With offset 3 taken at real time 10 and pitch 2, the position at
// 11.5 is 3 + 1.5 * 2 = 6. A negative pitch counts forward too.
double AudioSource::clipPosition() const {
    return voice_.segmentOffset + (now() - voice_.segmentStart) * std::abs(pitch_);
}

bool AudioSource::mainPlaying() const {
    if (!voice_.playing) return false;
    // A voice that does not loop ends by this comparison alone; voice_.playing can stay true until
    // catchUp() or stop() clears it.
    return voice_.loop || clipPosition() < voice_.length;
}

bool AudioSource::isPlaying() const {
    if (!voice_.playing && voice_.oneShotsEndAt <= 0.0) return false;
    return mainPlaying() || now() < voice_.oneShotsEndAt;
}

float AudioSource::time() const {
    if (!mainPlaying()) return 0.f;
    double pos = clipPosition();
    // In a 4-second loop, position 9 reads as 1. The length test avoids a remainder by zero, which
    // would be NaN.
    if (voice_.loop && voice_.length > 0.0) pos = std::fmod(pos, voice_.length);
    return static_cast<float>(pos);
}

void AudioSource::startedSounding(bool wasSounding) {
    // A source that was silent starts from what the device was just told; one that was sounding keeps what its
    // older voices last heard, so they catch up at the end of the frame.
    if (!wasSounding) {
        voice_.sentPitch = pitch_;
        voice_.sentVolume = effectiveVolume();
    }
    engine::audio(engine()).follow(*this);
}

// Needs a clip, which both callers check. Whether the source was sounding must be read first,
// because the lines after it overwrite what isPlaying() looks at.
void AudioSource::startVoice() {
    const bool wasSounding = isPlaying();
    voice_.playing = true;
    voice_.loop = loop;
    voice_.length = clip->length();
    voice_.segmentStart = now();
    voice_.segmentOffset = 0.0;
    engine::audio(engine()).device().play(key(clip.get()), *clip, pitch_, effectiveVolume(), loop);
    startedSounding(wasSounding);
}

bool AudioSource::catchUp() {
    // A voice that has ended stays ended, whatever `loop` says now.
    if (!mainPlaying()) voice_.playing = false;
    if (!isPlaying()) return false;
    bool changed = false;
    if (voice_.playing && loop != voice_.loop) {
        // From here the clip runs on from where it is in its current round.
        if (voice_.loop && voice_.length > 0.0) {
            // When looping is turned off at position 9 of a 4-second clip, the offset becomes 1
            // and 3 seconds remain; left at 9, the voice would count as ended at once. The offset
            // comes before segmentStart because clipPosition() reads the old start.
            voice_.segmentOffset = std::fmod(clipPosition(), voice_.length);
            voice_.segmentStart = now();
        }
        voice_.loop = loop;
        changed = true;
    }
    // Compared with the values last sent, so a pitch or volume changed and put back within a frame
    // sends nothing.
    changed = changed || pitch_ != voice_.sentPitch || effectiveVolume() != voice_.sentVolume;
    if (changed) {
        engine::audio(engine()).device().adjust(key(), pitch_, effectiveVolume(), voice_.loop);
        voice_.sentPitch = pitch_;
        voice_.sentVolume = effectiveVolume();
    }
    return true;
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
    const bool wasSounding = isPlaying();
    engine::audio(engine()).device().oneShot(key(oneShot.get()), *oneShot, pitch_, effectiveVolume(), std::max(volumeScale, 0.f));
    double speed = std::abs(pitch_);
    // At pitch 0 a one-shot never advances, so it counts as sounding until stop().
    double ends = speed > 0.0 ? now() + oneShot->length() / speed : std::numeric_limits<double>::infinity();
    // Only the latest end is kept: a 3-second one-shot at pitch 2 started at 10 ends at 11.5, but
    // an earlier one lasting until 12 still decides.
    voice_.oneShotsEndAt = std::max(voice_.oneShotsEndAt, ends);
    startedSounding(wasSounding);
}

void AudioSource::stop() {
    voice_.playing = false;
    // 0 is the value isPlaying() reads as no one-shot. The source stays on the followed list until
    // the next update finds it silent.
    voice_.oneShotsEndAt = 0.0;
    engine::audio(engine()).device().stop(key());
}

void AudioSource::setVolume(float volume) {
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.f, 1.f);
}

void AudioSource::setPitch(float pitch) {
    if (std::isnan(pitch)) return;
    if (voice_.playing) {
        // Banks the position reached at the old pitch before the new one applies. After 2 seconds
        // at pitch 1, a switch to 2 gives position 4 one second later; without this the whole 3
        // seconds would count double, making 6.
        voice_.segmentOffset = clipPosition();
        voice_.segmentStart = now();
    }
    pitch_ = pitch;
}

void AudioSource::setMute(bool mute) { mute_ = mute; }

void AudioSource::attached() { volume_ = std::isnan(volume_) ? 1.f : std::clamp(volume_, 0.f, 1.f); }

void AudioSource::onEnable() {
    // Goes past play() and its warnings, so a source without a clip is enabled quietly.
    if (playOnAwake && clip) startVoice();
}

void AudioSource::onDisable() {
    if (isPlaying()) stop();
}

AudioSystem& audio(Engine& engine) {
    if (AudioSystem* made = engine.findExtension<AudioSystem>()) return *made;
    AudioSystem& sound = engine.setExtension(std::make_shared<AudioSystem>());
    // Added only on the call that creates the system, so later calls do not make it update more
    // than once a frame.
    engine.hooks().sound.push_back([&sound] { sound.update(); });
    return sound;
}

} // namespace engine
