#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <string_view>
#include <vector>

// The walker and the enemy are drawn as a few rigid parts (head, torso, arms, legs) that the renderer poses from
// the figure's animation state. Each part mesh has its origin at its joint (neck, hip, shoulder), so a pose is a
// turn about the mesh origin plus where that joint sits.
namespace engine {
class GameObject;
}

namespace procedural {

struct FigurePart {
    std::string name;  // "Torso", "Head", "ArmL", ...
    std::string mesh;  // part mesh in the asset registry
    // Material of each sub-mesh of the part mesh, by name.
    std::vector<std::string> materials;
    // Index of the parent part, -1 for the figure's root (its scene object, feet at the origin).
    int parent = -1;
    // The joint in the parent's frame in the rest pose, metres.
    glm::vec3 joint{0};
};

struct Figure {
    std::string name;  // also the name of the whole figure mesh in its rest pose
    std::vector<FigurePart> parts;
    // The sub-mesh materials of the whole-figure mesh, in order.
    std::vector<std::string> materials;
    // Index of a part by name, -1 if absent.
    int partIndex(std::string_view part) const;
};

// "Walker": the woman on the range, 1.68 m tall, facing +z.
const Figure& walkerFigure();
// "Enemy": the arena's soldier, 1.8 m tall, facing +z.
const Figure& enemyFigure();
// The figure whose whole mesh or one of whose part meshes is named so; null otherwise.
const Figure* findFigure(std::string_view meshName);

// Where a part stands, in the frame of the figure's root.
struct PartPose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
};

// The pose of every part (same order as figure.parts) `seconds` into an animation state. Known states:
// "step_left", "step_right" (walking; the two start on opposite feet), "clapping", "death", "Run", "Idle", "died".
// Any other name is the rest pose. Walking, running, clapping and idling loop; the deaths hold their last pose.
std::vector<PartPose> poseFigure(const Figure& figure, std::string_view state, float seconds);

// What an object's animation says to pose its figure with.
struct FigureClock {
    std::string state;  // empty: the rest pose
    float seconds = 0.f;
};
// The object's Animator state and its time; else the clip of its Animation with the most weight and that clip's
// time; else the rest pose.
FigureClock figureClockOf(const engine::GameObject& object);

} // namespace procedural
