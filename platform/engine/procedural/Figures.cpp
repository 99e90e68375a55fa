// The walker and the enemy: part meshes, the whole figures in their rest pose, and the poses of their states.

#include "Figure.h"
#include "MeshBuilder.h"
#include "Procedural.h"

#include "engine/base/MathConventions.h"
#include "engine/core/GameObject.h"
#include "engine/media/Animation.h"

#include <algorithm>
#include <cmath>

namespace procedural {

namespace {

using glm::vec3;

// One full turn in radians, used for the sine and cosine phases; the pose angles passed to euler()
// are on a different scale.
constexpr float kTwoPi = 6.28318530718f;

Figure makeWalkerFigure() {
    Figure f;
    f.name = "Walker";
    // The torso comes first, so parent 0 means the torso. Head and arms follow its turns, while
    // the legs hang from the root (-1) and stay put when it leans. Left is -x, and both sides
    // share one mesh.
    f.parts = {{"Torso", "WalkerTorso", {"Dress"}, -1, {0, 0.88f, 0}},
               {"Head", "WalkerHead", {"Skin", "Hair"}, 0, {0, 0.54f, 0}},
               {"ArmL", "WalkerArm", {"Skin"}, 0, {-0.19f, 0.5f, 0}},
               {"ArmR", "WalkerArm", {"Skin"}, 0, {0.19f, 0.5f, 0}},
               {"LegL", "WalkerLeg", {"Skin", "Leather"}, -1, {-0.09f, 0.88f, 0}},
               {"LegR", "WalkerLeg", {"Skin", "Leather"}, -1, {0.09f, 0.88f, 0}}};
    // This order fixes the sub-mesh order of the whole figure, which differs from the order of the
    // parts.
    f.materials = {"Skin", "Hair", "Dress", "Leather"};
    return f;
}

Figure makeEnemyFigure() {
    Figure f;
    f.name = "Enemy";
    f.parts = {{"Torso", "EnemyTorso", {"Uniform"}, -1, {0, 0.95f, 0}},
               {"Head", "EnemyHead", {"Skin", "Gunmetal"}, 0, {0, 0.56f, 0}},
               {"ArmL", "EnemyArm", {"Uniform", "Skin"}, 0, {-0.24f, 0.5f, 0}},
               {"ArmR", "EnemyArm", {"Uniform", "Skin"}, 0, {0.24f, 0.5f, 0}},
               {"LegL", "EnemyLeg", {"Uniform", "Leather"}, -1, {-0.1f, 0.95f, 0}},
               {"LegR", "EnemyLeg", {"Uniform", "Leather"}, -1, {0.1f, 0.95f, 0}}};
    f.materials = {"Skin", "Gunmetal", "Uniform", "Leather"};
    return f;
}

// ---- part meshes: each has its origin at its joint -------------------------------------------------------------

void addWalkerParts(engine::AssetRegistry& r) {
    MeshBuilder b("WalkerTorso");
    // The scale of 0.85 in z makes the round lathe shape shallower from front to back.
    b.setPlacement(vec3(0), glm::quat(1, 0, 0, 0), vec3(1, 1, 0.85f));
    b.lathe({{0, -0.38f}, {0.24f, -0.38f}, {0.2f, -0.2f}, {0.15f, 0.f}, {0.125f, 0.12f}, {0.15f, 0.28f},
             {0.16f, 0.38f}, {0.16f, 0.46f}, {0.12f, 0.52f}, {0, 0.53f}},
            14);
    r.add(b.build());

    b = MeshBuilder("WalkerHead");
    b.cylinder(0.04f, -0.03f, 0.08f, 10);
    b.setPlacement({0, 0.16f, 0}, glm::quat(1, 0, 0, 0), vec3(0.9f, 1.1f, 1.f));
    b.sphere(vec3(0), 0.105f, 8, 12);
    b.resetPlacement();
    b.box({0, 0.15f, 0.1f}, {0.02f, 0.035f, 0.03f});
    // Sub-mesh 0 is skin and sub-mesh 1 is hair, matching the part's {Skin, Hair} list.
    b.nextSubmesh();
    b.sphere({0, 0.19f, -0.03f}, 0.11f, 8, 12);
    b.setPlacement({0, 0.13f, -0.12f}, glm::angleAxis(2.6f, vec3(1, 0, 0)));
    b.cone(0.05f, 0.f, 0.22f, 8);
    b.resetPlacement();
    r.add(b.build());

    b = MeshBuilder("WalkerArm");
    b.lathe({{0, -0.64f}, {0.03f, -0.63f}, {0.04f, -0.58f}, {0.028f, -0.52f}, {0.032f, -0.32f}, {0.042f, -0.1f},
             {0.05f, 0.f}, {0, 0.04f}},
            10);
    r.add(b.build());

    b = MeshBuilder("WalkerLeg");
    b.lathe({{0, -0.84f}, {0.035f, -0.84f}, {0.04f, -0.78f}, {0.05f, -0.62f}, {0.045f, -0.45f}, {0.065f, -0.3f},
             {0.075f, -0.08f}, {0.06f, 0.f}, {0, 0.02f}},
            10);
    b.nextSubmesh();
    b.box({0, -0.85f, 0.04f}, {0.085f, 0.05f, 0.22f});
    r.add(b.build());
}

void addEnemyParts(engine::AssetRegistry& r) {
    MeshBuilder b("EnemyTorso");
    b.setPlacement(vec3(0), glm::quat(1, 0, 0, 0), vec3(1, 1, 0.65f));
    b.lathe({{0, -0.12f}, {0.17f, -0.12f}, {0.18f, 0.2f}, {0.22f, 0.44f}, {0.15f, 0.55f}, {0, 0.56f}}, 12);
    b.resetPlacement();
    b.box({0, 0.28f, -0.17f}, {0.3f, 0.36f, 0.14f});
    b.box({0, -0.05f, 0}, {0.36f, 0.06f, 0.26f});
    r.add(b.build());

    b = MeshBuilder("EnemyHead");
    b.cylinder(0.05f, -0.03f, 0.08f, 10);
    b.sphere({0, 0.16f, 0}, 0.11f, 8, 12);
    b.nextSubmesh();
    b.lathe({{0, 0.16f}, {0.135f, 0.16f}, {0.13f, 0.22f}, {0.1f, 0.28f}, {0.05f, 0.3f}, {0, 0.305f}}, 12);
    r.add(b.build());

    b = MeshBuilder("EnemyArm");
    b.lathe({{0, -0.58f}, {0.045f, -0.58f}, {0.05f, -0.3f}, {0.06f, 0.f}, {0, 0.04f}}, 10);
    // The sleeve comes first and the hand second here, as in the part's {Uniform, Skin}.
    b.nextSubmesh();
    b.sphere({0, -0.62f, 0}, 0.045f, 6, 8);
    r.add(b.build());

    b = MeshBuilder("EnemyLeg");
    b.lathe({{0, -0.86f}, {0.05f, -0.86f}, {0.055f, -0.6f}, {0.07f, -0.3f}, {0.08f, 0.f}, {0, 0.03f}}, 10);
    b.nextSubmesh();
    b.box({0, -0.9f, 0.04f}, {0.1f, 0.1f, 0.26f});
    r.add(b.build());
}

// The whole figure in its rest pose, one sub-mesh per material of figure.materials.
void addWholeFigure(engine::AssetRegistry& r, const Figure& figure) {
    // No state has an empty name, so this gives the rest pose.
    std::vector<PartPose> rest = poseFigure(figure, "", 0.f);
    MeshBuilder b(figure.name);
    for (size_t m = 0; m < figure.materials.size(); ++m) {
        // The builder starts with its first sub-mesh open, so only later materials open a new one.
        if (m > 0) b.nextSubmesh();
        for (size_t p = 0; p < figure.parts.size(); ++p) {
            const FigurePart& part = figure.parts[p];
            auto mesh = r.find<engine::Mesh>(part.mesh);
            if (!mesh) continue;
            for (size_t s = 0; s < part.materials.size(); ++s) {
                // Gathers equal materials across parts: the walker's Skin sub-mesh takes the head,
                // both arms and both legs, and Leather takes the two shoes.
                if (part.materials[s] != figure.materials[m]) continue;
                b.setPlacement(rest[p].position, rest[p].rotation);
                b.append(*mesh, s);
            }
        }
    }
    r.add(b.build());
}

// ---- poses ------------------------------------------------------------------------------------------------------------

// Local turns of each part plus a shift of the pelvis (moves the torso and legs together).
struct LocalPose {
    // One turn per part, in the order of figure.parts and relative to the parent part.
    std::vector<glm::quat> turns;
    vec3 pelvis{0};
};

glm::quat euler(float pitch, float yaw, float roll) { return engine::fromEuler({pitch, yaw, roll}); }

void setTurn(const Figure& f, LocalPose& pose, const char* part, glm::quat q) {
    // A figure without the named part simply ignores the turn.
    int i = f.partIndex(part);
    if (i >= 0) pose.turns[i] = q;
}

LocalPose localPose(const Figure& f, std::string_view state, float t) {
    LocalPose pose;
    // Parts that a state does not mention keep this identity turn, and an unknown state leaves
    // them all at rest.
    pose.turns.assign(f.parts.size(), glm::quat(1, 0, 0, 0));
    const bool walk = state == "step_left" || state == "step_right";
    if (walk || state == "Run") {
        const bool run = state == "Run";
        const float period = run ? 0.62f : 1.1f;
        // Half a turn of extra phase flips the sign of s, so step_left swings the opposite leg.
        // For step_right, a quarter period (0.275 s) gives s = 1, with LegL at -18 and LegR at 18.
        float phase = kTwoPi * t / period + (state == "step_left" ? kTwoPi / 2 : 0.f);
        float s = std::sin(phase);
        float legSwing = run ? 40.f : 18.f, armSwing = run ? 35.f : 15.f, armBias = run ? -25.f : 0.f;
        setTurn(f, pose, "LegL", euler(-legSwing * s, 0, 0));
        setTurn(f, pose, "LegR", euler(legSwing * s, 0, 0));
        // Each arm swings against the leg on its own side.
        setTurn(f, pose, "ArmL", euler(armBias + armSwing * s, 0, -6.f));
        setTurn(f, pose, "ArmR", euler(armBias - armSwing * s, 0, 6.f));
        setTurn(f, pose, "Torso", euler(run ? 10.f : 0.f, 4.f * s, 0));
        // The head is a child of the torso, so its opposite yaw cancels the torso's twist and
        // keeps a walker's face forward.
        setTurn(f, pose, "Head", euler(run ? -8.f : 0.f, -4.f * s, 0));
        // Doubling the phase gives two bobs per stride: highest as the legs pass each other (s =
        // 0), lowest at full swing.
        pose.pelvis.y = (run ? 0.03f : 0.015f) * std::cos(2.f * phase);
    } else if (state == "clapping") {
        const float period = 0.42f;
        float open = 0.5f - 0.5f * std::cos(kTwoPi * t / period);  // 0 = palms together
        // The yaw runs from 18 with the palms together to 8 when fully open, mirrored between the
        // arms.
        float yaw = 18.f - 10.f * open;
        setTurn(f, pose, "ArmL", euler(-80.f, yaw, 0));
        setTurn(f, pose, "ArmR", euler(-80.f, -yaw, 0));
        setTurn(f, pose, "Head", euler(-6.f, 0, 3.f * std::sin(kTwoPi * t / 1.3f)));
        pose.pelvis.y = 0.01f * open;
    } else if (state == "death" || state == "died") {
        // The one weight e scales all the turns and the drop, so the fall begins at the rest pose.
        // At e = 0.5 the torso turns by -12.5 and the pelvis sinks 0.05 m.
        float e = engine::smoothStep(0.f, 1.f, t / 1.f);
        setTurn(f, pose, "Torso", euler(-25.f * e, 0, 0));
        setTurn(f, pose, "Head", euler(-20.f * e, 0, 8.f * e));
        setTurn(f, pose, "ArmL", euler(-30.f * e, 0, -60.f * e));
        setTurn(f, pose, "ArmR", euler(-30.f * e, 0, 60.f * e));
        setTurn(f, pose, "LegL", euler(-15.f * e, 0, 0));
        setTurn(f, pose, "LegR", euler(10.f * e, 0, 0));
        pose.pelvis.y = -0.1f * e;
    } else if (state == "Idle") {
        // One breath takes 3 s; the legs are not turned, so the feet stay planted.
        float breath = std::sin(kTwoPi * t / 3.f);
        setTurn(f, pose, "Torso", euler(2.f * breath, 0, 0));
        setTurn(f, pose, "ArmL", euler(0, 0, -4.f - breath));
        setTurn(f, pose, "ArmR", euler(0, 0, 4.f + breath));
    }
    return pose;
}

} // namespace

int Figure::partIndex(std::string_view part) const {
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == part) return static_cast<int>(i);
    return -1;
}

const Figure& walkerFigure() {
    // Built on the first call and kept until the program ends, so pointers from findFigure() stay
    // valid.
    static const Figure f = makeWalkerFigure();
    return f;
}

const Figure& enemyFigure() {
    static const Figure f = makeEnemyFigure();
    return f;
}

const Figure* findFigure(std::string_view meshName) {
    // Tells which figure a mesh belongs to, not which part: WalkerArm serves both arms.
    for (const Figure* f : {&walkerFigure(), &enemyFigure()}) {
        if (f->name == meshName) return f;
        for (auto& p : f->parts)
            if (p.mesh == meshName) return f;
    }
    return nullptr;
}

std::vector<PartPose> poseFigure(const Figure& figure, std::string_view state, float seconds) {
    // A negative time is treated as 0.
    LocalPose local = localPose(figure, state, std::max(seconds, 0.f));
    std::vector<PartPose> out(figure.parts.size());
    // Parents come before their children in every figure.
    for (size_t i = 0; i < figure.parts.size(); ++i) {
        const FigurePart& part = figure.parts[i];
        if (part.parent < 0) {
            // The pelvis shift is added to root parts alone; children receive it through their
            // parent's position, and adding it again would count it twice.
            out[i].position = part.joint + local.pelvis;
            out[i].rotation = local.turns[i];
        } else {
            const PartPose& parent = out[part.parent];
            // The parent's turn carries the joint with it. At rest the walker's head lands at 0.88
            // + 0.54 = 1.42 m.
            out[i].position = parent.position + parent.rotation * part.joint;
            out[i].rotation = glm::normalize(parent.rotation * local.turns[i]);
        }
    }
    return out;
}

FigureClock figureClockOf(const engine::GameObject& object) {
    FigureClock clock;
    // An Animator without a current state does not block the Animation below.
    if (auto* animator = object.getComponent<engine::Animator>(); animator && !animator->currentState().empty()) {
        clock.state = animator->currentState();
        clock.seconds = animator->stateTime();
        return clock;
    }
    if (auto* animation = object.getComponent<engine::Animation>()) {
        float best = 0.f;
        for (const auto& clip : animation->clips) {
            const auto* s = animation->clipState(clip.name);
            // The strict comparison against a start of 0 skips clips of zero weight and lets the
            // earlier clip win a tie.
            if (s && s->playing && s->weight > best) {
                best = s->weight;
                clock.state = clip.name;
                clock.seconds = s->time;
            }
        }
    }
    return clock;
}

void addFigures(engine::AssetRegistry& registry) {
    // Parts must be registered before the whole figures: addWholeFigure() looks them up and
    // silently skips any it cannot find.
    addWalkerParts(registry);
    addEnemyParts(registry);
    addWholeFigure(registry, walkerFigure());
    addWholeFigure(registry, enemyFigure());
}

} // namespace procedural
