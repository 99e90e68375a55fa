/*
 * Turns the JSON of a scene into a Scene, or into a one-line error text and a null result.
 * loadSceneFile reads and parses the file through readSceneFile and hands the document to
 * loadSceneJson, which runs one Builder over it. The Builder goes over the document in three
 * passes that share byId_ and entries_: it creates objects with their components, then links
 * parents, then writes field values. Entries point into the document instead of copying it, so the
 * document has to outlive the build. A failed check throws LoadError, which ends the load at the
 * first problem and drops the half-filled scene.
 */
#include "SceneLoader.h"

#include "Engine.h"
#include "JsonRead.h"
#include "MathConventions.h"
#include "TypeRegistry.h"

#include <cstring>
#include <initializer_list>
#include <string_view>
#include <unordered_map>

namespace engine {

namespace {

// A failure at a JSON path; caught once at the top and turned into the message.
struct LoadError {
    // Slash-separated keys and list positions, such as "/objects/2/id"; empty means the whole
    // document and is printed as "/".
    std::string path;
    std::string reason;
};

// Names and texts quoted from a file may hold line breaks; the error stays one line with them written as
// escapes.
std::string oneLine(const std::string& message) {
    std::string out;
    out.reserve(message.size());
    // Read as unsigned so that bytes from 0x80 up, the parts of multi-byte characters, don't count
    // as control characters and pass through unchanged.
    for (unsigned char c : message) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if ((c < 0x20 && c != '\t') || c == 0x7f) out += fmt::format("\\x{:02x}", c);
        else out += static_cast<char>(c);
    }
    return out;
}

// Whether a key is one of a short list of names (cheaper than a set for a handful).
bool isOneOf(const std::string& key, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (key == n) return true;
    return false;
}

// The value as JSON text for an error message. Up to 40 characters are shown whole; at 41 or more
// the first 37 are kept and "..." brings it back to 40.
std::string describe(const Json& j) {
    std::string s = j.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Fills the scene from one document. It is also the LoadContext handed to the field writers, which
// is how a value naming another object, a component or an asset gets resolved while fields are
// written.
class Builder : public LoadContext {
public:
    Builder(Engine& engine, Scene& scene) : engine_(engine), scene_(scene) {}

    void build(const Json& doc) {
        if (!doc.is_object()) throw LoadError{"", "a scene file holds one JSON object"};
        // Unknown keys are refused before anything is built, so a misspelt section is reported
        // instead of being silently skipped; "comment" is accepted and ignored.
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (!isOneOf(it.key(), {"objects", "templates", "sky", "comment"})) throw LoadError{"/" + it.key(), "unknown key"};
        if (auto sky = doc.find("sky"); sky != doc.end()) {
            const Json& s = *sky;
            if (!s.is_string()) throw LoadError{"/sky", "expected the name of a sky"};
            scene_.sky = engine_.assets().find<SkyMaterial>(s.get<std::string>());
            if (!scene_.sky) throw LoadError{"/sky", "unknown sky '" + s.get<std::string>() + "'"};
        }
        // Pass 1: every object and its components, so that references can point anywhere.
        for (const char* section : {"objects", "templates"}) {
            // Either section may be missing. Placed objects are created before templates,
            // whichever comes first in the file.
            auto found = doc.find(section);
            if (found == doc.end()) continue;
            const Json& list = *found;
            if (!list.is_array()) throw LoadError{std::string("/") + section, "expected a list of objects"};
            entries_.reserve(entries_.size() + list.size());
            byId_.reserve(byId_.size() + list.size());
            for (size_t i = 0; i < list.size(); ++i) createObject(list[i], section, i);
        }
        // Pass 2: the hierarchy.
        for (auto& e : entries_) linkParent(e);
        // Pass 3: field values.
        for (auto& e : entries_) setFields(e);
    }

    // Finds placed objects and templates alike. The FieldError carries no path; setFields catches
    // it around the write and adds the path and the value.
    GameObject* object(const std::string& id) override {
        auto it = byId_.find(id);
        if (it == byId_.end()) throw FieldError("no object with id '" + id + "'");
        return it->second;
    }
    // The id is resolved first, so when both id and type are wrong the message is about the id.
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
        // Points at this component's JSON object inside the document.
        const Json* data;
        size_t index;
    };
    struct Entry {
        GameObject* object;
        const Json* data;
        const char* section;  // "objects" or "templates"
        size_t index;
        std::vector<PendingComponent> components;

        // Tells the sections apart by their first letter, 't' against 'o'; a further section would
        // have to keep that test true.
        bool isTemplate() const { return section[0] == 't'; }
        std::string path() const { return std::string("/") + section + "/" + std::to_string(index); }
        // For the first component of the third placed object this gives "/objects/2/components/0".
        std::string path(const PendingComponent& c) const { return path() + "/components/" + std::to_string(c.index); }
    };

    // Being noreturn, it lets the code after a failed check rely on the checked value, as with a
    // null pointer or a missing key.
    [[noreturn]] static void fail(const std::string& path, const std::string& reason) { throw LoadError{path, reason}; }

    // [x, y, z] at the path `base() + key`.
    template <typename Base>
    static glm::vec3 vec3At(const Json& j, const Base& base, const char* key) {
        // `base` is a callable, so the path text is put together only when a check fails.
        if (!j.is_array() || j.size() != 3) fail(base() + key, "expected [x, y, z]");
        glm::vec3 v;
        for (int i = 0; i < 3; ++i) {
            if (!j[i].is_number()) fail(base() + key + "/" + std::to_string(i), "expected a number");
            try {
                v[i] = jsonNumber<float>(j[i]);
            } catch (const FieldError& e) {
                // Adds the position in the list to the path: a bad y of a position ends in
                // "/transform/position/1".
                fail(base() + key + "/" + std::to_string(i), e.what());
            }
        }
        return v;
    }

    // Pass 1 for one object. The id is checked and registered before the object is made, and the
    // remaining keys are applied once the scene owns it. "parent" is let through here and read
    // later by linkParent.
    void createObject(const Json& o, const char* section, size_t index) {
        Entry entry{nullptr, &o, section, index, {}};
        const bool isTemplate = entry.isTemplate();
        if (!o.is_object()) fail(entry.path(), "expected an object");
        // One pass over the keys: each known one is picked up, any other refused.
        const Json *id = nullptr, *name = nullptr, *tag = nullptr, *active = nullptr, *layer = nullptr,
                   *transform = nullptr, *components = nullptr;
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& k = it.key();
            if (k == "id") id = &it.value();
            else if (k == "name") name = &it.value();
            else if (k == "tag") tag = &it.value();
            else if (k == "active") active = &it.value();
            else if (k == "layer") layer = &it.value();
            else if (k == "transform") transform = &it.value();
            else if (k == "components") components = &it.value();
            else if (k != "parent" && k != "comment") fail(entry.path() + "/" + k, "unknown key");
        }
        if (!id || !id->is_string() || id->get_ref<const std::string&>().empty())
            fail(entry.path() + "/id", "every object needs a text id");
        const std::string& idText = id->get_ref<const std::string&>();
        // Both sections share this map, so a template can't reuse the id of a placed object. The
        // slot holds null until the object exists a few lines below.
        auto [slot, fresh] = byId_.try_emplace(idText, nullptr);
        if (!fresh) fail(entry.path() + "/id", "duplicate id '" + idText + "'");
        if (name && !name->is_string()) fail(entry.path() + "/name", "expected a text");
        // An object without a name is called by its id.
        auto owned = std::make_unique<GameObject>(engine_, name ? name->get<std::string>() : idText);
        GameObject* go = owned.get();
        slot->second = go;
        entry.object = go;
        // Ownership moves to the scene here; `go` stays valid because moving the unique_ptr does
        // not move the object.
        if (isTemplate) scene_.addTemplate(idText, std::move(owned));
        else scene_.add(std::move(owned));
        if (tag) {
            if (!tag->is_string()) fail(entry.path() + "/tag", "expected a text");
            go->tag = tag->get<std::string>();
        }
        if (layer) {
            // 3 is accepted, while 3.0 is refused because the parser stores it as a floating-point
            // number.
            if (!layer->is_number_integer()) fail(entry.path() + "/layer", "expected a whole number");
            try {
                go->layer = jsonNumber<int>(*layer);
            } catch (const FieldError& e) {
                fail(entry.path() + "/layer", e.what());
            }
        }
        if (active) {
            if (!active->is_boolean()) fail(entry.path() + "/active", "expected true or false");
            go->initActive(active->get<bool>());
        }
        if (transform) {
            const Json& t = *transform;
            auto tp = [&] { return entry.path() + "/transform"; };
            if (!t.is_object()) fail(tp(), "expected an object");
            for (auto it = t.begin(); it != t.end(); ++it) {
                const std::string& k = it.key();
                // Keys left out keep the values the new object came with. Rotation is written as
                // three Euler angles and stored as a quaternion.
                if (k == "position") go->transform().localPosition = vec3At(it.value(), tp, "/position");
                else if (k == "rotation") go->transform().localRotation = fromEuler(vec3At(it.value(), tp, "/rotation"));
                else if (k == "scale") go->transform().localScale = vec3At(it.value(), tp, "/scale");
                else fail(tp() + "/" + k, "unknown key");
            }
        }
        if (components) {
            const Json& list = *components;
            if (!list.is_array()) fail(entry.path() + "/components", "expected a list");
            entry.components.reserve(list.size());
            for (size_t i = 0; i < list.size(); ++i) {
                // Serves only to spell error paths, hence the null component; the entry that is
                // kept is pushed at the end of the loop with the real one.
                const PendingComponent pending{nullptr, &list[i], i};
                const Json& c = list[i];
                if (!c.is_object()) fail(entry.path(pending), "expected an object");
                auto type = c.find("type");
                if (type == c.end() || !type->is_string()) fail(entry.path(pending) + "/type", "every component needs a type");
                const std::string& typeName = type->get_ref<const std::string&>();
                const TypeInfo* info = engine_.registry().find(typeName);
                if (!info) fail(entry.path(pending) + "/type", "unknown component type '" + typeName + "'");
                // A type can be registered without a create function; it is then known by name but
                // refused here.
                if (!info->create) fail(entry.path(pending) + "/type", "'" + typeName + "' cannot be placed in a scene");
                Component* comp = go->addComponent(info->create());
                if (auto enabled = c.find("enabled"); enabled != c.end()) {
                    if (!enabled->is_boolean()) fail(entry.path(pending) + "/enabled", "expected true or false");
                    auto* b = dynamic_cast<Behaviour*>(comp);
                    // Engine components with an "enabled" field of their own (colliders, cameras) take it as a field.
                    if (!b && !info->findField("enabled")) fail(entry.path(pending) + "/enabled", "only behaviours can be disabled");
                    // A behaviour gets its enabled state now, and setFields skips the key later.
                    // For other components the value waits for the field pass.
                    if (b) b->initEnabled(enabled->get<bool>());
                }
                entry.components.push_back({comp, &c, i});
            }
        }
        entries_.push_back(std::move(entry));
    }

    // Pass 2 for one object. A missing or null parent leaves it at the root.
    void linkParent(Entry& e) {
        auto found = e.data->find("parent");
        if (found == e.data->end() || found->is_null()) return;
        const Json& p = *found;
        auto path = [&] { return e.path() + "/parent"; };
        // "@id" or a plain id.
        if (!p.is_string()) fail(path(), "expected the id of the parent");
        const std::string& text = p.get_ref<const std::string&>();
        // "@Crate" and "Crate" both name Crate. A lone "@" is looked up as it stands, and an id
        // that itself begins with '@' has to be written with a second one.
        const std::string id = text.size() >= 2 && text[0] == '@' ? text.substr(1) : text;
        auto it = byId_.find(id);
        if (it == byId_.end()) fail(path(), "no object with id '" + id + "'");
        GameObject* parent = it->second;
        // Mixing the two would tie a placed object to one that is not in the scene until
        // instantiated, or the reverse.
        if (parent->isTemplate() != e.isTemplate())
            fail(path(), e.isTemplate() ? "a template's parent must be a template" : "a placed object's parent must be placed");
        // Links are made one at a time, so a loop shows at the link that would close it: with A
        // under B and B under A, A is linked first, then B fails because its parent A is already
        // below it.
        if (parent == e.object || parent->transform().isChildOf(e.object->transform())) fail(path(), "the parent chain loops");
        // Keep the local placement written in the file.
        Transform& t = e.object->transform();
        // Saved before setParent and written back after it, so the file's numbers end up relative
        // to the new parent.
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

    // Pass 3 for one object. Each component gets all its fields and is then validated before the
    // next one is filled, so a validate function can rely on its own component's values but not on
    // those of components further on.
    void setFields(Entry& e) {
        for (auto& pc : e.components) {
            const TypeInfo* info = pc.component->typeInfo();
            for (auto it = pc.data->begin(); it != pc.data->end(); ++it) {
                const std::string& key = it.key();
                if (key == "type" || key == "comment") continue;
                // Already applied by createObject. A component that is not a Behaviour goes on and
                // has "enabled" written like any other field.
                if (key == "enabled" && dynamic_cast<Behaviour*>(pc.component)) continue;
                auto path = [&] { return e.path(pc) + "/" + key; };
                const FieldInfo* f = info->findField(key);
                if (!f) fail(path(), "unknown field '" + key + "' of " + info->name);
                if (!f->write) fail(path(), "'" + key + "' of " + info->name + " is run-time state, not set by scenes");
                try {
                    // The writer receives this Builder to look up ids, which works for objects
                    // anywhere in the file because all of them exist by now.
                    f->write(pc.component, it.value(), *this);
                } catch (const FieldError& err) {
                    std::string got = " (got " + describe(it.value()) + ")";
                    // Range errors also name the object and the field in words; other errors rely
                    // on the path alone.
                    if (err.outOfRange) fail(path(), objectField(e, *info, key) + err.what() + got);
                    fail(path(), err.what() + got);
                }
            }
            // Walks from the component's own type up through its bases, so rules declared on a
            // base hold for derived types too.
            for (const TypeInfo* t = info; t; t = t->base) {
                if (!t->validate) continue;
                if (auto problem = t->validate(*pc.component)) {
                    // The value is read back from the component, not the JSON, because the
                    // offending field may be a default the file never mentions. If the type has no
                    // field of that name, the "got" part is left out.
                    const FieldInfo* f = info->findField(problem->field);
                    std::string got = f ? " (got " + describe(f->read(pc.component)) + ")" : std::string();
                    fail(e.path(pc) + "/" + problem->field, objectField(e, *info, problem->field) + problem->reason + got);
                }
            }
        }
    }

    Engine& engine_;
    Scene& scene_;
    // Ids of both sections, complete after pass 1. The pointers don't own; the scene does.
    std::unordered_map<std::string, GameObject*> byId_;
    // In creation order; the later passes follow the same order.
    std::vector<Entry> entries_;
};

} // namespace

// Returns null with `error` set on failure, and leaves `error` untouched on success.
std::unique_ptr<Scene> loadSceneJson(Engine& engine, const Json& document, const std::string& fileLabel,
                                     std::string& error) {
    auto scene = std::make_unique<Scene>();
    try {
        Builder(engine, *scene).build(document);
    } catch (const LoadError& e) {
        // Gives, for example, "level.json: /objects/2/id: duplicate id 'door'".
        error = oneLine(fileLabel + ": " + (e.path.empty() ? "/" : e.path) + ": " + e.reason);
        // LoadError does not derive from std::exception, so it needs its own handler; the one
        // below takes other exceptions, which have no path to show.
        return nullptr;
    } catch (const std::exception& e) {
        error = oneLine(fileLabel + ": " + e.what());
        return nullptr;
    }
    return scene;
}

// Returns nothing with `error` set when the file can't be read or parsed. Only JSON syntax and
// nesting depth are checked here; the meaning of the keys is left to the Builder.
std::optional<Json> readSceneFile(const std::filesystem::path& file, std::string& error) {
    int err = 0;
    const std::optional<std::string> text = readWholeFile(file, err);
    if (!text) {
        // `err` holds the errno that readWholeFile saved before closing the file, so the close
        // can't replace the cause.
        error = file.string() + ": cannot open the scene file: " + std::strerror(err);
        return std::nullopt;
    }
    JsonReadError bad;
    auto doc = parseJson(*text, bad);
    if (!doc) error = oneLine(file.string() + ": " + (bad.path.empty() ? "/" : bad.path) + ": " + bad.message());
    return doc;
}

// `doc` is a local that lives until loadSceneJson returns, which covers the pointers the Builder
// keeps into it. `error` comes from whichever step failed.
std::unique_ptr<Scene> loadSceneFile(Engine& engine, const std::filesystem::path& file, std::string& error) {
    const std::optional<Json> doc = readSceneFile(file, error);
    return doc ? loadSceneJson(engine, *doc, file.string(), error) : nullptr;
}

} // namespace engine
