#include "SceneLoader.h"

#include "Engine.h"
#include "JsonRead.h"
#include "MathConventions.h"
#include "TypeRegistry.h"

#include <cstring>
#include <map>
#include <set>

namespace engine {

namespace {

// A failure at a JSON path; caught once at the top and turned into the message.
struct LoadError {
    std::string path;
    std::string reason;
};

// Names and texts quoted from a file may hold line breaks; the error stays one line with them written as
// escapes.
std::string oneLine(const std::string& message) {
    std::string out;
    out.reserve(message.size());
    for (unsigned char c : message) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if ((c < 0x20 && c != '\t') || c == 0x7f) out += fmt::format("\\x{:02x}", c);
        else out += static_cast<char>(c);
    }
    return out;
}

std::string describe(const Json& j) {
    std::string s = j.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

class Builder : public LoadContext {
public:
    Builder(Engine& engine, Scene& scene) : engine_(engine), scene_(scene) {}

    void build(const Json& doc) {
        if (!doc.is_object()) throw LoadError{"", "a scene file holds one JSON object"};
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            static const std::set<std::string> known{"objects", "templates", "sky", "comment"};
            if (!known.count(it.key())) throw LoadError{"/" + it.key(), "unknown key"};
        }
        if (doc.contains("sky")) {
            const Json& s = doc["sky"];
            if (!s.is_string()) throw LoadError{"/sky", "expected the name of a sky"};
            scene_.sky = engine_.assets().find<SkyMaterial>(s.get<std::string>());
            if (!scene_.sky) throw LoadError{"/sky", "unknown sky '" + s.get<std::string>() + "'"};
        }
        // Pass 1: every object and its components, so that references can point anywhere.
        for (const char* section : {"objects", "templates"}) {
            if (!doc.contains(section)) continue;
            const Json& list = doc[section];
            std::string base = std::string("/") + section;
            if (!list.is_array()) throw LoadError{base, "expected a list of objects"};
            for (size_t i = 0; i < list.size(); ++i) createObject(list[i], base + "/" + std::to_string(i), section[0] == 't');
        }
        // Pass 2: the hierarchy.
        for (auto& e : entries_) linkParent(e);
        // Pass 3: field values.
        for (auto& e : entries_) setFields(e);
    }

    GameObject* object(const std::string& id) override {
        auto it = byId_.find(id);
        if (it == byId_.end()) throw FieldError("no object with id '" + id + "'");
        return it->second;
    }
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
    struct PendingComponent {
        Component* component;
        const Json* data;
        std::string path;
    };
    struct Entry {
        GameObject* object;
        const Json* data;
        std::string path;
        bool isTemplate;
        std::vector<PendingComponent> components;
    };

    static void expect(bool ok, const std::string& path, const std::string& reason) {
        if (!ok) throw LoadError{path, reason};
    }

    static glm::vec3 vec3At(const Json& j, const std::string& path) {
        expect(j.is_array() && j.size() == 3, path, "expected [x, y, z]");
        glm::vec3 v;
        for (int i = 0; i < 3; ++i) {
            expect(j[i].is_number(), path + "/" + std::to_string(i), "expected a number");
            try {
                v[i] = jsonNumber<float>(j[i]);
            } catch (const FieldError& e) {
                throw LoadError{path + "/" + std::to_string(i), e.what()};
            }
        }
        return v;
    }

    void createObject(const Json& o, const std::string& path, bool isTemplate) {
        expect(o.is_object(), path, "expected an object");
        static const std::set<std::string> known{"id", "name", "tag", "active", "layer", "transform", "parent", "components", "comment"};
        for (auto it = o.begin(); it != o.end(); ++it) expect(known.count(it.key()) > 0, path + "/" + it.key(), "unknown key");
        expect(o.contains("id") && o["id"].is_string() && !o["id"].get<std::string>().empty(), path + "/id",
               "every object needs a text id");
        std::string id = o["id"].get<std::string>();
        expect(!byId_.count(id), path + "/id", "duplicate id '" + id + "'");
        std::string name = id;
        if (o.contains("name")) {
            expect(o["name"].is_string(), path + "/name", "expected a text");
            name = o["name"].get<std::string>();
        }
        auto owned = std::make_unique<GameObject>(engine_, name);
        GameObject* go = owned.get();
        if (isTemplate) scene_.addTemplate(id, std::move(owned));
        else scene_.add(std::move(owned));
        byId_[id] = go;
        if (o.contains("tag")) {
            expect(o["tag"].is_string(), path + "/tag", "expected a text");
            go->tag = o["tag"].get<std::string>();
        }
        if (o.contains("layer")) {
            expect(o["layer"].is_number_integer(), path + "/layer", "expected a whole number");
            try {
                go->layer = jsonNumber<int>(o["layer"]);
            } catch (const FieldError& e) {
                throw LoadError{path + "/layer", e.what()};
            }
        }
        if (o.contains("active")) {
            expect(o["active"].is_boolean(), path + "/active", "expected true or false");
            go->initActive(o["active"].get<bool>());
        }
        if (o.contains("transform")) {
            const Json& t = o["transform"];
            std::string tp = path + "/transform";
            expect(t.is_object(), tp, "expected an object");
            for (auto it = t.begin(); it != t.end(); ++it) {
                const std::string& k = it.key();
                if (k == "position") go->transform().localPosition = vec3At(it.value(), tp + "/position");
                else if (k == "rotation") go->transform().localRotation = fromEuler(vec3At(it.value(), tp + "/rotation"));
                else if (k == "scale") go->transform().localScale = vec3At(it.value(), tp + "/scale");
                else throw LoadError{tp + "/" + k, "unknown key"};
            }
        }
        Entry entry{go, &o, path, isTemplate, {}};
        if (o.contains("components")) {
            const Json& list = o["components"];
            expect(list.is_array(), path + "/components", "expected a list");
            for (size_t i = 0; i < list.size(); ++i) {
                std::string cp = path + "/components/" + std::to_string(i);
                const Json& c = list[i];
                expect(c.is_object(), cp, "expected an object");
                expect(c.contains("type") && c["type"].is_string(), cp + "/type", "every component needs a type");
                std::string type = c["type"].get<std::string>();
                const TypeInfo* info = engine_.registry().find(type);
                expect(info != nullptr, cp + "/type", "unknown component type '" + type + "'");
                expect(static_cast<bool>(info->create), cp + "/type", "'" + type + "' cannot be placed in a scene");
                Component* comp = go->addComponent(info->create());
                if (c.contains("enabled")) {
                    expect(c["enabled"].is_boolean(), cp + "/enabled", "expected true or false");
                    auto* b = dynamic_cast<Behaviour*>(comp);
                    // Engine components with an "enabled" field of their own (colliders, cameras) take it as a field.
                    expect(b != nullptr || info->findField("enabled"), cp + "/enabled", "only behaviours can be disabled");
                    if (b) b->initEnabled(c["enabled"].get<bool>());
                }
                entry.components.push_back({comp, &c, cp});
            }
        }
        entries_.push_back(std::move(entry));
    }

    void linkParent(Entry& e) {
        if (!e.data->contains("parent")) return;
        const Json& p = (*e.data)["parent"];
        std::string path = e.path + "/parent";
        if (p.is_null()) return;
        std::string id;
        try {
            id = refId(p);
        } catch (const FieldError&) {
            expect(p.is_string(), path, "expected the id of the parent");
            id = p.get<std::string>();
        }
        auto it = byId_.find(id);
        expect(it != byId_.end(), path, "no object with id '" + id + "'");
        GameObject* parent = it->second;
        expect(parent->isTemplate() == e.isTemplate, path,
               e.isTemplate ? "a template's parent must be a template" : "a placed object's parent must be placed");
        expect(parent != e.object && !parent->transform().isChildOf(e.object->transform()), path,
               "the parent chain loops");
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

    void setFields(Entry& e) {
        for (auto& pc : e.components) {
            const TypeInfo* info = pc.component->typeInfo();
            for (auto it = pc.data->begin(); it != pc.data->end(); ++it) {
                const std::string& key = it.key();
                if (key == "type" || key == "comment") continue;
                if (key == "enabled" && dynamic_cast<Behaviour*>(pc.component)) continue;
                std::string path = pc.path + "/" + key;
                const FieldInfo* f = info->findField(key);
                expect(f != nullptr, path, "unknown field '" + key + "' of " + info->name);
                expect(static_cast<bool>(f->write), path, "'" + key + "' of " + info->name + " is run-time state, not set by scenes");
                try {
                    f->write(pc.component, it.value(), *this);
                } catch (const FieldError& err) {
                    std::string got = " (got " + describe(it.value()) + ")";
                    if (err.outOfRange) throw LoadError{path, objectField(e, *info, key) + err.what() + got};
                    throw LoadError{path, err.what() + got};
                }
            }
            for (const TypeInfo* t = info; t; t = t->base) {
                if (!t->validate) continue;
                if (auto problem = t->validate(*pc.component)) {
                    const FieldInfo* f = info->findField(problem->field);
                    std::string got = f ? " (got " + describe(f->read(pc.component)) + ")" : std::string();
                    throw LoadError{pc.path + "/" + problem->field, objectField(e, *info, problem->field) + problem->reason + got};
                }
            }
        }
    }

    Engine& engine_;
    Scene& scene_;
    std::map<std::string, GameObject*> byId_;
    std::vector<Entry> entries_;
};

} // namespace

std::unique_ptr<Scene> loadSceneJson(Engine& engine, const Json& document, const std::string& fileLabel,
                                     std::string& error) {
    auto scene = std::make_unique<Scene>();
    try {
        Builder(engine, *scene).build(document);
    } catch (const LoadError& e) {
        error = oneLine(fileLabel + ": " + (e.path.empty() ? "/" : e.path) + ": " + e.reason);
        return nullptr;
    } catch (const std::exception& e) {
        error = oneLine(fileLabel + ": " + e.what());
        return nullptr;
    }
    return scene;
}

std::unique_ptr<Scene> loadSceneFile(Engine& engine, const std::filesystem::path& file, std::string& error) {
    int err = 0;
    const std::optional<std::string> text = readWholeFile(file, err);
    if (!text) {
        error = file.string() + ": cannot open the scene file: " + std::strerror(err);
        return nullptr;
    }
    JsonReadError bad;
    auto doc = parseJson(*text, bad);
    if (!doc) {
        error = oneLine(file.string() + ": " + (bad.path.empty() ? "/" : bad.path) + ": " + bad.message());
        return nullptr;
    }
    return loadSceneJson(engine, *doc, file.string(), error);
}

} // namespace engine
