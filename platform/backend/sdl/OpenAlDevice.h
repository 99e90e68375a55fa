#pragma once

#include "engine/base/Log.h"
#include "engine/media/Audio.h"

#include <map>
#include <memory>
#include <vector>

namespace sdl {

// Sound through OpenAL Soft: one source per audio source, one-shots on temporary sources, the master volume as
// the listener gain. When no device opens, or the device goes away while playing, it says so once in the log
// and goes on silently.
class OpenAlDevice : public engine::SoundDevice {
public:
    // `deviceName` null opens the system's default device.
    explicit OpenAlDevice(engine::Log& log, const char* deviceName = nullptr);
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;

    // A device is open and still connected.
    bool audible() const { return context_ != nullptr && !lost_; }

    void play(const engine::SoundSourceKey& source, const engine::AudioClip& clip, float pitch, float volume, bool loop) override;
    void oneShot(const engine::SoundSourceKey& source, const engine::AudioClip& clip, float pitch, float volume,
                 float volumeScale) override;
    void stop(const engine::SoundSourceKey& source) override;
    void adjust(const engine::SoundSourceKey& source, float pitch, float volume, bool loop) override;
    void setMasterVolume(float volume) override;
    void setCategoryVolume(engine::SoundCategory category, float volume) override;
    void update() override;

    // Sources in use (main voices and one-shots still sounding).
    size_t liveSources() const;
    // The source's own voice is playing on the device now (not counting its one-shots).
    bool voiceSounding(const engine::SoundSourceKey& source) const;

private:
    struct Buffer {
        unsigned id = 0;
        size_t samples = 0;
    };
    unsigned bufferFor(const engine::AudioClip& clip);
    unsigned newSource();
    void release(unsigned source);
    bool checkConnected();

    engine::Log& log_;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    bool lost_ = false;
    std::map<const engine::AudioClip*, Buffer> buffers_;
    struct Voice {
        unsigned source = 0;
        // The volume the source asked for, before its category's.
        float volume = 1.f;
        engine::SoundCategory category = engine::SoundCategory::Effects;
    };
    struct OneShot {
        unsigned source = 0;
        // The one-shot's volume over its source's, so it follows later volume changes of the source.
        float volumeScale = 1.f;
        float volume = 1.f;
        engine::SoundCategory category = engine::SoundCategory::Effects;
    };
    float gain(float volume, engine::SoundCategory category) const;
    std::map<unsigned long long, Voice> voices_;
    std::multimap<unsigned long long, OneShot> oneShots_;
    std::vector<unsigned> spare_;
    float master_ = 1.f;
    float categories_[engine::kSoundCategoryCount] = {1.f, 1.f, 1.f, 1.f};
};

} // namespace sdl
