#pragma once

#include "engine/core/Engine.h"

// What the decorations' rotators have in common. Every turn is about one of the object's own axes, in degrees.
namespace ambient {

enum class Axis { X, Y, Z };

// A turn about one fixed axis of the object. Its sine and cosine are worked out again only when the angle
// changes, so a rotator that turns by the same angle every frame does no trigonometry after its first.
class Turn {
public:
    explicit Turn(Axis axis) : prepared_(static_cast<int>(axis), 0.f) {}

    void apply(engine::Transform& transform, float degrees) {
        if (degrees != prepared_.degrees) prepared_ = engine::AxisTurn(prepared_.axis, degrees);
        transform.rotate(prepared_);
    }

private:
    engine::AxisTurn prepared_;
};

// Turns its object `speed` degrees about one of its own axes every frame. The rate follows the frame rate, and
// the object goes on turning while the time scale is 0. `Self` declares `float speed` with its default.
template <typename Self, Axis A>
class TurnEachFrame : public engine::Behaviour {
public:
    void update() override { turn_.apply(transform(), static_cast<Self&>(*this).speed); }

    static void describe(engine::TypeBuilder<Self>& t) { t.field("speed", &Self::speed); }

private:
    Turn turn_{A};
};

// Turns its object `speed` degrees per second of game time about its own z axis: still while the time scale
// is 0. The speed is a whole number.
template <typename Self>
class TurnEachSecondOnZ : public engine::Behaviour {
public:
    // Whole degrees per second (default 0).
    int speed = 0;

    void update() override { turn_.apply(transform(), engine().time().deltaTime * static_cast<float>(speed)); }

    static void describe(engine::TypeBuilder<Self>& t) { t.template field<int>("speed", &Self::speed); }

private:
    Turn turn_{Axis::Z};
};

} // namespace ambient
