/*
 * Gives each test a fresh engine with an empty scene, shorthand for filling it, and a record of
 * contacts. A test adds objects, colliders and bodies, runs frames, then reads transforms or the
 * record. Listeners made through the fixture write into one list, so the order of callbacks across
 * objects can be checked too.
 */
#pragma once

#include "engine/base/MathConventions.h"
#include "engine/core/Engine.h"
#include "engine/EngineTypes.h"
#include "physics/Physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

// Writes every contact callback into a shared list as "OBJECT Enter OTHER" and the like.
class ContactLog : public Behaviour {
public:
    std::vector<std::string>* lines = nullptr;
    void onTriggerEnter(Collider& other) override { say("Enter", other); }
    void onTriggerExit(Collider& other) override { say("Exit", other); }
    void onCollisionEnter(const Collision& c) override { say("Hit", *c.collider); }

private:
    void say(const char* what, Collider& other) {
        // Without a list the callback is dropped, which is why listen() sets the pointer right
        // after adding the component.
        if (lines) lines->push_back(gameObject().name + " " + what + " " + other.gameObject().name);
    }
};

// An engine with an empty live scene and the physics types registered.
class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() : e(engine::registerEngineTypes(reg), log) {
        log.echoToStderr = false;
        registerEngineTypes(reg);
        physics::registerTypes(reg);
        e.enterScene(std::make_unique<Scene>());
    }

    PhysicsWorld& world() { return physics::attach(e); }

    GameObject* object(const std::string& name, glm::vec3 at = glm::vec3(0.f)) {
        GameObject* go = e.createObject(name);
        go->transform().localPosition = at;
        return go;
    }
    BoxCollider* box(const std::string& name, glm::vec3 at, glm::vec3 size = glm::vec3(1.f)) {
        auto* b = object(name, at)->addComponent<BoxCollider>();
        b->size = size;
        return b;
    }
    Rigidbody* body(GameObject* go, bool kinematic = false, bool gravity = true) {
        auto* rb = go->addComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = gravity;
        return rb;
    }
    ContactLog* listen(GameObject* go) {
        auto* l = go->addComponent<ContactLog>();
        l->lines = &contacts;
        return l;
    }
    // Frames of one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) e.frame(0.02f);
    }
    std::vector<std::string> takeContacts() {
        // Emptying the list means a call returns just what was logged since the last one, so a
        // lasting overlap can be shown to add nothing.
        auto out = contacts;
        contacts.clear();
        return out;
    }

    // Members are built in this order: e takes reg and log in its constructor, so both must stay
    // declared above it.
    TypeRegistry reg;
    Log log;
    Engine e;
    std::vector<std::string> contacts;
};

} // namespace physics_test
