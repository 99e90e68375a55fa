/*
 * Draws the ImGui window that shows the active scene as a tree and lets the chosen object's values
 * be changed in place. Each frame draw stores the window's rectangle for covers to test, lets
 * drawTree update the selection, then hands the selected object to drawObject. Component fields
 * pass through JSON both ways: the reader's value picks the widget, and an edit goes to the
 * field's writer, with LiveContext turning names into live objects. A refused edit leaves its
 * message in lastError_, shown under the components.
 */
#include "Inspector.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>

namespace sdl {

namespace {

// Resolves the references a field value names ("@Name" / "@Name:Type") against the live scene by object name.
class LiveContext : public engine::LoadContext {
public:
    explicit LiveContext(engine::Engine& e) : engine_(e) {}
    // Throws instead of returning null, so component() can use the result unchecked. With
    // duplicate names the first match in the scene's order wins.
    engine::GameObject* object(const std::string& id) override {
        if (engine::Scene* scene = engine_.activeScene())
            for (auto& go : scene->objects())
                if (go->name == id && !go->isMarkedForRemoval()) return go.get();
        throw engine::FieldError("no object named '" + id + "' in the scene");
    }
    engine::Component* component(const std::string& id, const std::string& type) override {
        engine::GameObject* go = object(id);
        const engine::TypeInfo* t = engine_.registry().find(type);
        if (!t) throw engine::FieldError("unknown type '" + type + "'");
        if (engine::Component* c = go->findComponent(*t)) return c;
        throw engine::FieldError("'" + id + "' has no " + type);
    }
    const engine::AssetRegistry& assets() override { return engine_.assets(); }
    const engine::TypeInfo* findType(const std::string& name) override { return engine_.registry().find(name); }

private:
    engine::Engine& engine_;
};

// One to four numbers, the most that drawObject's float[4] holds. [1, 2, 3] gets three drag boxes;
// an empty, longer or mixed array falls through to the JSON text box.
bool isNumberList(const engine::Json& j) {
    if (!j.is_array() || j.empty() || j.size() > 4) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    return true;
}

} // namespace

void Inspector::drawTree(engine::GameObject& go) {
    // The row's labels are the same for every object, so the address keeps their ImGui ids apart,
    // even between objects of one name.
    ImGui::PushID(&go);
    bool active = go.activeSelf();
    if (ImGui::Checkbox("##active", &active)) go.setActive(active);
    ImGui::SameLine();
    const auto& children = go.transform().children();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &go) flags |= ImGuiTreeNodeFlags_Selected;
    // The checkbox has already been applied and nothing changes the state before the matching pop,
    // so both tests agree and the colour stack stays balanced.
    if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1.f));
    bool opened = ImGui::TreeNodeEx("##node", flags, "%s", go.name.c_str());
    if (!go.activeInHierarchy()) ImGui::PopStyleColor();
    // A click on the arrow only folds or unfolds the row; without the second test it would also
    // move the selection.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &go;
    if (opened) {
        for (engine::Transform* child : children) drawTree(child->gameObject());
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void Inspector::drawObject(engine::Engine& engine, engine::GameObject& go) {
    ImGui::Text("%s", go.name.c_str());
    ImGui::TextDisabled("tag %s, layer %d", go.tag.c_str(), go.layer);
    engine::Transform& t = go.transform();
    if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::DragFloat3("position", &t.localPosition.x, 0.05f);
        // The angles are worked out afresh each frame and written back only on a drag, so merely
        // showing a rotation never alters it. Position and scale are edited directly in the
        // transform.
        glm::vec3 euler = t.localEulerAngles();
        if (ImGui::DragFloat3("rotation", &euler.x, 0.5f)) t.setLocalEulerAngles(euler);
        ImGui::DragFloat3("scale", &t.localScale.x, 0.01f);
    }
    LiveContext context(engine);
    for (auto& c : go.components()) {
        const engine::TypeInfo* type = c->typeInfo();
        ImGui::PushID(c.get());
        // The header is drawn before type is tested: an unregistered component still appears, but
        // its body, which dereferences type, is skipped.
        if (ImGui::CollapsingHeader(type ? type->name.c_str() : "(unregistered)", ImGuiTreeNodeFlags_DefaultOpen) && type) {
            if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) {
                bool on = b->enabled();
                if (ImGui::Checkbox("enabled", &on)) b->setEnabled(on);
            }
            for (const engine::FieldInfo* f : type->allFields()) {
                // Keeps a field that happens to be named "enabled" from sharing an id with the
                // checkbox above.
                ImGui::PushID(f);
                engine::Json value = f->read(c.get());
                const bool writable = static_cast<bool>(f->write);
                // Catching here lets the frame run on to its matching EndDisabled and PopID calls
                // when a writer or LiveContext throws. One message serves all fields, so a
                // successful edit of any of them clears it.
                auto apply = [&](const engine::Json& v) {
                    try {
                        f->write(c.get(), v, context);
                        lastError_.clear();
                    } catch (const std::exception& e) {
                        lastError_ = f->name + ": " + e.what();
                    }
                };
                // A disabled widget reports no edit, so apply is not reached for a field without a
                // writer.
                if (!writable) ImGui::BeginDisabled();
                if (value.is_boolean()) {
                    bool v = value.get<bool>();
                    if (ImGui::Checkbox(f->name.c_str(), &v)) apply(v);
                } else if (value.is_number_integer() || value.is_number_unsigned()) {
                    int v = value.get<int>();
                    if (ImGui::DragInt(f->name.c_str(), &v)) apply(v);
                } else if (value.is_number_float()) {
                    float v = value.get<float>();
                    if (ImGui::DragFloat(f->name.c_str(), &v, 0.01f)) apply(v);
                } else if (isNumberList(value)) {
                    float v[4] = {0, 0, 0, 0};
                    for (size_t i = 0; i < value.size(); ++i) v[i] = value[i].get<float>();
                    if (ImGui::DragScalarN(f->name.c_str(), ImGuiDataType_Float, v, static_cast<int>(value.size()), 0.01f)) {
                        // The writer takes the whole value, so every element is sent even if one
                        // moved: dragging the first of [1, 2] to 1.5 writes [1.5, 2.0].
                        engine::Json out = engine::Json::array();
                        for (size_t i = 0; i < value.size(); ++i) out.push_back(v[i]);
                        apply(out);
                    }
                } else {
                    // Texts, references, assets and lists: edited as scene-file JSON, applied with Enter.
                    // ImGui keeps its own copy while the field is being typed in, so the live value goes in
                    // each frame and the typed text comes back on Enter.
                    std::string shown = value.is_string() ? value.get<std::string>() : value.dump();
                    char buffer[512];
                    std::snprintf(buffer, sizeof buffer, "%s", shown.c_str());
                    if (ImGui::InputText(f->name.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) {
                        // A string is taken as typed, without quotes; anything else must be JSON.
                        // The final false makes bad text come back as a discarded value instead of
                        // an exception, which matters because this parse runs outside apply's try
                        // block.
                        engine::Json v = value.is_string() ? engine::Json(std::string(buffer))
                                                           : engine::Json::parse(buffer, nullptr, false);
                        if (v.is_discarded()) lastError_ = f->name + ": not valid JSON";
                        else apply(v);
                    }
                }
                if (!writable) ImGui::EndDisabled();
                ImGui::PopID();
            }
        }
        ImGui::PopID();
    }
    if (!lastError_.empty()) ImGui::TextColored(ImVec4(1.f, 0.45f, 0.4f, 1.f), "%s", lastError_.c_str());
}

// Left and top edges count, right and bottom do not: at (10, 10) with size 420 by 520, x runs from
// 10 to just under 430. Before the first draw the rectangle is empty and covers nothing.
bool Inspector::covers(float x, float y) const {
    return open && x >= rect_[0] && y >= rect_[1] && x < rect_[0] + rect_[2] && y < rect_[1] + rect_[3];
}

void Inspector::draw(engine::Engine& engine) {
    if (!open) return;
    ImGui::SetNextWindowSize(ImVec2(420, 520), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    const bool expanded = ImGui::Begin("Inspector (F2)", &open);
    // Kept for the device layer: a press on the window is the inspector's even before ImGui has seen the
    // pointer over it (the first press after the cursor was let go).
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    // Stored before the collapsed case returns, so covers follows a collapsed window too.
    rect_[0] = at.x, rect_[1] = at.y, rect_[2] = size.x, rect_[3] = size.y;
    // ImGui wants End after every Begin, even one that returned false.
    if (!expanded) {
        ImGui::End();
        return;
    }
    engine::Scene* scene = engine.activeScene();
    ImGui::Text("scene %s, frame %lld, time scale %.2f", scene ? scene->name.c_str() : "(none)", engine.time().frameCount,
                engine.time().timeScale);
    // The tree takes 45% of the height left, 180 of 400 pixels for example, and the object pane
    // gets the rest.
    if (scene && ImGui::BeginChild("objects", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.45f), true)) {
        for (auto& go : scene->objects())
            if (!go->transform().parent() && !go->isMarkedForRemoval()) drawTree(*go);
    }
    // EndChild is due whatever BeginChild returned, but only if it was called, hence the test of
    // scene alone.
    if (scene) ImGui::EndChild();
    // Read after the tree is drawn, so a click shows its object in the same frame.
    if (engine::GameObject* go = selected_.get()) {
        if (ImGui::BeginChild("object", ImVec2(0, 0), true)) drawObject(engine, *go);
        ImGui::EndChild();
    } else {
        ImGui::TextDisabled("Pick an object above.");
    }
    ImGui::End();
}

} // namespace sdl
