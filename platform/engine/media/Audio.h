#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

template <typename T>
struct TypeBuilder;

// One audio source as the device sees it: a number unique for the run, and its object's name for records.
struct SoundSourceKey {
    unsigned long long id = 0;
    std::string object;
    // The volume category of what is being played (its source's, else the clip's).
    SoundCategory category = SoundCategory::Effects;
};

// Where sounds go: OpenAL in the window, a recorder headless. Volumes are 0..1 before the master volume; a
// muted source plays at volume 0.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // Starts the source's voice, replacing the one it had.
    virtual void play(const SoundSourceKey& source, const AudioClip& clip, float pitch, float volume, bool loop) = 0;
    // An extra voice of the source that plays once, over whatever it plays already, at the source's volume times
    // its own scale.
    virtual void oneShot(const SoundSourceKey& source, const AudioClip& clip, float pitch, float volume, float volumeScale) = 0;
    // Silences every voice of the source.
    virtual void stop(const SoundSourceKey& source) = 0;
    // A sounding source changed its pitch, volume or looping: its voice and its one-shots follow (a one-shot
    // keeps its own volume scale; looping concerns the voice only).
    virtual void adjust(const SoundSourceKey& /*source*/, float /*pitch*/, float /*volume*/, bool /*loop*/) {}
    // Listener gain, 0..1.
    virtual void setMasterVolume(float volume) = 0;
    // The gain of every voice of that category (the key's category when it started), 0..1, sounding ones
    // included; default 1.
    virtual void setCategoryVolume(SoundCategory category, float volume) = 0;
    // Once per frame, after the GUI pass.
    virtual void update() {}
};

// What the recording device heard.
struct SoundEvent {
    // The source's object name.
    std::string object;
    // The clip's name (empty for a stop).
    std::string clip;
    // "play", "oneshot", "stop" or "change" (a sounding source's loop, pitch or volume changed; the clip is the
    // one its voice last played).
    std::string kind;
    bool loop = false;
    float pitch = 1.f;
    // Source volume times the one-shot scale; 0 when muted. The master and category volumes are not in it.
    float volume = 1.f;
    SoundCategory category = SoundCategory::Effects;
};

// The headless device: keeps a list of every play, one-shot, stop and change.
class RecordingSoundDevice : public SoundDevice {
public:
    void play(const SoundSourceKey& source, const AudioClip& clip, float pitch, float volume, bool loop) override;
    void oneShot(const SoundSourceKey& source, const AudioClip& clip, float pitch, float volume, float volumeScale) override;
    void stop(const SoundSourceKey& source) override;
    void adjust(const SoundSourceKey& source, float pitch, float volume, bool loop) override;
    void setMasterVolume(float volume) override { masterVolume_ = volume; }
    void setCategoryVolume(SoundCategory category, float volume) override {
        categoryVolumes_[static_cast<int>(category)] = volume;
    }

    const std::vector<SoundEvent>& events() const { return events_; }
    float categoryVolume(SoundCategory category) const { return categoryVolumes_[static_cast<int>(category)]; }
    // The events since the last call, oldest first.
    std::vector<SoundEvent> takeEvents();
    float masterVolume() const { return masterVolume_; }

private:
    std::vector<SoundEvent> events_;
    // Source number -> the clip its voice played last, for the change events.
    std::map<unsigned long long, std::string> voiceClips_;
    float masterVolume_ = 1.f;
    float categoryVolumes_[kSoundCategoryCount] = {1.f, 1.f, 1.f, 1.f};
};

class AudioSource;

// The engine's sound service: the device and the master volume, kept across scenes.
class AudioSystem {
public:
    // Starts with a recording device.
    AudioSystem();
    ~AudioSystem();

    SoundDevice& device() { return *device_; }
    // Replaces the device (the window backend installs OpenAL); the master volume carries over.
    void setDevice(std::unique_ptr<SoundDevice> device);
    // The device when it is the recording one, else null.
    RecordingSoundDevice* recorder() { return recorder_; }

    // Listener gain, clamped to 0..1; default 1.
    void setMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }
    // Every sound of the category plays at this share of its volume, clamped to 0..1; default 1. Carries over
    // to a new device, like the master volume.
    void setCategoryVolume(SoundCategory category, float volume);
    float categoryVolume(SoundCategory category) const { return categoryVolumes_[static_cast<int>(category)]; }
    // Silences everything without touching the master volume (the window went to the background); default off.
    void setMuted(bool muted);
    bool muted() const { return muted_; }

    // A fresh source number.
    unsigned long long newSourceId() { return ++lastSourceId_; }
    // Once per frame, after the GUI pass: every sounding source whose loop, pitch, volume or mute changed since
    // the device last heard of it tells the device (once, however often it changed), then the device updates.
    void update();
    // Sources being followed: sounding, or sounding at the last update.
    size_t followedSources() const { return sounding_.size(); }

private:
    friend class AudioSource;
    // A source started sounding; update() follows it until it falls silent or goes away.
    void follow(AudioSource& source);

    std::unique_ptr<SoundDevice> device_;
    std::vector<Ref<AudioSource>> sounding_;
    RecordingSoundDevice* recorder_ = nullptr;
    float masterVolume_ = 1.f;
    float categoryVolumes_[kSoundCategoryCount] = {1.f, 1.f, 1.f, 1.f};
    bool muted_ = false;
    unsigned long long lastSourceId_ = 0;
};

// Plays clips on its object. Playing is timed in real time, so a sound runs on through slow motion and pauses.
// Disabling the source or deactivating its object stops it. Changes to loop, pitch, volume and mute reach a
// sounding voice at the end of the frame: a clip set to loop after it started keeps going.
class AudioSource : public Behaviour {
public:
    // The clip play() starts; may be null.
    std::shared_ptr<AudioClip> clip;
    // Repeats until stopped; default false. Turned on while the clip plays, the clip repeats; turned off, it
    // plays to the end of the current round. A clip that has ended stays ended.
    bool loop = false;
    // Plays the clip each time the source is enabled in a live scene (its first activation included); default true.
    bool playOnAwake = true;
    // The volume category of everything it plays ("effects", "ambient", "interface", "music"); empty (the
    // default) or any other text: each clip's own.
    std::string category;

    // 0..1; default 1.
    float volume() const { return volume_; }
    void setVolume(float volume);
    // Speed factor (2 = an octave up, twice as fast); default 1.
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    // A muted source goes on playing at volume 0; default false.
    bool mute() const { return mute_; }
    void setMute(bool mute);

    // Starts the clip from its beginning (restarts it when playing). Logs a warning and does nothing without a
    // clip or when the source is not active and enabled.
    void play();
    // Plays a clip once, over the current one, at volume × volumeScale.
    void playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.f);
    // Ends the clip and every one-shot.
    void stop();
    // A clip or one-shot is sounding: looping, or less real time since it started than its length / |pitch|.
    bool isPlaying() const;
    // Seconds into the clip (wrapped when looping), 0 when not playing.
    float time() const;

    void attached() override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<AudioSource>& t);

private:
    // Voice state, not carried into copies made by instantiate: a copy starts silent with a number of its own.
    struct Voice {
        Voice() = default;
        Voice(const Voice&) {}
        Voice& operator=(const Voice&) { return *this; }
        unsigned long long id = 0;
        bool playing = false;
        // Looping as the device was told; `loop` catches up at the end of the frame.
        bool loop = false;
        // Seconds of the clip the voice plays.
        double length = 0.0;
        // Real time at which the current pitch took over, and the clip position (seconds) then.
        double segmentStart = 0.0;
        double segmentOffset = 0.0;
        double oneShotsEndAt = 0.0;
        // What the device heard last, and whether the audio system follows this source.
        float sentPitch = 1.f;
        float sentVolume = 1.f;
        bool followed = false;
    };

    friend class AudioSystem;
    // The key, with the category of that clip as this source plays it.
    SoundSourceKey key(const AudioClip* playing = nullptr);
    double now() const;
    float effectiveVolume() const { return mute_ ? 0.f : volume_; }
    double clipPosition() const;
    bool mainPlaying() const;
    void startVoice();
    void startedSounding(bool wasSounding);
    // Tells the device what changed since it last heard; false once the source is silent.
    bool catchUp();

    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool mute_ = false;
    Voice voice_;
};

// The engine's sound: made with the engine by the media's services (registerMediaTypes), or on first use; after
// every GUI pass its sources tell the device what changed.
AudioSystem& audio(Engine& engine);

} // namespace engine
