/*
 * Turns a run of the game into a compact byte string and back, and records and plays such runs on
 * an Engine. The recorder captures the start state and an input snapshot, then engine hooks append
 * a frame at each beginFrame and fill in its time at endFrame; the player feeds those frames back
 * one step() at a time. Encoded frames hold only their differences from the frame before, so
 * encodeReplay and decodeReplay must walk the same fields in the same order and number names
 * alike. restoreStart is a separate call: the player's begin() loads frames but leaves clock,
 * store and settings alone. Bad data is thrown as Damaged and leaves decodeReplay and restoreStart
 * as an empty or false result with a reason.
 */
#include "Replay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/JsonRead.h"
#include "engine/data/Settings.h"
#include "engine/data/Store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace engine {

namespace {

constexpr std::string_view kMagic = "SRREPLAY";
// The header's JSON text at most: the start state is a few kilobytes.
constexpr size_t kMostHeaderBytes = size_t{4} << 20;
// Bounds the name table of a whole file and also the count of axes, buttons or keys in a single
// frame.
constexpr size_t kMostNames = 4096;
constexpr size_t kMostNameBytes = 256;
constexpr size_t kMostTouches = 64;
constexpr size_t kMostUiEvents = 4096;

// What changed in a frame, one bit each.
enum Change : unsigned {
    // The bit positions are part of the file format, and a frame's fields follow in the order of
    // these bits.
    Dt = 1u << 0,
    Axes = 1u << 1,
    Buttons = 1u << 2,
    Keys = 1u << 3,
    Mouse = 1u << 4,
    MousePosition = 1u << 5,
    Screen = 1u << 6,
    Touches = 1u << 7,
    UiTouches = 1u << 8,
    TouchSeen = 1u << 9,
    UiEvents = 1u << 10,
    // The mask of the bits above, 2047. The decoder refuses a frame with a bit outside it, so a
    // new kind of change must widen it too.
    AllChanges = (1u << 11) - 1,
};

// Collects the encoded bytes in `out`. Its name table lives as long as the writer, so one writer
// must produce the whole file for the numbers to match those the Reader counts up.
class Writer {
public:
    void byte(unsigned char b) { out.push_back(static_cast<char>(b)); }
    // Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02, and anything below 128 takes one byte.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<unsigned char>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<unsigned char>(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3.
    void signedInt(std::int64_t v) { varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    // Stores the exact bits, low byte first by shifting, so the result does not depend on the
    // machine's byte order and the value comes back without rounding.
    void real(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int i = 0; i < 4; ++i) byte(static_cast<unsigned char>(bits >> (8 * i)));
    }
    void text(const std::string& s) {
        varint(s.size());
        out += s;
    }
    // A name as its number in the table, a new one followed by its text.
    void name(const std::string& n) {
        auto it = names.find(n);
        if (it != names.end()) {
            varint(it->second);
            return;
        }
        // The next free number is the table's size, which is how the reader recognises a new name:
        // the first name is written as 0 plus its text, and later uses of it as 0 alone.
        const size_t id = names.size();
        names.emplace(n, id);
        varint(id);
        text(n);
    }
    std::string out;
    std::map<std::string, size_t> names;
};

// Thrown for data that breaks the format. It is no std::exception, so whoever calls the code that
// throws it needs a catch of its own for it.
struct Damaged {
    std::string why;
};

// The mirror of Writer. It keeps a view, not a copy, so the bytes must outlive it.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    unsigned char byte() {
        if (at_ >= in_.size()) throw Damaged{"it ends too soon"};
        return static_cast<unsigned char>(in_[at_++]);
    }
    // Reads ten bytes at most (shifts 0 to 63); if the tenth still says that more follow, the
    // number is refused.
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const unsigned char b = byte();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        throw Damaged{"a number runs past 64 bits"};
    }
    std::int64_t signedInt() {
        const std::uint64_t v = varint();
        // Undoes the sign folding: 3 gives 1 ^ -1, which is -2.
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    // A count that cannot ask for more than `most` (and never more than the bytes left could hold).
    size_t count(size_t most, const char* what, bool bytesBound = true) {
        const std::uint64_t n = varint();
        // An element normally takes at least one byte, so a count above the bytes left cannot be
        // true and is refused before anything is allocated. Frames pass false for bytesBound,
        // because a run packs many of them into two numbers.
        if (n > most || (bytesBound && n > left())) throw Damaged{std::string("too many ") + what};
        return static_cast<size_t>(n);
    }
    float real() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(byte()) << (8 * i);
        float f;
        std::memcpy(&f, &bits, 4);
        // NaN and infinity are refused here, so no caller has to check for them.
        if (!std::isfinite(f)) throw Damaged{"a number is not finite"};
        return f;
    }
    std::string text(size_t most) {
        const size_t n = count(most, "bytes in a text");
        // count() has already held n to the bytes left, so the substring is never cut short.
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }
    // A number below the table's size is a known name, one equal to it introduces a new name whose
    // text follows, and a larger one is an error. The reference points into the vector, and a
    // later new name may move its contents, so use it before the next call.
    const std::string& name() {
        const std::uint64_t id = varint();
        if (id < names_.size()) return names_[static_cast<size_t>(id)];
        if (id != names_.size() || names_.size() >= kMostNames) throw Damaged{"a name that was never given"};
        names_.push_back(text(kMostNameBytes));
        return names_.back();
    }
    size_t left() const { return in_.size() - at_; }

private:
    std::string_view in_;
    size_t at_ = 0;
    std::vector<std::string> names_;
};

void writeTouches(Writer& w, const std::vector<Touch>& touches) {
    w.varint(touches.size());
    for (const Touch& t : touches) {
        w.signedInt(t.fingerId);
        w.byte(static_cast<unsigned char>(t.phase));
        w.real(t.position.x);
        w.real(t.position.y);
        w.real(t.deltaPosition.x);
        w.real(t.deltaPosition.y);
    }
}

std::vector<Touch> readTouches(Reader& r) {
    // Sized in one go, which is fine because the count is held to kMostTouches.
    std::vector<Touch> touches(r.count(kMostTouches, "touches"));
    for (Touch& t : touches) {
        const std::int64_t id = r.signedInt();
        if (id < INT32_MIN || id > INT32_MAX) throw Damaged{"a finger number past 32 bits"};
        t.fingerId = static_cast<int>(id);
        const unsigned char phase = r.byte();
        // Checked before the cast, so the enum never holds a value past its last phase.
        if (phase > static_cast<unsigned char>(TouchPhase::Canceled)) throw Damaged{"a touch of no known phase"};
        t.phase = static_cast<TouchPhase>(phase);
        // A braced list evaluates from left to right, so x is read before y, as they were written.
        // Plain function arguments would not promise that order.
        t.position = {r.real(), r.real()};
        t.deltaPosition = {r.real(), r.real()};
    }
    return touches;
}

// Order matters as well: the same touches in another order count as a change, and the whole list
// is then written again.
bool sameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].fingerId != b[i].fingerId || a[i].phase != b[i].phase || a[i].position != b[i].position ||
            a[i].deltaPosition != b[i].deltaPosition)
            return false;
    return true;
}

template <typename Set>
Set toggled(const Set& a, const Set& b) {
    // The members found in just one of the two sets: {A, B} against {B, C} gives {A, C}. Toggling
    // these in the older set yields the newer one.
    Set out;
    for (const auto& k : a)
        if (!b.contains(k)) out.insert(k);
    for (const auto& k : b)
        if (!a.contains(k)) out.insert(k);
    return out;
}

template <typename Set>
void toggle(Set& set, const typename Set::value_type& k) {
    // erase returns 0 when the key was absent, and only then is it inserted.
    if (!set.erase(k)) set.insert(k);
}

// Returns 0 only for a frame that repeats the one before and has no interface events; such frames
// can be folded into a run. f.input must not be null.
unsigned changes(const ReplayFrame& f, const Input::Snapshot& before, float dtBefore) {
    const Input::Snapshot& s = *f.input;
    unsigned c = 0;
    // Compared by bits, so a frame time that differs in the slightest is written.
    if (std::memcmp(&f.dt, &dtBefore, sizeof(float)) != 0) c |= Dt;
    if (s.axes != before.axes) c |= Axes;
    if (s.buttons != before.buttons) c |= Buttons;
    if (s.keys != before.keys) c |= Keys;
    if (s.mouse != before.mouse) c |= Mouse;
    if (s.mousePosition != before.mousePosition) c |= MousePosition;
    if (s.screenSize != before.screenSize) c |= Screen;
    if (!sameTouches(s.touches, before.touches)) c |= Touches;
    if (!sameTouches(s.uiTouches, before.uiTouches)) c |= UiTouches;
    if (s.touchScreenSeen != before.touchScreenSeen) c |= TouchSeen;
    // Events belong to their own frame and are not compared with the one before, so a frame that
    // has any never joins a run.
    if (!f.ui.empty()) c |= UiEvents;
    return c;
}

// Writes the state before the first frame, which the first frame's differences build on. The order
// of fields must match readSnapshotFull, and the names met here already fill the table the frames
// use.
void writeSnapshotFull(Writer& w, const Input::Snapshot& s) {
    w.varint(s.axes.size());
    for (const auto& [n, v] : s.axes) {
        w.name(n);
        w.real(v);
    }
    for (const auto* set : {&s.buttons, &s.keys}) {
        w.varint(set->size());
        for (const auto& n : *set) w.name(n);
    }
    w.varint(s.mouse.size());
    for (int b : s.mouse) w.signedInt(b);
    w.real(s.mousePosition.x);
    w.real(s.mousePosition.y);
    w.signedInt(s.screenSize.x);
    w.signedInt(s.screenSize.y);
    writeTouches(w, s.touches);
    writeTouches(w, s.uiTouches);
    w.byte(s.touchScreenSeen ? 1 : 0);
}

int screenSide(Reader& r) {
    const std::int64_t v = r.signedInt();
    // The range check comes before the narrowing to int, so the cast loses nothing.
    if (v < 0 || v > 65536) throw Damaged{"a screen side out of range"};
    return static_cast<int>(v);
}

Input::Snapshot readSnapshotFull(Reader& r) {
    Input::Snapshot s;
    for (size_t n = r.count(kMostNames, "axes"); n > 0; --n) {
        // The name is read in a statement of its own because an assignment evaluates its right
        // side first: in a single expression the value would be read before the name.
        const std::string& name = r.name();
        s.axes[name] = r.real();
    }
    for (auto* set : {&s.buttons, &s.keys})
        for (size_t n = r.count(kMostNames, "buttons"); n > 0; --n) set->insert(r.name());
    // The remainder keeps a button number within -63 to 63, so it fits an int.
    for (size_t n = r.count(64, "mouse buttons"); n > 0; --n) s.mouse.insert(static_cast<int>(r.signedInt() % 64));
    s.mousePosition = {r.real(), r.real()};
    s.screenSize.x = screenSide(r);
    s.screenSize.y = screenSide(r);
    s.touches = readTouches(r);
    s.uiTouches = readTouches(r);
    s.touchScreenSeen = r.byte() != 0;
    return s;
}

bool sameSnapshot(const Input::Snapshot& a, const Input::Snapshot& b) {
    // Wraps the snapshot in a temporary frame so that changes() can compare it. Equal frame times
    // and no events leave just the snapshot's own bits.
    ReplayFrame f;
    f.dt = 0.f;
    // The caller owns the snapshot, so the deleter does nothing.
    f.input = std::shared_ptr<const Input::Snapshot>(&a, [](const Input::Snapshot*) {});
    return changes(f, b, 0.f) == 0;
}

// Writes compact text and replaces invalid UTF-8, where the default handling would throw.
std::string jsonText(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

} // namespace

std::uint64_t hash64(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        // Going through unsigned char gives the same hash whether the platform's char is signed or
        // not. The multiplication wraps at 64 bits, which unsigned arithmetic defines.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

// The layout is the magic, the header's JSON text, the full state before, the number of frames,
// the frames, and an 8-byte check over all that precedes it.
std::string encodeReplay(const Replay& replay) {
    Writer w;
    w.out = std::string(kMagic);
    w.text(jsonText(replay.header));
    writeSnapshotFull(w, replay.before);
    w.varint(replay.frames.size());
    // Points at the state the next frame is compared with. It moves along the snapshots held by
    // the replay, so nothing is copied.
    const Input::Snapshot* before = &replay.before;
    float dtBefore = 0.f;
    for (size_t i = 0; i < replay.frames.size();) {
        const ReplayFrame& f = replay.frames[i];
        const unsigned c = changes(f, *before, dtBefore);
        w.varint(c);
        if (c == 0) {
            // A run of frames that change nothing.
            size_t run = 1;
            while (i + run < replay.frames.size() && changes(replay.frames[i + run], *before, dtBefore) == 0) ++run;
            // Writes how many frames follow the first of the run: five still frames become the two
            // numbers 0 and 4. `before` and `dtBefore` can stay as they are, since the run equals
            // them.
            w.varint(run - 1);
            i += run;
            continue;
        }
        const Input::Snapshot& s = *f.input;
        // From here on, each block must match the decoder's block for the same bit, in the same
        // order.
        if (c & Dt) w.real(f.dt);
        if (c & Axes) {
            std::vector<std::pair<std::string, float>> moved;
            for (const auto& [n, v] : s.axes) {
                auto it = before->axes.find(n);
                if (it == before->axes.end() || std::memcmp(&it->second, &v, sizeof(float)) != 0) moved.emplace_back(n, v);
            }
            // Axes never go away once set, so a change is a new value.
            w.varint(moved.size());
            for (const auto& [n, v] : moved) {
                w.name(n);
                w.real(v);
            }
        }
        if (c & Buttons) {
            // Just the buttons that went down or up are written, without saying which: the decoder
            // flips each one in its copy of the previous set.
            const auto t = toggled(s.buttons, before->buttons);
            w.varint(t.size());
            for (const auto& n : t) w.name(n);
        }
        if (c & Keys) {
            const auto t = toggled(s.keys, before->keys);
            w.varint(t.size());
            for (const auto& n : t) w.name(n);
        }
        if (c & Mouse) {
            const auto t = toggled(s.mouse, before->mouse);
            w.varint(t.size());
            for (int b : t) w.signedInt(b);
        }
        if (c & MousePosition) {
            w.real(s.mousePosition.x);
            w.real(s.mousePosition.y);
        }
        if (c & Screen) {
            w.signedInt(s.screenSize.x);
            w.signedInt(s.screenSize.y);
        }
        if (c & Touches) writeTouches(w, s.touches);
        if (c & UiTouches) writeTouches(w, s.uiTouches);
        if (c & TouchSeen) w.byte(s.touchScreenSeen ? 1 : 0);
        if (c & UiEvents) {
            w.varint(f.ui.size());
            for (const auto& [kind, at] : f.ui) {
                w.byte(static_cast<unsigned char>(kind));
                w.real(at.x);
                w.real(at.y);
                // Aim alone carries a third number; the decoder must make the same exception.
                if (kind == ReplayEvent::Aim) w.real(at.z);
            }
        }
        before = f.input.get();
        dtBefore = f.dt;
        ++i;
    }
    // Taken before the loop, because the loop appends to the very bytes being hashed.
    const std::uint64_t check = hash64(w.out);
    for (int i = 0; i < 8; ++i) w.byte(static_cast<unsigned char>(check >> (8 * i)));
    return w.out;
}

// Fills `why` when it returns nothing and leaves it alone on success.
std::optional<Replay> decodeReplay(std::string_view bytes, std::string& why) {
    // The length is tested first, so that taking 8 off the size below cannot wrap around.
    if (bytes.size() < kMagic.size() + 8 || bytes.substr(0, kMagic.size()) != kMagic) {
        why = "damaged: it is not a replay file";
        return std::nullopt;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    std::uint64_t check = 0;
    for (int i = 0; i < 8; ++i) check |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[body.size() + i])) << (8 * i);
    if (check != hash64(body)) {
        why = "damaged: its check does not match its contents (changed or cut short)";
        return std::nullopt;
    }
    try {
        Reader r(body.substr(kMagic.size()));
        Replay replay;
        JsonReadError error;
        std::optional<Json> header = parseJson(r.text(kMostHeaderBytes), error);
        if (!header || !header->is_object()) throw Damaged{"its header is not a JSON object"};
        replay.header = std::move(*header);
        replay.before = readSnapshotFull(r);
        const size_t frames = r.count(kReplayMostFrames, "frames", false);
        // Reserves 65536 frames at most up front, so a large count in a short file does not claim
        // its memory before the frames are there; the vector grows as they arrive.
        replay.frames.reserve(std::min<size_t>(frames, 1u << 16));
        float lastDt = 0.f;
        auto last = std::make_shared<const Input::Snapshot>(replay.before);
        while (replay.frames.size() < frames) {
            const std::uint64_t c = r.varint();
            if (c & ~std::uint64_t{AllChanges}) throw Damaged{"a frame with changes of no known kind"};
            ReplayFrame f;
            // Starts from the previous frame's time and input; only what the bits name is
            // replaced.
            f.dt = lastDt;
            f.input = last;
            if (c == 0) {
                const std::uint64_t more = r.varint();
                // `more` excludes the first frame of the run, so it must be below the number still
                // missing: with 7 of 10 frames read, 2 is the largest allowed and adds three
                // frames.
                if (more >= frames - replay.frames.size()) throw Damaged{"a run of frames past the end"};
                // All frames of a run share a single snapshot, so a long stretch without input
                // costs little memory.
                for (std::uint64_t k = 0; k <= more; ++k) replay.frames.push_back(f);
                continue;
            }
            // Changes go into a copy, because earlier frames may still share the previous
            // snapshot.
            auto changed = std::make_shared<Input::Snapshot>(*last);
            Input::Snapshot& s = *changed;
            if (c & Dt) {
                f.dt = r.real();
                if (f.dt < 0.f || f.dt > 3600.f) throw Damaged{"a frame time out of range"};
            }
            if (c & Axes)
                for (size_t n = r.count(kMostNames, "axes"); n > 0; --n) {
                    const std::string& name = r.name();
                    s.axes[name] = r.real();
                }
            if (c & Buttons)
                for (size_t n = r.count(kMostNames, "buttons"); n > 0; --n) toggle(s.buttons, r.name());
            if (c & Keys)
                for (size_t n = r.count(kMostNames, "keys"); n > 0; --n) toggle(s.keys, r.name());
            if (c & Mouse)
                for (size_t n = r.count(64, "mouse buttons"); n > 0; --n) toggle(s.mouse, static_cast<int>(r.signedInt() % 64));
            if (c & MousePosition) s.mousePosition = {r.real(), r.real()};
            if (c & Screen) {
                s.screenSize.x = screenSide(r);
                s.screenSize.y = screenSide(r);
            }
            if (c & Touches) s.touches = readTouches(r);
            if (c & UiTouches) s.uiTouches = readTouches(r);
            if (c & TouchSeen) s.touchScreenSeen = r.byte() != 0;
            if (c & UiEvents) {
                // The count is checked before resizing, so the list never grows beyond
                // kMostUiEvents.
                f.ui.resize(r.count(kMostUiEvents, "events"));
                for (auto& [kind, at] : f.ui) {
                    const unsigned char k = r.byte();
                    // Set must remain the last kind of event for this check to accept them all.
                    if (k > static_cast<unsigned char>(ReplayEvent::Set)) throw Damaged{"an event of no known kind"};
                    kind = static_cast<ReplayEvent>(k);
                    at = {r.real(), r.real(), 0.f};
                    if (kind == ReplayEvent::Aim) at.z = r.real();
                }
            }
            // From here the snapshot is held as const and is the base for the next frame's
            // changes.
            last = std::move(changed);
            f.input = last;
            lastDt = f.dt;
            replay.frames.push_back(std::move(f));
        }
        // A well-formed body ends exactly at its last frame, so leftover bytes mean that its parts
        // do not agree.
        if (r.left() != 0) throw Damaged{"bytes follow its last frame"};
        return replay;
    } catch (const Damaged& d) {
        why = "damaged: " + d.why;
    } catch (const std::exception& e) {
        why = std::string("damaged: ") + e.what();
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- the start state

namespace {

// Every setting, the sound and the window's included: a run may open the settings screen and work any of them,
// and what it does there (a volume stepped down from where it stood, the progress's copy of it) must come out
// the same.
Json captureSettings(const Settings& settings) {
    Json out = Json::object();
    for (const SettingInfo& i : settings.table()) {
        const std::string& key = i.key;
        switch (i.kind) {
        case SettingKind::Toggle: out[key] = settings.flag(key); break;
        case SettingKind::Number: out[key] = settings.number(key); break;
        // Stored by name, not by index, so restoreSettings finds the choice by its text wherever
        // it stands in the list.
        case SettingKind::Choice: out[key] = settings.choiceName(key); break;
        }
    }
    out[setting::Bindings] = settings.raw(setting::Bindings);
    return out;
}

// The run's settings in place of the player's (who gets them back at endStandIn).
void restoreSettings(Settings& settings, const Json& values) {
    if (!values.is_object()) throw Damaged{"its settings are not an object"};
    // Everything is read and checked into this list before standIn(), so a missing key, a wrong
    // type or an unknown choice throws while the settings are still untouched.
    std::vector<std::pair<std::string, float>> numbers;
    for (const SettingInfo& i : settings.table()) {
        const std::string& key = i.key;
        const Json& v = values.at(key);
        float n = 0.f;
        if (i.kind == SettingKind::Choice) {
            const auto it = std::find(i.choices.begin(), i.choices.end(), v.get<std::string>());
            if (it == i.choices.end()) throw Damaged{"its setting " + key + " is no choice of it"};
            // A choice is set by its index as a float: the third choice becomes 2.
            n = static_cast<float>(it - i.choices.begin());
        } else {
            n = i.kind == SettingKind::Toggle ? (v.get<bool>() ? 1.f : 0.f) : v.get<float>();
            if (!std::isfinite(n)) throw Damaged{"its setting " + key + " is not a number"};
        }
        numbers.emplace_back(key, n);
    }
    const Json& bindings = values.at(setting::Bindings);
    settings.standIn();
    for (const auto& [key, n] : numbers) settings.set(key, n);
    if (bindings != settings.raw(setting::Bindings)) settings.setRaw(setting::Bindings, bindings);
}

} // namespace

// Gathers what restoreStart reads back; a key renamed here must be renamed there.
Json captureStart(Engine& engine) {
    const Time& t = engine.time();
    Json time = {{"timeScale", t.timeScale}, {"deltaTime", t.deltaTime}, {"unscaledDeltaTime", t.unscaledDeltaTime},
                 {"time", t.time}, {"realtime", t.realtimeSinceStartup}, {"fixedDeltaTime", t.fixedDeltaTime},
                 {"maximumDeltaTime", t.maximumDeltaTime}, {"frameCount", t.frameCount},
                 {"fixedAccumulator", t.fixedAccumulator}};
    Json store = Json::object();
    const Store& s = engine.store();
    for (const std::string& key : s.keys()) {
        const auto v = s.value(key);
        // Each value is wrapped in an object with a single key naming its type, such as {"int":
        // 5}, so that it returns to the store as the type it had.
        if (const int* i = std::get_if<int>(&*v)) store[key] = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&*v)) store[key] = {{"float", *f}};
        else store[key] = {{"text", std::get<std::string>(*v)}};
    }
    // The look settings the game reads beside the input (the bindings are the devices' side, done by then).
    const ControlSettings& c = engine.input().controls();
    Json controls = {{"mouseSensitivity", c.mouseSensitivity}, {"zoomFittedAim", c.zoomFittedAim},
                     {"scopedSensitivity", c.scopedSensitivity}, {"invertMouseY", c.invertMouseY},
                     {"invertPadY", c.invertPadY}, {"padLookSpeed", c.padLookSpeed}, {"padDeadZone", c.padDeadZone},
                     {"padCurve", c.padCurve == StickCurve::Squared ? 1 : 0}, {"rollWithWheel", c.rollWithWheel}};
    return {{"time", time},         {"random", engine.random().state()},
            {"store", store},       {"controls", controls},
            {"settings", captureSettings(engine.settings())}};
}

bool restoreStart(Engine& engine, const Json& start, std::string& why) {
    try {
        const Json& time = start.at("time");
        // Works on a copy; the engine's clock is replaced only near the end, once every read has
        // succeeded.
        Time t = engine.time();
        t.timeScale = time.at("timeScale").get<float>();
        t.deltaTime = time.at("deltaTime").get<float>();
        t.unscaledDeltaTime = time.at("unscaledDeltaTime").get<float>();
        t.time = time.at("time").get<double>();
        t.realtimeSinceStartup = time.at("realtime").get<double>();
        t.fixedDeltaTime = time.at("fixedDeltaTime").get<float>();
        t.maximumDeltaTime = time.at("maximumDeltaTime").get<float>();
        t.frameCount = time.at("frameCount").get<long long>();
        t.fixedAccumulator = time.at("fixedAccumulator").get<double>();
        for (double v : {double(t.timeScale), double(t.fixedDeltaTime), double(t.maximumDeltaTime), t.time,
                         t.realtimeSinceStartup, t.fixedAccumulator})
            if (!std::isfinite(v) || v < 0.0) throw Damaged{"a clock out of range"};
        if (t.fixedDeltaTime < 1e-4f || t.maximumDeltaTime < 1e-4f) throw Damaged{"a step of no length"};
        const Json& store = start.at("store");
        if (!store.is_object()) throw Damaged{"its stored values are not an object"};
        // The state is tried on a copy, so one that is refused leaves the engine's generator as it
        // was.
        Random random = engine.random();
        if (!random.setState(start.at("random").get<std::string>())) throw Damaged{"its random state is not one"};
        Store& s = engine.store();
        // The form of each stored value is checked while filling this map, before deleteAll()
        // empties the store.
        std::map<std::string, Json> values;
        for (const auto& [key, v] : store.items()) {
            if (!v.is_object() || v.size() != 1) throw Damaged{"a stored value of no known form"};
            values[key] = v;
        }
        s.deleteAll();
        for (const auto& [key, v] : values) {
            if (v.contains("int")) s.setInt(key, v.at("int").get<int>());
            else if (v.contains("float")) s.setFloat(key, v.at("float").get<float>());
            else s.setString(key, v.at("text").get<std::string>());
        }
        // First: the settings act on the controls as they change, and the look settings below are the last word.
        restoreSettings(engine.settings(), start.at("settings"));
        // Read after the settings were restored, so a start state without "controls" keeps what
        // the settings made of them.
        ControlSettings c = engine.input().controls();
        if (const auto it = start.find("controls"); it != start.end()) {
            const Json& j = *it;
            c.mouseSensitivity = j.at("mouseSensitivity").get<float>();
            c.zoomFittedAim = j.at("zoomFittedAim").get<bool>();
            c.scopedSensitivity = j.at("scopedSensitivity").get<float>();
            c.invertMouseY = j.at("invertMouseY").get<bool>();
            c.invertPadY = j.at("invertPadY").get<bool>();
            c.padLookSpeed = j.at("padLookSpeed").get<float>();
            c.padDeadZone = j.at("padDeadZone").get<float>();
            // 1 means squared; any other number is read as linear.
            c.padCurve = j.at("padCurve").get<int>() == 1 ? StickCurve::Squared : StickCurve::Linear;
            c.rollWithWheel = j.at("rollWithWheel").get<bool>();
        }
        engine.time() = t;
        engine.random() = random;
        if (!(c == engine.input().controls())) engine.input().setControls(c);
        return true;
    } catch (const Damaged& d) {
        why = "damaged: " + d.why;
    } catch (const std::exception& e) {
        why = std::string("damaged: its start state: ") + e.what();
    }
    return false;
}

// ---------------------------------------------------------------- recording and playing

namespace {

// A control's object by its place in the scene's list: the same in a run and its replay, which build and change
// the scene alike. -1 (nothing) outside a scene.
long long placeInScene(Engine& engine, const GameObject& go) {
    const Scene* scene = engine.activeScene();
    if (!scene) return -1;
    const auto& all = scene->objects();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == &go) return static_cast<long long>(i);
    return -1;
}

GameObject* objectAt(Engine& engine, float place) {
    const Scene* scene = engine.activeScene();
    // Written as a negation so that NaN fails along with -1. Both bounds are tested before the
    // cast to an index, because converting a float that does not fit is undefined.
    if (!scene || !(place >= 0.f) || place >= static_cast<float>(scene->objects().size())) return nullptr;
    return scene->objects()[static_cast<size_t>(place)].get();
}

} // namespace

// Installs the hooks once; on_ decides whether they do anything. They capture `this`, so the
// recorder must stay in place for as long as the engine can call them.
ReplayRecorder::ReplayRecorder(Engine& engine) : engine_(engine) {
    engine::uiPointer(engine).observer = nullptr;
    engine.hooks().beginFrame.push_back([this] {
        if (!on_) return;
        ReplayFrame f;
        f.ui = std::move(pendingUi_);
        // A moved-from vector has no guaranteed contents, so it is cleared before it collects the
        // next frame's events.
        pendingUi_.clear();
        auto now = std::make_shared<const Input::Snapshot>(engine_.input().snapshot());
        // Unchanged input shares the frame before's.
        if (!replay_.frames.empty() && sameSnapshot(*replay_.frames.back().input, *now)) now = replay_.frames.back().input;
        f.input = std::move(now);
        replay_.frames.push_back(std::move(f));
        // Past this many frames the run is not kept.
        if (replay_.frames.size() > kReplayMostFrames) cancel();
    });
    engine.hooks().endFrame.push_back([this] {
        // The frame's time is filled in only here. If recording began in the middle of a frame,
        // this hook runs before there is any frame to fill, hence the check for an empty list.
        if (on_ && !replay_.frames.empty()) replay_.frames.back().dt = engine_.time().frameSeconds;
    });
    engine.hooks().focusChanged.push_back([this](bool focused) {
        // Changes of focus during a frame are left out; those between frames wait for the next
        // beginFrame.
        if (on_ && !engine_.inFrame()) pendingUi_.emplace_back(focused ? ReplayEvent::FocusGained : ReplayEvent::FocusLost, glm::vec3(0.f));
    });
}

void ReplayRecorder::begin(Json header) {
    replay_ = Replay{};
    // The start state and the input snapshot below are taken in the same call, so they describe
    // the same moment.
    header["start"] = captureStart(engine_);
    replay_.header = std::move(header);
    replay_.before = engine_.input().snapshot();
    pendingUi_.clear();
    on_ = true;
    // The observer casts a pointer event's number straight to a ReplayEvent, so both enums must
    // number their shared kinds alike.
    static_assert(static_cast<int>(UiPointer::Event::ActivateFocus) == static_cast<int>(ReplayEvent::ActivateFocus));
    // Only what reached the pointer between frames, from the devices: what the game tells it during a frame (the
    // settings screen moving the focus on an arrow key) it tells it again when the frame is played again.
    engine::uiPointer(engine_).observer = [this](UiPointer::Event kind, glm::vec2 at) {
        if (on_ && !engine_.inFrame()) pendingUi_.emplace_back(static_cast<ReplayEvent>(kind), glm::vec3(at, 0.f));
    };
    // Records the button's place in the scene, since a pointer would mean nothing in another run.
    // Without a scene the place is -1 and the click is not recorded.
    engine::uiPointer(engine_).clickedByHand = [this](UiButton& button) {
        if (const long long at = placeInScene(engine_, button.gameObject()); on_ && at >= 0)
            pendingUi_.emplace_back(ReplayEvent::Click, glm::vec3(static_cast<float>(at), 0.f, 0.f));
    };
    engine::uiPointer(engine_).setByHand = [this](UiSlider& slider, float value) {
        // The place goes in x and the new value in y, which is how step() reads them.
        if (const long long at = placeInScene(engine_, slider.gameObject()); on_ && at >= 0)
            pendingUi_.emplace_back(ReplayEvent::Set, glm::vec3(static_cast<float>(at), value, 0.f));
    };
}

Replay ReplayRecorder::finish() {
    // Moved out first, because cancel() empties replay_. After a cancelled run, including one that
    // grew too long, this returns a replay without frames.
    Replay done = std::move(replay_);
    cancel();
    return done;
}

// Ends recording and drops what was gathered. Taking the callbacks off the pointer matters because
// they capture `this`.
void ReplayRecorder::cancel() {
    on_ = false;
    replay_ = Replay{};
    pendingUi_.clear();
    UiPointer& pointer = engine::uiPointer(engine_);
    pointer.observer = nullptr;
    pointer.clickedByHand = nullptr;
    pointer.setByHand = nullptr;
}

ReplayPlayer::ReplayPlayer(Engine& engine) : engine_(engine) {
    engine.hooks().beginFrame.push_back([this] {
        // inFrame_ limits this to frames that step() runs, so a frame started elsewhere keeps its
        // own input.
        if (!on_ || !inFrame_ || next_ >= replay_.frames.size()) return;
        // restore() gets the state before as well as the new one; the first frame has no
        // predecessor in the list and uses the replay's `before`.
        const Input::Snapshot& before = next_ == 0 ? replay_.before : *replay_.frames[next_ - 1].input;
        engine_.input().restore(*replay_.frames[next_].input, before);
    });
}

void ReplayPlayer::begin(Replay replay) {
    replay_ = std::move(replay);
    next_ = 0;
    on_ = true;
}

// Plays one frame and returns true, or returns false without running the engine when nothing is
// loaded or the frames are used up.
bool ReplayPlayer::step() {
    if (!on_ || next_ >= replay_.frames.size()) return false;
    // Refers into replay_, which begin() and stop() replace, so neither may be called from an
    // event or from the frame until this step has returned.
    const ReplayFrame& f = replay_.frames[next_];
    // The pointer works on the screen the run had.
    engine_.input().setScreenSize(f.input->screenSize);
    UiPointer& ui = engine::uiPointer(engine_);
    // Events come before the frame because they were collected before its beginFrame.
    for (const auto& [kind, at] : f.ui) {
        switch (kind) {
        case ReplayEvent::Press: ui.press(glm::vec2(at)); break;
        case ReplayEvent::Move: ui.move(glm::vec2(at)); break;
        case ReplayEvent::Release: ui.release(glm::vec2(at)); break;
        case ReplayEvent::Cancel: ui.cancel(); break;
        case ReplayEvent::MoveFocus: ui.moveFocus(glm::vec2(at)); break;
        case ReplayEvent::ActivateFocus: ui.activateFocus(); break;
        case ReplayEvent::FocusLost: engine_.focusChanged(false); break;
        case ReplayEvent::FocusGained: engine_.focusChanged(true); break;
        case ReplayEvent::Aim:
        case ReplayEvent::Fire:
            if (onGameEvent) onGameEvent(kind, at);
            break;
        case ReplayEvent::Click:
            // An object that is not there, or has no button, is passed over and the frame still
            // runs.
            if (GameObject* go = objectAt(engine_, at.x))
                if (auto* button = go->getComponent<UiButton>()) button->click();
            break;
        case ReplayEvent::Set:
            if (GameObject* go = objectAt(engine_, at.x))
                if (auto* slider = go->getComponent<UiSlider>()) slider->setValue(at.y);
            break;
        }
    }
    inFrame_ = true;
    engine_.frame(f.dt);
    inFrame_ = false;
    // Advanced only after the frame, because the beginFrame hook reads the frame at next_ while it
    // runs.
    ++next_;
    return true;
}

// Frees the frames and rewinds; onGameEvent stays set for the next replay.
void ReplayPlayer::stop() {
    on_ = false;
    replay_ = Replay{};
    next_ = 0;
}

} // namespace engine
