/*
 * Plays clips through OpenAL, with at most one main voice per key in voices_ and any number of
 * one-shots per key in oneShots_. Both take a source from newSource and sample data from
 * bufferFor; stopped or finished sources return through release to spare_ for reuse. Master volume
 * sits on the listener, while each source's gain combines its own volume with its category's.
 * update has to be called regularly, since it reclaims finished one-shots. Without a context, or
 * once checkConnected has set lost_, play requests do nothing.
 */
#include "OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313
#endif

namespace sdl {

namespace {

ALCdevice* asDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* asContext(void* p) { return static_cast<ALCcontext*>(p); }

// More voices than a scene needs at once; past it the oldest one-shots give way.
constexpr size_t kMaxSources = 64;

// Opens the device with standard error held shut: without a sound card the system's sound libraries print a
// dozen lines of their own; the game says it once (below).
ALCdevice* openQuietly(const char* deviceName) {
    // Sends out text already buffered, which would otherwise end up in /dev/null.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // dup2 is reached only with a saved copy in hand, so standard error is never redirected
    // without a way back. If a step fails, the device is opened with the output left as it was.
    const bool held = saved >= 0 && null >= 0 && ::dup2(null, STDERR_FILENO) >= 0;
    if (null >= 0) ::close(null);
    ALCdevice* device = alcOpenDevice(deviceName);
    if (held) {
        // Whatever was buffered meanwhile must go while the redirection still holds, or it would
        // appear after the restore.
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
    }
    if (saved >= 0) ::close(saved);
    return device;
}

} // namespace

OpenAlDevice::OpenAlDevice(engine::Log& log, const char* deviceName) : log_(log) {
    ALCdevice* device = openQuietly(deviceName);
    if (!device) {
        log_.warning("sound: no audio device could be opened; the game runs silently");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        log_.warning("sound: the audio device refused a context; the game runs silently");
        return;
    }
    // Set only once both steps have succeeded, so a non-null context_ means a device is open as
    // well; the other methods rely on that.
    device_ = device;
    context_ = context;
    alListenerf(AL_GAIN, master_);
}

OpenAlDevice::~OpenAlDevice() {
    if (!context_) return;
    alcMakeContextCurrent(asContext(context_));
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source. Between calls a source sits in exactly one of voices_, oneShots_ and spare_, so none
    // is deleted twice.
    for (auto& [k, v] : voices_) alDeleteSources(1, &v.source);
    for (auto& [k, o] : oneShots_) alDeleteSources(1, &o.source);
    for (unsigned s : spare_) alDeleteSources(1, &s);
    for (auto& [k, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(asContext(context_));
    alcCloseDevice(asDevice(device_));
}

// The loss is final: lost_ is never reset, which also keeps the warning to one. Without the
// extension the device counts as connected.
bool OpenAlDevice::checkConnected() {
    if (!context_ || lost_) return false;
    if (alcIsExtensionPresent(asDevice(device_), "ALC_EXT_disconnect")) {
        ALCint connected = 1;
        alcGetIntegerv(asDevice(device_), ALC_CONNECTED, 1, &connected);
        if (!connected) {
            lost_ = true;
            log_.warning("sound: the audio device went away; the game goes on silently");
            return false;
        }
    }
    return true;
}

// Converts a clip once and keeps the result under its address. A different sample count at that
// address discards the old buffer and builds a new one.
unsigned OpenAlDevice::bufferFor(const engine::AudioClip& clip) {
    auto it = buffers_.find(&clip);
    if (it != buffers_.end() && it->second.samples == clip.samples.size()) return it->second.id;
    if (it != buffers_.end()) {
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    std::vector<short> pcm(clip.samples.size());
    // Clamping first keeps loud samples from overflowing a short: 1.7 becomes 32767, 0.5 becomes
    // 16383.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<short>(std::clamp(clip.samples[i], -1.f, 1.f) * 32767.f);
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(short)),
                 std::max(clip.sampleRate, 1));
    buffers_[&clip] = {id, clip.samples.size()};
    return id;
}

// Tries a spare source, then takes one from a one-shot at the limit, then creates one. The limit
// is soft: with 64 main voices and no one-shots, a new source is still made. The caller must
// record the result in voices_ or oneShots_.
unsigned OpenAlDevice::newSource() {
    if (!spare_.empty()) {
        unsigned s = spare_.back();
        spare_.pop_back();
        return s;
    }
    if (liveSources() >= kMaxSources && !oneShots_.empty()) {
        // The map is ordered by key id, so this is the earliest added one-shot of the lowest id.
        auto oldest = oneShots_.begin();
        unsigned s = oldest->second.source;
        oneShots_.erase(oldest);
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        return s;
    }
    ALuint s = 0;
    alGenSources(1, &s);
    // Sounds are not placed in space: every source plays at the listener.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.f, 0.f, 0.f);
    return s;
}

// Leaves the maps alone: the caller must erase the entry itself, or the source would be listed as
// both in use and spare.
void OpenAlDevice::release(unsigned source) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    spare_.push_back(source);
}

size_t OpenAlDevice::liveSources() const { return voices_.size() + oneShots_.size(); }

void OpenAlDevice::play(const engine::SoundSourceKey& key, const engine::AudioClip& clip, float pitch, float volume, bool loop) {
    // An empty clip returns before anything is touched, so the key's current sound plays on.
    if (!checkConnected() || clip.samples.empty()) return;
    unsigned s;
    if (auto it = voices_.find(key.id); it != voices_.end()) {
        s = it->second.source;
        // A source must be stopped before its buffer can be changed.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    } else {
        s = newSource();
    }
    voices_[key.id] = Voice{s, volume, key.category};
    alSourcei(s, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
    // OpenAL takes only positive pitch, so the sign is dropped and zero raised: -1.5 plays at 1.5,
    // 0 at 0.01.
    alSourcef(s, AL_PITCH, std::clamp(std::abs(pitch), 0.01f, 8.f));
    alSourcef(s, AL_GAIN, gain(volume, key.category));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(s);
}

void OpenAlDevice::oneShot(const engine::SoundSourceKey& key, const engine::AudioClip& clip, float pitch, float volume,
                           float volumeScale) {
    if (!checkConnected() || clip.samples.empty()) return;
    unsigned s = newSource();
    alSourcei(s, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
    alSourcef(s, AL_PITCH, std::clamp(std::abs(pitch), 0.01f, 8.f));
    alSourcef(s, AL_GAIN, gain(volume * volumeScale, key.category));
    // Set explicitly because a reused source keeps the looping flag of its last sound.
    alSourcei(s, AL_LOOPING, AL_FALSE);
    alSourcePlay(s);
    // Volume and scale are stored apart so that adjust can replace the first and keep the second.
    oneShots_.emplace(key.id, OneShot{s, volumeScale, volume, key.category});
}

void OpenAlDevice::stop(const engine::SoundSourceKey& key) {
    // Tests only the context, not lost_, so entries are still cleared after the device has gone.
    if (!context_) return;
    if (auto it = voices_.find(key.id); it != voices_.end()) {
        release(it->second.source);
        voices_.erase(it);
    }
    auto [b, e] = oneShots_.equal_range(key.id);
    for (auto it = b; it != e; ++it) release(it->second.source);
    oneShots_.erase(b, e);
}

void OpenAlDevice::adjust(const engine::SoundSourceKey& key, float pitch, float volume, bool loop) {
    if (!checkConnected()) return;
    const float alPitch = std::clamp(std::abs(pitch), 0.01f, 8.f);
    if (auto it = voices_.find(key.id); it != voices_.end()) {
        Voice& v = it->second;
        v.volume = volume;
        alSourcef(v.source, AL_PITCH, alPitch);
        alSourcef(v.source, AL_GAIN, gain(volume, v.category));
        // A voice that has already ended stays silent: looping does not restart it.
        alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    // One-shots follow the new pitch and volume, but the loop flag is not passed on to them.
    auto [b, e] = oneShots_.equal_range(key.id);
    for (auto it = b; it != e; ++it) {
        OneShot& o = it->second;
        o.volume = volume;
        alSourcef(o.source, AL_PITCH, alPitch);
        alSourcef(o.source, AL_GAIN, gain(volume * o.volumeScale, o.category));
    }
}

bool OpenAlDevice::voiceSounding(const engine::SoundSourceKey& key) const {
    // Being const, this relies on the loss last noticed by checkConnected instead of asking the
    // device.
    if (!context_ || lost_) return false;
    auto it = voices_.find(key.id);
    if (it == voices_.end()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlDevice::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.f, 1.f);
    if (context_) alListenerf(AL_GAIN, master_);
}

float OpenAlDevice::gain(float volume, engine::SoundCategory category) const {
    // The product is capped at 1: volume 1.5 in a category at 0.5 gives 0.75, at full category
    // volume 1.
    return std::clamp(volume * categories_[static_cast<int>(category)], 0.f, 1.f);
}

void OpenAlDevice::setCategoryVolume(engine::SoundCategory category, float volume) {
    // Stored before the early return and the loops, since gain reads it. Gains are recomputed from
    // the stored volumes, so a category turned to 0 and back loses nothing.
    categories_[static_cast<int>(category)] = std::clamp(volume, 0.f, 1.f);
    if (!context_ || lost_) return;
    for (const auto& [id, v] : voices_)
        if (v.category == category) alSourcef(v.source, AL_GAIN, gain(v.volume, v.category));
    for (const auto& [id, o] : oneShots_)
        if (o.category == category) alSourcef(o.source, AL_GAIN, gain(o.volume * o.volumeScale, o.category));
}

// Only one-shots are reclaimed here; a main voice that has ended keeps its source until stop, or
// until play uses it again.
void OpenAlDevice::update() {
    if (!checkConnected()) return;
    // One-shots that have finished give their sources back.
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        ALint state = AL_STOPPED;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            release(it->second.source);
            it = oneShots_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace sdl
