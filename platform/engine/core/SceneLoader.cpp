/*
 * Turns a scene file, its text or ready JSON into a Scene, or into null and an error message. A
 * file is read into text, the text is parsed into a document, and loadSceneDocument lets a Builder
 * fill a new Scene from it. The Builder makes all objects first, then links parents, then writes
 * field values, with an id table and a list of entries shared between the passes. A fault found on
 * the way is thrown as a LoadError with its path, and ends the load.
 */
#include "SceneLoader.h"

#include "Engine.h"
#include "engine/base/FileRead.h"
#include "engine/base/MathConventions.h"
#include "engine/data/JsonRead.h"
#include "TypeRegistry.h"

#include <cstring>
#include <initializer_list>
#include <string_view>
#include <unordered_map>

namespace engine {

namespace {

// A failure at a JSON path; caught once at the top and turned into the message.
struct LoadError {
    // Slash-separated place in the document, such as "/objects/3/tag"; empty means the document as
    // a whole.
    std::string path;
    std::string reason;
};

// Names and texts quoted from a file may hold line breaks; the error stays one line with them written as
// escapes.
std::string oneLine(const std::string& message) {
    std::string out;
    out.reserve(message.size());
    // Unsigned, because the bytes of a non-ASCII character could be negative as plain char and
    // would then pass for control characters below 0x20.
    for (unsigned char c : message) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if ((c < 0x20 && c != '\t') || c == 0x7f) out += fmt::format("\\x{:02x}", c);
        else out += static_cast<char>(c);
    }
    return out;
}

// Whether a key is one of a short list of names (cheaper than a set for a handful).
bool isOneOf(std::string_view key, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (key == n) return true;
    return false;
}

std::string describe(const Json& j) {
    std::string s = j.dump();
    // The result is at most 40 bytes: a dump of 50 is cut to its first 37 plus three dots, one of
    // exactly 40 is kept whole.
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Fills one scene from one document. It is also the LoadContext handed to field writers, which
// look up objects, components, types and assets through it; those lookups rely on the first pass
// having made everything.
class Builder : public LoadContext {
public:
    Builder(Engine& engine, Scene& scene) : engine_(engine), scene_(scene) {}

    // Stops at the first fault by throwing, which can leave the scene partly filled; the caller
    // then drops it. A missing section counts as an empty one.
    void build(const JsonNode& doc) {
        if (!doc.isObject()) throw LoadError{"", "a scene file holds one JSON object"};
        for (const JsonMember& m : doc.members())
            if (!isOneOf(m.key, {"objects", "templates", "sky", "comment"})) throw LoadError{"/" + std::string(m.key), "unknown key"};
        if (const JsonNode* sky = doc.find("sky")) {
            if (!sky->isString()) throw LoadError{"/sky", "expected the name of a sky"};
            const std::string name(sky->text());
            scene_.sky = engine_.assets().find<SkyMaterial>(name);
            if (!scene_.sky) throw LoadError{"/sky", "unknown sky '" + name + "'"};
        }
        // Pass 1: every object and its components, so that references can point anywhere.
        for (const char* section : {"objects", "templates"}) {
            const JsonNode* list = doc.find(section);
            if (!list) continue;
            if (!list->isArray()) throw LoadError{std::string("/") + section, "expected a list of objects"};
            entries_.reserve(entries_.size() + list->size());
            byId_.reserve(byId_.size() + list->size());
            for (size_t i = 0; i < list->size(); ++i) createObject((*list)[i], section, i);
        }
        // Pass 2: the hierarchy.
        for (auto& e : entries_) linkParent(e);
        // Pass 3: field values.
        for (auto& e : entries_) setFields(e);
    }

    // Throws FieldError without a path, as it cannot know which field asked. setFields catches it
    // around the writer and adds the path.
    GameObject* object(const std::string& id) override {
        auto it = byId_.find(id);
        if (it == byId_.end()) throw FieldError("no object with id '" + id + "'");
        return it->second;
    }
    // Tells three misses apart: no such object, no such type, and an object that lacks the type.
    Component* component(const std::string& id, const std::string& type) override {
        GameObject* go = object(id);
        const TypeInfo* info = engine_.registry().find(type);
        if (!info) throw FieldError("unknown component type '" + type + "'");
        Component* c = go->findComponent(*info);
        if (!c) throw FieldError("object '" + id + "' has no " + type);
        return c;
    }
    const AssetRegistry& assets() override { return engine_.assets(); }
    const TypeInfo* findType(const std::string& name) override { return engine_.registry().find(name); }

private:
    // Paths into the file are only spelt out for an error.
    struct PendingComponent {
        Component* component;
        const JsonNode* data;
        size_t index;
    };
    // What the later passes need to know of one object. It owns neither side: the object belongs
    // to the scene and the JSON node to the document.
    struct Entry {
        GameObject* object;
        const JsonNode* data;
        const char* section;  // "objects" or "templates"
        size_t index;
        std::vector<PendingComponent> components;

        // The section is one of the two names listed in build, so the first letter is enough to
        // tell them apart.
        bool isTemplate() const { return section[0] == 't'; }
        std::string path() const { return std::string("/") + section + "/" + std::to_string(index); }
        // The third component of the first placed object gives "/objects/0/components/2".
        std::string path(const PendingComponent& c) const { return path() + "/components/" + std::to_string(c.index); }
    };

    [[noreturn]] static void fail(const std::string& path, const std::string& reason) { throw LoadError{path, reason}; }

    // [x, y, z] at the path `base() + key`.
    template <typename Base>
    static glm::vec3 vec3At(const JsonNode& j, const Base& base, const char* key) {
        // The base is called only on failure, so a good vector costs no path building. A text as
        // the second number of a position is reported at ".../transform/position/1".
        if (!j.isArray() || j.size() != 3) fail(base() + key, "expected [x, y, z]");
        glm::vec3 v;
        for (int i = 0; i < 3; ++i) {
            if (!j[i].isNumber()) fail(base() + key + "/" + std::to_string(i), "expected a number");
            try {
                v[i] = jsonNumber<float>(j[i].toJson());
            } catch (const FieldError& e) {
                fail(base() + key + "/" + std::to_string(i), e.what());
            }
        }
        return v;
    }

    // Makes one object with its components, gives it to the scene and records an Entry. Parents
    // and field values are left to later passes, since they may name objects that do not exist
    // yet.
    void createObject(const JsonNode& o, const char* section, size_t index) {
        Entry entry{nullptr, &o, section, index, {}};
        const bool isTemplate = entry.isTemplate();
        if (!o.isObject()) fail(entry.path(), "expected an object");
        // One pass over the keys: each known one is picked up, any other refused.
        const JsonNode *id = nullptr, *name = nullptr, *tag = nullptr, *active = nullptr, *layer = nullptr,
                       *transform = nullptr, *components = nullptr;
        for (const JsonMember& m : o.members()) {
            const std::string_view k = m.key;
            if (k == "id") id = &m.value;
            else if (k == "name") name = &m.value;
            else if (k == "tag") tag = &m.value;
            else if (k == "active") active = &m.value;
            else if (k == "layer") layer = &m.value;
            else if (k == "transform") transform = &m.value;
            else if (k == "components") components = &m.value;
            else if (k != "parent" && k != "comment") fail(entry.path() + "/" + std::string(k), "unknown key");
        }
        if (!id || !id->isString() || id->text().empty()) fail(entry.path() + "/id", "every object needs a text id");
        const std::string_view idText = id->text();
        // Claims the id with a null pointer, so a duplicate is refused before an object is built;
        // the slot is filled a few lines down. Both sections share the table, so a template and a
        // placed object cannot have the same id.
        auto [slot, fresh] = byId_.try_emplace(idText, nullptr);
        if (!fresh) fail(entry.path() + "/id", "duplicate id '" + std::string(idText) + "'");
        if (name && !name->isString()) fail(entry.path() + "/name", "expected a text");
        // An object without a name is called by its id.
        auto owned = std::make_unique<GameObject>(engine_, std::string(name ? name->text() : idText));
        GameObject* go = owned.get();
        slot->second = go;
        entry.object = go;
        // Ownership passes to the scene here. The pointer in go stays good, because only the
        // unique_ptr moves, not the object.
        if (isTemplate) scene_.addTemplate(std::string(idText), std::move(owned));
        else scene_.add(std::move(owned));
        if (tag) {
            if (!tag->isString()) fail(entry.path() + "/tag", "expected a text");
            go->tag = tag->text();
        }
        if (layer) {
            if (!layer->isWholeNumber()) fail(entry.path() + "/layer", "expected a whole number");
            try {
                go->layer = jsonNumber<int>(layer->toJson());
            } catch (const FieldError& e) {
                // The number reader's error has no path, so it is thrown again as a LoadError that
                // has one.
                fail(entry.path() + "/layer", e.what());
            }
        }
        if (active) {
            if (!active->isBoolean()) fail(entry.path() + "/active", "expected true or false");
            go->initActive(active->boolean());
        }
        if (transform) {
            const JsonNode& t = *transform;
            auto tp = [&] { return entry.path() + "/transform"; };
            if (!t.isObject()) fail(tp(), "expected an object");
            for (const JsonMember& m : t.members()) {
                const std::string_view k = m.key;
                // Keys that are left out keep the transform's initial values. Rotation is written
                // as three Euler angles and stored as a quaternion.
                if (k == "position") go->transform().localPosition = vec3At(m.value, tp, "/position");
                else if (k == "rotation") go->transform().localRotation = fromEuler(vec3At(m.value, tp, "/rotation"));
                else if (k == "scale") go->transform().localScale = vec3At(m.value, tp, "/scale");
                else fail(tp() + "/" + std::string(k), "unknown key");
            }
        }
        if (components) {
            const JsonNode& list = *components;
            if (!list.isArray()) fail(entry.path() + "/components", "expected a list");
            entry.components.reserve(list.size());
            for (size_t i = 0; i < list.size(); ++i) {
                // Serves only to spell out error paths while the component does not exist yet; the
                // entry kept for the later passes is pushed at the end of the loop.
                const PendingComponent pending{nullptr, &list[i], i};
                const JsonNode& c = list[i];
                if (!c.isObject()) fail(entry.path(pending), "expected an object");
                const JsonNode* type = c.find("type");
                if (!type || !type->isString()) fail(entry.path(pending) + "/type", "every component needs a type");
                const std::string typeName(type->text());
                const TypeInfo* info = engine_.registry().find(typeName);
                if (!info) fail(entry.path(pending) + "/type", "unknown component type '" + typeName + "'");
                // A type can be registered without a create function; such a type is known by name
                // but cannot be listed in a scene.
                if (!info->create) fail(entry.path(pending) + "/type", "'" + typeName + "' cannot be placed in a scene");
                Component* comp = go->addComponent(info->create());
                if (const JsonNode* enabled = c.find("enabled")) {
                    if (!enabled->isBoolean()) fail(entry.path(pending) + "/enabled", "expected true or false");
                    auto* b = dynamic_cast<Behaviour*>(comp);
                    // Engine components with an "enabled" field of their own (colliders, cameras) take it as a field.
                    if (!b && !info->findField("enabled")) fail(entry.path(pending) + "/enabled", "only behaviours can be disabled");
                    // For a behaviour the flag is used up here and setFields skips the key. For
                    // other components only its kind is checked here, and the value is written as
                    // an ordinary field in the last pass.
                    if (b) b->initEnabled(enabled->boolean());
                }
                entry.components.push_back({comp, &c, i});
            }
        }
        entries_.push_back(std::move(entry));
    }

    // Runs after all objects exist, so a parent may stand later in the file than its child. No
    // parent, or null, leaves the object at the top level.
    void linkParent(Entry& e) {
        const JsonNode* found = e.data->find("parent");
        if (!found || found->isNull()) return;
        const JsonNode& p = *found;
        auto path = [&] { return e.path() + "/parent"; };
        // "@id" or a plain id.
        if (!p.isString()) fail(path(), "expected the id of the parent");
        const std::string_view text = p.text();
        // "@crate" and "crate" both name the id "crate". A single "@" is too short to be stripped
        // and stands for itself, and an id that itself begins with the sign needs it twice: "@@a"
        // finds "@a".
        const std::string_view id = text.size() >= 2 && text[0] == '@' ? text.substr(1) : text;
        auto it = byId_.find(id);
        if (it == byId_.end()) fail(path(), "no object with id '" + std::string(id) + "'");
        GameObject* parent = it->second;
        // Templates are kept apart from placed objects, so a link between the two kinds would tie
        // a scene object to one that is not in the scene.
        if (parent->isTemplate() != e.isTemplate())
            fail(path(), e.isTemplate() ? "a template's parent must be a template" : "a placed object's parent must be placed");
        // Links are made one at a time, so a loop shows up at the link that would close it. If a
        // already has parent b, giving b the parent a is refused, because a is a child of b.
        if (parent == e.object || parent->transform().isChildOf(e.object->transform())) fail(path(), "the parent chain loops");
        // Keep the local placement written in the file.
        Transform& t = e.object->transform();
        glm::vec3 p0 = t.localPosition;
        glm::quat r0 = t.localRotation;
        glm::vec3 s0 = t.localScale;
        t.setParent(&parent->transform(), false);
        t.localPosition = p0, t.localRotation = r0, t.localScale = s0;
    }

    // "object 'Crate', Rigidbody.mass: ", ahead of a value the field cannot hold.
    static std::string objectField(const Entry& e, const TypeInfo& type, const std::string& field) {
        return "object '" + e.object->name + "', " + type.name + "." + field + ": ";
    }

    // Writes the values of each component in file order, then validates it. Validation waits until
    // the whole component is filled, so a check sees the final values and not a mix with defaults.
    // Fields the file does not mention keep what the component was created with.
    void setFields(Entry& e) {
        for (auto& pc : e.components) {
            const TypeInfo* info = pc.component->typeInfo();
            for (const JsonMember& m : pc.data->members()) {
                if (m.key == "type" || m.key == "comment") continue;
                const std::string key(m.key);
                // Already applied by createObject through initEnabled.
                if (key == "enabled" && dynamic_cast<Behaviour*>(pc.component)) continue;
                auto path = [&] { return e.path(pc) + "/" + key; };
                const FieldInfo* f = info->findField(key);
                if (!f) fail(path(), "unknown field '" + key + "' of " + info->name);
                // A field without a writer is known to the type but cannot be set from a file, so
                // it gets a message other than the one for an unknown name.
                if (!f->write) fail(path(), "'" + key + "' of " + info->name + " is run-time state, not set by scenes");
                // The field's writer reads the library's value; one of each kind is kept and refilled, as most
                // fields hold a text or a short list of numbers.
                Json& value = m.value.isString() ? scratchText_ : m.value.isArray() ? scratchList_ : scratchOther_;
                // Replaces what the last field left in the scratch value, so the writer must not
                // keep a reference to it beyond the call.
                m.value.assignTo(value);
                try {
                    f->write(pc.component, value, *this);
                } catch (const FieldError& err) {
                    std::string got = " (got " + describe(value) + ")";
                    // An out-of-range value also gets the object's name and the type and field in
                    // the message; for other errors the path and the value are given.
                    if (err.outOfRange) fail(path(), objectField(e, *info, key) + err.what() + got);
                    fail(path(), err.what() + got);
                }
            }
            // Goes from the component's own type up through its bases, because each level can
            // bring a check of its own. The first problem found ends the load.
            for (const TypeInfo* t = info; t; t = t->base) {
                if (!t->validate) continue;
                if (auto problem = t->validate(*pc.component)) {
                    const FieldInfo* f = info->findField(problem->field);
                    // A check may name something that is not a field of this type; the current
                    // value is then left out of the message.
                    std::string got = f ? " (got " + describe(f->read(pc.component)) + ")" : std::string();
                    fail(e.path(pc) + "/" + problem->field, objectField(e, *info, problem->field) + problem->reason + got);
                }
            }
        }
    }

    Engine& engine_;
    Scene& scene_;
    // Ids point into the document, which outlives the build.
    std::unordered_map<std::string_view, GameObject*> byId_;
    // In file order, placed objects before templates; the second and third pass walk this list.
    std::vector<Entry> entries_;
    Json scratchText_ = "", scratchList_ = Json::array(), scratchOther_;
};

} // namespace

// On failure returns null with error set, and the partly built scene is freed along with its
// unique_ptr. On success error is left untouched.
std::unique_ptr<Scene> loadSceneDocument(Engine& engine, const JsonDocument& document, const std::string& fileLabel,
                                         std::string& error) {
    auto scene = std::make_unique<Scene>();
    try {
        Builder(engine, *scene).build(document.root());
    } catch (const LoadError& e) {
        // Reads like "level.json: /objects/0/id: every object needs a text id", with "/" in place
        // of an empty path.
        error = oneLine(fileLabel + ": " + (e.path.empty() ? "/" : e.path) + ": " + e.reason);
        return nullptr;
    } catch (const std::exception& e) {
        // LoadError is not a std::exception, hence the two handlers. Whatever arrives here has no
        // path, so only the file label and its own text are given.
        error = oneLine(fileLabel + ": " + e.what());
        return nullptr;
    }
    return scene;
}

std::unique_ptr<Scene> loadSceneJson(Engine& engine, const Json& document, const std::string& fileLabel,
                                     std::string& error) {
    // The converted document is a temporary that lives until the call returns, which covers the
    // Builder's views and node pointers into it.
    return loadSceneDocument(engine, JsonDocument::fromJson(document), fileLabel, error);
}

// Returns an empty optional on a syntax error, with a message laid out like that of a build error:
// label, path, reason.
std::optional<JsonDocument> parseSceneText(std::string text, const std::string& fileLabel, std::string& error) {
    JsonReadError bad;
    auto doc = parseJsonDocument(text, bad);
    if (!doc) error = oneLine(fileLabel + ": " + (bad.path.empty() ? "/" : bad.path) + ": " + bad.message());
    return doc;
}

// Needs no engine, so reading and parsing can be done apart from building the scene.
std::optional<JsonDocument> readSceneFile(const std::filesystem::path& file, std::string& error) {
    FileReadError err;
    std::optional<std::string> text = readWholeFile(file, err);
    if (!text) {
        error = file.string() + ": cannot open the scene file: " + err.reason;
        return std::nullopt;
    }
    return parseSceneText(std::move(*text), file.string(), error);
}

std::unique_ptr<Scene> loadSceneFile(Engine& engine, const std::filesystem::path& file, std::string& error) {
    // Held in a local for the whole build, because the Builder points into it. If reading or
    // parsing failed, error is already filled in and null is returned.
    const std::optional<JsonDocument> doc = readSceneFile(file, error);
    return doc ? loadSceneDocument(engine, *doc, file.string(), error) : nullptr;
}

} // namespace engine
