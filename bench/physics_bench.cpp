// What our physics layer costs over plain Bullet: ray casts against a field of static boxes, and making a crowd of
// small dynamic bodies plus one step. Prints the ratios at the end.
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "physics/Physics.h"

#include "TimesReporter.h"

#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kBoxes = 200;
constexpr int kBodies = 10000;
constexpr int kRays = 1024;

struct Field {
    std::vector<glm::vec3> boxes;
    std::vector<engine::Ray> rays;
};

// 200 unit boxes scattered over a 100 × 100 patch, and rays from above the patch towards random boxes or past them.
const Field& field() {
    static const Field f = [] {
        Field out;
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> at(-50.f, 50.f), h(0.f, 5.f);
        for (int i = 0; i < kBoxes; ++i) out.boxes.push_back({at(rng), h(rng), at(rng)});
        for (int i = 0; i < kRays; ++i) {
            glm::vec3 from{at(rng), 20.f, at(rng)};
            glm::vec3 to = out.boxes[static_cast<size_t>(i) % out.boxes.size()] + glm::vec3(at(rng), 0.f, at(rng)) * 0.02f;
            out.rays.push_back({from, glm::normalize(to - from)});
        }
        return out;
    }();
    return f;
}

struct Game {
    engine::TypeRegistry reg;
    engine::Log log;
    std::unique_ptr<engine::Engine> e;
    Game() {
        log.echoToStderr = false;
        engine::registerEngineTypes(reg);
        physics::registerTypes(reg);
        e = std::make_unique<engine::Engine>(reg, log);
        e->enterScene(std::make_unique<engine::Scene>());
    }
};

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    RawWorld() { world.setGravity(btVector3(0, -9.81f, 0)); }
    ~RawWorld() {
        for (auto& o : objects) {
            if (auto* rb = btRigidBody::upcast(o.get())) world.removeRigidBody(rb);
            else world.removeCollisionObject(o.get());
        }
    }
};

void BM_RaysOurs(benchmark::State& state) {
    Game g;
    for (auto& p : field().boxes) {
        auto* go = g.e->createObject("box");
        go->transform().localPosition = p;
        go->addComponent<engine::BoxCollider>();
    }
    engine::PhysicsWorld& w = physics::attach(*g.e);
    w.syncTransforms();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto hit = w.raycast(field().rays[i++ % kRays], 100.f);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_RaysRaw(benchmark::State& state) {
    RawWorld raw;
    for (auto& p : field().boxes) {
        raw.shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(raw.shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        raw.world.addCollisionObject(o.get());
        raw.objects.push_back(std::move(o));
    }
    raw.world.updateAabbs();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const engine::Ray& r = field().rays[i++ % kRays];
        btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        glm::vec3 end = r.origin + r.direction * 100.f;
        btVector3 to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        raw.world.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

glm::vec3 crowdSpot(int i) {
    // A 100 × 100 grid, 0.5 apart: the bodies do not touch.
    return {static_cast<float>(i % 100) * 0.5f, 1.f, static_cast<float>(i / 100) * 0.5f};
}

void BM_CrowdOurs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<Game>();
        engine::PhysicsWorld& w = physics::attach(*g->e);
        state.ResumeTiming();
        for (int i = 0; i < kBodies; ++i) {
            auto* go = g->e->createObject("piece");
            go->transform().localPosition = crowdSpot(i);
            go->addComponent<engine::BoxCollider>()->size = glm::vec3(0.2f);
            go->addComponent<engine::Rigidbody>();
        }
        w.step(0.02f);
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}

void BM_CrowdRaw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto raw = std::make_unique<RawWorld>();
        state.ResumeTiming();
        for (int i = 0; i < kBodies; ++i) {
            raw->shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.1f, 0.1f, 0.1f)));
            btVector3 inertia;
            raw->shapes.back()->calculateLocalInertia(1.f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, raw->shapes.back().get(), inertia);
            auto body = std::make_unique<btRigidBody>(info);
            glm::vec3 p = crowdSpot(i);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            raw->world.addRigidBody(body.get());
            raw->objects.push_back(std::move(body));
        }
        raw->world.stepSimulation(0.02f, 0);
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_RaysOurs)->Name("rays/ours");
BENCHMARK(BM_RaysRaw)->Name("rays/raw");
BENCHMARK(BM_CrowdOurs)->Name("crowd/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdRaw)->Name("crowd/raw")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runWithTimes(argc, argv, [](const bench::TimesReporter& times) {
        auto ratio = [&](const char* what, const char* ours, const char* raw, double target) {
            const double a = times.time(ours), b = times.time(raw);
            if (a <= 0.0 || b <= 0.0) return;
            std::printf("%s: ours / raw = %.2f (target at most %.1f)\n", what, a / b, target);
        };
        ratio("ray casts, 200 static boxes", "rays/ours", "rays/raw", 1.2);
        ratio("10000 dynamic bodies made + one step", "crowd/ours", "crowd/raw", 1.5);
    });
}
