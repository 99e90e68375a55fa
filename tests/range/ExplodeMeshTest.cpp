/*
 * Checks how a mesh is split into one free object per triangle, covering names, geometry,
 * materials, scale, physics and damaged input. Each test sets up an object, calls DivideMesh and
 * looks the pieces up by the name "Tri" as soon as the call returns. The shattered object's
 * removal and the pieces' flight only show after further frames. Pieces are compared with the
 * source mesh by index, so their order in the scene counts.
 */
#include "RangeFixture.h"

#include "engine/base/MathConventions.h"
#include "engine/media/MeshRenderer.h"
#include "range/ExplodeMesh.h"

namespace {

using namespace engine;
using rangetest::RangeTest;

class ExplodeMeshTest : public RangeTest {
protected:
    // An object carrying the mesh, its materials and the shatter behaviour.
    GameObject* shatterable(std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> materials = {}) {
        GameObject* go = e.createObject("Shatterable");
        auto* r = go->addComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        // The list may stay empty, as in the malformed-mesh test, where the object has no material
        // at all.
        r->materials = std::move(materials);
        go->addComponent<range::ExplodeMesh>();
        return go;
    }
    static std::shared_ptr<Material> material(const std::string& name) {
        auto m = std::make_shared<Material>();
        m->name = name;
        return m;
    }
    // Two triangles per sub-mesh over four corners of a unit square.
    static std::shared_ptr<Mesh> twoSubmeshes() {
        auto m = std::make_shared<Mesh>();
        m->name = "Quads";
        m->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        m->normals.assign(4, {0, 0, -1});
        m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // The second sub-mesh has the same two triangles wound the other way. Both share the four
        // vertices, so a piece's corners have to be looked up through the indices.
        m->submeshes = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}};
        return m;
    }
};

TEST_F(ExplodeMeshTest, CubeBecomesTwelveWeightlessTwoSidedPiecesAndIsGone) {
    auto cube = e.assets().find<Mesh>("Cube");
    ASSERT_TRUE(cube);
    ASSERT_EQ(cube->submeshes.size(), 1u);
    // Three indices make a triangle, so 36 of them must give the 12 pieces expected below.
    ASSERT_EQ(cube->submeshes[0].size(), 36u);
    GameObject* go = shatterable(cube, {material("Glass")});
    go->transform().setPosition({3, 1, 5});
    // A turned object shows whether the pieces take over the rotation and whether they are thrown
    // in its turned directions.
    go->transform().setRotation(fromEuler({0, 90, 0}));
    Ref<GameObject> ref(go);

    go->getComponent<range::ExplodeMesh>()->DivideMesh();
    auto pieces = named("Tri");
    ASSERT_EQ(pieces.size(), 12u);
    for (size_t i = 0; i < pieces.size(); ++i) {
        GameObject* p = pieces[i];
        SCOPED_TRACE(p->name);
        EXPECT_EQ(p->name, "Tri" + std::to_string(i));
        // The pieces sit at the top of the scene, so they do not go when the shattered object is
        // destroyed.
        EXPECT_EQ(p->transform().parent(), nullptr);
        EXPECT_NEAR(glm::distance(p->transform().position(), glm::vec3(3, 1, 5)), 0.f, 1e-5f);
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(p->transform().rotation(), fromEuler({0, 90, 0}))), 1.f, 1e-5f);
        auto* r = p->getComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->mesh);
        EXPECT_EQ(r->mesh->vertices.size(), 3u);
        EXPECT_EQ(r->mesh->normals.size(), 3u);
        EXPECT_EQ(r->mesh->uvs.size(), 3u);
        // The second triangle is the first in reverse order, which gives the piece a back face
        // without any extra vertices.
        EXPECT_EQ(r->mesh->submeshes, (std::vector<std::vector<unsigned>>{{0, 1, 2, 2, 1, 0}}));
        ASSERT_TRUE(r->materialFor(0));
        EXPECT_EQ(r->materialFor(0)->name, "Glass");
        // The triangle's corners are the cube's own (scale 1), normals copied as stored.
        for (int k = 0; k < 3; ++k) {
            // Piece i comes from triangle i: for piece 2, corner 1 is index 2 * 3 + 1 = 7 of the
            // cube's list.
            unsigned v = cube->submeshes[0][i * 3 + k];
            EXPECT_EQ(r->mesh->vertices[k], cube->vertices[v]);
            EXPECT_EQ(r->mesh->normals[k], cube->normals[v]);
        }
        EXPECT_TRUE(p->getComponent<BoxCollider>());
        auto* body = p->getComponent<Rigidbody>();
        ASSERT_TRUE(body);
        EXPECT_FALSE(body->useGravity);
    }
    EXPECT_TRUE(ref) << "the shattered object stays until the end of the frame";
    frames(1);
    EXPECT_FALSE(ref);
    // Thrown away from the pivot, each through its own triangle's centre, and not falling; the pieces pass
    // through one another instead of pairing up.
    frames(5);
    for (GameObject* p : named("Tri")) {
        auto* body = p->getComponent<Rigidbody>();
        const auto& v = p->getComponent<MeshRenderer>()->mesh->vertices;
        // The piece spins, so its triangle's centre is placed by the shattered object's rotation.
        glm::vec3 through = fromEuler({0, 90, 0}) * ((v[0] + v[1] + v[2]) / 3.f);
        // Checked before the direction, because normalizing a zero velocity would give no usable
        // number.
        ASSERT_GT(glm::length(body->velocity()), 0.f) << p->name;
        // A dot product above 0.999 allows the direction to be off by about 2.6 degrees.
        EXPECT_GT(glm::dot(glm::normalize(body->velocity()), glm::normalize(through)), 0.999f) << p->name;
    }
    EXPECT_EQ(physics::attach(e).pairCount(), 0);
}

// Numbering restarts at 0 in each sub-mesh, so piece names are not unique and a lookup by name
// cannot tell the two Tri0 apart. The material is chosen by the sub-mesh's index.
TEST_F(ExplodeMeshTest, PiecesAreNumberedPerSubmeshWithTheirSubmeshMaterial) {
    shatterable(twoSubmeshes(), {material("First"), material("Second")})->getComponent<range::ExplodeMesh>()->DivideMesh();
    auto pieces = named("Tri");
    ASSERT_EQ(pieces.size(), 4u);
    const char* names[] = {"Tri0", "Tri1", "Tri0", "Tri1"};
    const char* materials[] = {"First", "First", "Second", "Second"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pieces[i]->name, names[i]);
        EXPECT_EQ(pieces[i]->getComponent<MeshRenderer>()->materialFor(0)->name, materials[i]);
    }
}

TEST_F(ExplodeMeshTest, OnlyTheXScaleIsAppliedToEveryAxis) {
    struct Case {
        glm::vec3 scale;
        float factor;
    };
    // The x scale is used for all axes: with {0.5, 3, 3} the corner (1, 1, 0) becomes (0.5, 0.5,
    // 0), not (0.5, 3, 0).
    for (const Case& c : {Case{{2, 2, 2}, 2.f}, Case{{2, 1, 1}, 2.f}, Case{{0.5f, 3, 3}, 0.5f}}) {
        SCOPED_TRACE(c.scale.y);
        auto mesh = twoSubmeshes();
        GameObject* go = shatterable(mesh, {material("A"), material("B")});
        // Set before DivideMesh, because the factor ends up in the pieces' vertices and not in a
        // later transform.
        go->transform().localScale = c.scale;
        go->getComponent<range::ExplodeMesh>()->DivideMesh();
        auto pieces = named("Tri");
        ASSERT_EQ(pieces.size(), 4u);
        const auto& verts = pieces[0]->getComponent<MeshRenderer>()->mesh->vertices;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(verts[k], mesh->vertices[mesh->submeshes[0][k]] * c.factor);
        frames(1);
        // The pieces would otherwise be counted in the next case, which expects exactly four.
        for (GameObject* p : named("Tri")) e.destroy(p);
        frames(1);
    }
}

TEST_F(ExplodeMeshTest, MalformedMeshLogsOneLineAndShattersTheValidTriangles) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Broken";
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // No normals, one texture coordinate short; a triangle pointing past the vertices; two stray indices.
    mesh->uvs = {{0, 0}, {1, 0}};
    // Read in threes, the indices give one valid triangle (0, 1, 2), one that names vertex 7 of a
    // mesh with three, and the leftover pair 2, 1.
    mesh->submeshes = {{0, 1, 2, 0, 1, 7, 2, 1}};
    shatterable(mesh)->getComponent<range::ExplodeMesh>()->DivideMesh();

    auto pieces = named("Tri");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->name, "Tri0");
    const Mesh& piece = *pieces[0]->getComponent<MeshRenderer>()->mesh;
    // Missing normals and texture coordinates are filled in, so a piece has three of each whatever
    // the source lacked.
    ASSERT_EQ(piece.normals.size(), 3u);
    ASSERT_EQ(piece.uvs.size(), 3u);
    // The face normal stands in for the missing ones.
    EXPECT_NEAR(std::abs(piece.normals[0].z), 1.f, 1e-6f);
    std::vector<std::string> lines;
    for (auto& l : log.captured())
        if (l.find("ExplodeMesh") != std::string::npos) lines.push_back(l);
    // All the faults of a mesh are gathered into a single line, and each part below must be found
    // in that one.
    ASSERT_EQ(lines.size(), 1u);
    for (const char* part : {"'Broken'", "no normal", "no texture coordinate", "1 triangles with indices past",
                             "2 trailing indices"})
        EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
    frames(1);
    // A damaged mesh does not keep the object alive: it goes just as an intact one does.
    EXPECT_TRUE(named("Shatterable").empty());
}

TEST_F(ExplodeMeshTest, WithoutAMeshNothingHappens) {
    GameObject* go = e.createObject("Empty");
    // The object has no MeshRenderer either, so the call must cope with both missing.
    go->addComponent<range::ExplodeMesh>()->DivideMesh();
    frames(1);
    EXPECT_TRUE(named("Tri").empty());
    // With nothing to shatter, the object is kept.
    EXPECT_EQ(named("Empty").size(), 1u);
}

} // namespace
