// What our physics layer costs over plain Bullet: ray casts against a field of static boxes, and making a crowd of
// small dynamic bodies plus one step. Prints the ratios at the end, and the rays per second of the ray field.
#include "engine/core/Engine.h"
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
// The ray field: this many rays from random points of the patch in random directions, each 100 units long.
constexpr int kFieldRays = 100000;
constexpr float kFieldReach = 100.f;

struct Placed {
    glm::vec3 at, size;
    float yaw;  // degrees about the vertical
};

struct Field {
    std::vector<glm::vec3> boxes;
    std::vector<engine::Ray> rays;
    // The ray field: boxes of 1 to 8 units a side, turned at random, over the same patch, up to 10 high.
    std::vector<Placed> blocks;
    std::vector<engine::Ray> scattered;
};

// 200 unit boxes scattered over a 100 × 100 patch, and rays from above the patch towards random boxes or past them.
const Field& field() {
    // Built once, on the first call, and shared by both sides, so ours and raw Bullet get the same
    // boxes and rays. The benchmarks first call it while setting up, which keeps the building out
    // of the timed loops.
    static const Field f = [] {
        Field out;
        // The fixed seed gives the same field on every run with the same standard library, so
        // times from different runs can be compared.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> at(-50.f, 50.f), h(0.f, 5.f);
        for (int i = 0; i < kBoxes; ++i) out.boxes.push_back({at(rng), h(rng), at(rng)});
        for (int i = 0; i < kRays; ++i) {
            glm::vec3 from{at(rng), 20.f, at(rng)};
            // Boxes are aimed at in turn, ray 200 starting again at box 0. The offset is at most 1
            // unit in x and z: a draw of 40 shifts the aim by 0.8, beyond the box's half width of
            // 0.5, while a draw of 10 shifts it by 0.2 and stays inside.
            glm::vec3 to = out.boxes[static_cast<size_t>(i) % out.boxes.size()] + glm::vec3(at(rng), 0.f, at(rng)) * 0.02f;
            // The direction must have length 1, because the raw side finds the end of the ray by
            // multiplying it by the reach.
            out.rays.push_back({from, glm::normalize(to - from)});
        }
        // The ray field has a generator of its own, so changing how many numbers the first field
        // draws does not alter this one.
        std::mt19937 scatter(11);
        std::uniform_real_distribution<float> y(0.f, 10.f), side(1.f, 8.f), yaw(0.f, 360.f);
        for (int i = 0; i < kBoxes; ++i) {
            // Values in braces are evaluated left to right, so the random draws go to x, y and z
            // in a fixed order.
            glm::vec3 p{at(scatter), y(scatter), at(scatter)};
            glm::vec3 size{side(scatter), side(scatter), side(scatter)};
            out.blocks.push_back({p, size, yaw(scatter)});
        }
        // Three normally distributed components give a direction with no preferred side once
        // normalised; uniform ones would favour the corners of a cube.
        std::normal_distribution<float> axis(0.f, 1.f);
        for (int i = 0; i < kFieldRays; ++i) {
            glm::vec3 from{at(scatter), y(scatter), at(scatter)};
            // Starting from zero makes the loop draw at least once. It draws again while the
            // vector is shorter than 0.001, since normalising a vector of almost no length gives a
            // useless direction.
            glm::vec3 dir{0.f};
            while (glm::length(dir) < 1e-3f) dir = {axis(scatter), axis(scatter), axis(scatter)};
            out.scattered.push_back({from, glm::normalize(dir)});
        }
        return out;
    }();
    return f;
}

struct Game {
    engine::TypeRegistry reg;
    engine::Log log;
    // Held by pointer so that the constructor can register the types before the engine is made.
    // Being the last member, it is also destroyed first, while the registry and log it was built
    // with still exist.
    std::unique_ptr<engine::Engine> e;
    Game() {
        log.echoToStderr = false;
        engine::registerEngineTypes(reg);
        physics::registerTypes(reg);
        e = std::make_unique<engine::Engine>(reg, log);
        e->enterScene(std::make_unique<engine::Scene>());
    }
};

// The order of the members matters: the world keeps pointers to the four parts above it, so they
// must be made before it and outlive it. Shapes come before objects for the same reason, as each
// object points to its shape without owning it.
struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    RawWorld() { world.setGravity(btVector3(0, -9.81f, 0)); }
    // The world holds plain pointers to the objects, and the objects vector is destroyed before
    // the world. Taking everything out here, while both still exist, keeps the world from touching
    // freed objects in its own destructor.
    ~RawWorld() {
        for (auto& o : objects) {
            // upcast gives null for a plain collision object, such as the static boxes. Rigid
            // bodies go through their own call because the dynamics world also lists them
            // separately.
            if (auto* rb = btRigidBody::upcast(o.get())) world.removeRigidBody(rb);
            else world.removeCollisionObject(o.get());
        }
    }
};

engine::PhysicsWorld& boxField(Game& g) {
    for (auto& p : field().boxes) {
        auto* go = g.e->createObject("box");
        go->transform().localPosition = p;
        go->addComponent<engine::BoxCollider>();
    }
    engine::PhysicsWorld& w = physics::attach(*g.e);
    // The ray benchmarks run no frame or step before casting, so the transforms are synchronised
    // here by hand.
    w.syncTransforms();
    return w;
}

void rawBoxField(RawWorld& raw) {
    for (auto& p : field().boxes) {
        // Bullet takes half extents, so 0.5 makes a box 1 unit wide.
        raw.shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(raw.shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        raw.world.addCollisionObject(o.get());
        raw.objects.push_back(std::move(o));
    }
    // Rays are first tested against the bounding boxes in the broadphase. No step runs here to
    // refresh those, so it is done once before the casts.
    raw.world.updateAabbs();
}

void BM_RaysOurs(benchmark::State& state) {
    Game g;
    engine::PhysicsWorld& w = boxField(g);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // One iteration is one ray. The index wraps, so iteration 1024 casts ray 0 again.
        auto hit = w.raycast(field().rays[i++ % kRays], 100.f);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    // Both sides cast the same rays in the same order, so their shares should nearly agree; a
    // clear difference means they are not doing the same work and the time ratio says little.
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_RaysRaw(benchmark::State& state) {
    RawWorld raw;
    rawBoxField(raw);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const engine::Ray& r = field().rays[i++ % kRays];
        btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        // Bullet wants the two ends of the ray, so the reach of 100 given to our raycast becomes a
        // point 100 units along the direction.
        glm::vec3 end = r.origin + r.direction * 100.f;
        btVector3 to(end.x, end.y, end.z);
        // Made anew for each ray, because the callback keeps the closest hit so far and would
        // otherwise carry it into the next cast.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        raw.world.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Used by both sides, so each block is turned alike in the two worlds.
glm::quat yawOf(const Placed& b) { return glm::angleAxis(glm::radians(b.yaw), glm::vec3(0.f, 1.f, 0.f)); }

// One iteration: all the rays of the field, as the game casts them (nearest hit within the reach).
void BM_RayFieldOurs(benchmark::State& state) {
    Game g;
    for (const Placed& b : field().blocks) {
        auto* go = g.e->createObject("block");
        go->transform().localPosition = b.at;
        go->transform().localRotation = yawOf(b);
        go->addComponent<engine::BoxCollider>()->size = b.size;
    }
    engine::PhysicsWorld& w = physics::attach(*g.e);
    w.syncTransforms();
    size_t hits = 0;
    for (auto _ : state)
        for (const engine::Ray& r : field().scattered) {
            auto hit = w.raycast(r, kFieldReach);
            hits += hit.has_value();
            benchmark::DoNotOptimize(hit);
        }
    // An iteration casts the whole field, so the count is multiplied by the rays to report a time
    // per ray, not per pass.
    state.SetItemsProcessed(state.iterations() * kFieldRays);
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kFieldRays);
}

void BM_RayFieldRaw(benchmark::State& state) {
    RawWorld raw;
    for (const Placed& b : field().blocks) {
        // The collider on our side takes the full size, Bullet half of it: a block of 4 by 2 by 6
        // becomes 2, 1, 3.
        glm::vec3 he = b.size * 0.5f;
        raw.shapes.push_back(std::make_unique<btBoxShape>(btVector3(he.x, he.y, he.z)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(raw.shapes.back().get());
        glm::quat q = yawOf(b);
        // btQuaternion takes w last, whereas the constructor of glm::quat takes it first, so the
        // parts are passed by name.
        o->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(b.at.x, b.at.y, b.at.z)));
        raw.world.addCollisionObject(o.get());
        raw.objects.push_back(std::move(o));
    }
    raw.world.updateAabbs();
    size_t hits = 0;
    for (auto _ : state)
        for (const engine::Ray& r : field().scattered) {
            btVector3 from(r.origin.x, r.origin.y, r.origin.z);
            glm::vec3 end = r.origin + r.direction * kFieldReach;
            btVector3 to(end.x, end.y, end.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            raw.world.rayTest(from, to, cb);
            hits += cb.hasHit();
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
    state.SetItemsProcessed(state.iterations() * kFieldRays);
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kFieldRays);
}

// Body 250 stands at x = 50 * 0.5 = 25 and z = 2 * 0.5 = 1. With bodies 0.2 wide, a gap of 0.3 is
// left between neighbours.
glm::vec3 crowdSpot(int i) {
    // A 100 × 100 grid, 0.5 apart: the bodies do not touch.
    return {static_cast<float>(i % 100) * 0.5f, 1.f, static_cast<float>(i / 100) * 0.5f};
}

void BM_CrowdOurs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs an empty world, as the bodies of the last one would add to the
        // step. Making it is not timed.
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
        // The teardown is kept out of the time too. The reference w must not be used after this.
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
            // Fills in the inertia, which the constructor info does not work out itself. For this
            // box of mass 1 it is (0.04 + 0.04) / 12, about 0.0067, about each axis.
            raw->shapes.back()->calculateLocalInertia(1.f, inertia);
            // There is no motion state, so the position is set on the body itself, before it is
            // added to the world.
            btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, raw->shapes.back().get(), inertia);
            auto body = std::make_unique<btRigidBody>(info);
            glm::vec3 p = crowdSpot(i);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            raw->world.addRigidBody(body.get());
            raw->objects.push_back(std::move(body));
        }
        // Zero substeps makes Bullet take a single step of exactly 0.02. With the default
        // arguments it would step by 1/60 and carry the rest over.
        raw->world.stepSimulation(0.02f, 0);
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
}

// The names are also the keys by which main() looks up the times, so a renamed benchmark must be
// renamed there as well, or its ratio is silently left out.
BENCHMARK(BM_RaysOurs)->Name("rays/ours");
BENCHMARK(BM_RaysRaw)->Name("rays/raw");
BENCHMARK(BM_RayFieldOurs)->Name("ray field/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RayFieldRaw)->Name("ray field/raw")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdOurs)->Name("crowd/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdRaw)->Name("crowd/raw")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runWithTimes(argc, argv, [](const bench::TimesReporter& times) {
        auto ratio = [&](const char* what, const char* ours, const char* raw, double target) {
            const double a = times.time(ours), b = times.time(raw);
            // A time is 0 when the command line left the benchmark out, so a ratio is printed only
            // when both sides ran.
            if (a <= 0.0 || b <= 0.0) return;
            // Both sides of a pair must use the same unit for it to cancel out: 30 ns against 25
            // ns gives 1.20. The target is only printed; missing it does not change the exit code.
            std::printf("%s: ours / raw = %.2f (target at most %.1f)\n", what, a / b, target);
        };
        ratio("ray casts, 200 static boxes", "rays/ours", "rays/raw", 1.2);
        // The counts in these labels are plain text and must be changed by hand along with kBoxes
        // and kBodies.
        ratio("10000 dynamic bodies made + one step", "crowd/ours", "crowd/raw", 1.5);
        const double ours = times.time("ray field/ours"), raw = times.time("ray field/raw");
        if (ours > 0.0 && raw > 0.0) {
            // times are in the benchmarks' own unit (milliseconds) per pass of the whole field
            const double oursRate = kFieldRays / (ours / 1e3), rawRate = kFieldRays / (raw / 1e3);
            // This ratio compares rates, so above 1 means ours is faster, the reverse of the time
            // ratios above. A pass of 50 ms gives 100000 / 0.05 = 2,000,000 rays a second.
            std::printf("ray field, %d rays from random points in random directions, %d boxes of 1 to 8: ours %.0f rays/s, "
                        "raw Bullet %.0f rays/s, ours / raw = %.2f\n",
                        kFieldRays, kBoxes, oursRate, rawRate, oursRate / rawRate);
        }
    });
}
