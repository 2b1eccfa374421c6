// Group indicators of NPCs hidden from the player, and the neighbour searches served by the grid giving
// what a pass over the whole registry gives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ai/RejillaNpc.h"
#include "combat/Scr_IndicadorCanvasRegistry.h"
#include "combat/Scr_SpawnIndicator.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_assets.h"
#include "npc_fixture.h"

namespace {

using npc_test::NpcFixture;

constexpr int kCapaMuro = engine::LayerMask::kGround;

class GroupsTest : public NpcFixture {
protected:
    GroupsTest() {
        engine::Screen::setSize(1920, 1080);
        engine::GameObject& cam = engine::GameObject::create("Main Camera");
        cam.tag = "MainCamera";
        cam.addComponent<engine::Camera>();
        engine::GameObject& canvasObj = engine::GameObject::create("Canvas");
        canvasObj.addComponent<engine::Canvas>();
        engine::GameObject& capa = engine::GameObject::create("Indicadores");
        capa.transform().setParent(&canvasObj.transform(), false);
        engine::GameObject& reg = engine::GameObject::create("Registro");
        reg.setActive(false);
        reg.addComponent<Scr_IndicadorCanvasRegistry>().canvasIndicador = &engine::ensureRectTransform(capa);
        reg.setActive(true);
        icono = engine::UiAssets::addSprite("icono", 32, 32);
        jugador({0, 0, 0});
    }

    // A long wall 10 m ahead of the player hides everything beyond it.
    void muro() {
        engine::GameObject& m = engine::GameObject::create("Muro");
        m.layer = kCapaMuro;
        m.transform().setPosition({0, 2, 10});
        m.addComponent<engine::BoxCollider>().setSize(glm::vec3(80, 4, 0.5f));
    }

    Scr_BasicNPC& miembro(const glm::vec3& pos, bool conIcono) {
        auto def = definicion();
        if (conIcono) def->indicatorIcon = icono;
        Scr_BasicNPC& n = npc(pos, NPC_Class::Zombie, def);
        n.moveSpeed = 0;
        n.capaObstaculos = 1 << kCapaMuro;
        return n;
    }
    static bool visible(const Scr_BasicNPC& n) {
        return n.mostrandoIndicadorGrupal && n.indicadorGrupal &&
               n.indicadorGrupal->gameObject().activeSelf();
    }

    engine::SpriteHandle icono;
};

TEST_F(GroupsTest, EachHiddenGroupShowsOneIndicatorOnItsFirstMemberWithAnIcon) {
    muro();
    Scr_BasicNPC& a0 = miembro({-10, 0, 20}, false);
    Scr_BasicNPC& a1 = miembro({-9, 0, 20}, true);
    Scr_BasicNPC& a2 = miembro({-8, 0, 20}, true);
    Scr_BasicNPC& b0 = miembro({10, 0, 20}, true);
    Scr_BasicNPC& b1 = miembro({11, 0, 20}, true);
    Scr_BasicNPC& aLaVista = miembro({0, 0, -5}, true);
    stepSeconds(0.9);
    EXPECT_FALSE(a1.mostrandoIndicadorGrupal);  // the first evaluation comes after 1 s
    stepSeconds(0.3);
    EXPECT_FALSE(visible(a0));
    EXPECT_TRUE(visible(a1));
    EXPECT_FALSE(visible(a2));
    EXPECT_TRUE(visible(b0));
    EXPECT_FALSE(visible(b1));
    EXPECT_FALSE(visible(aLaVista));
    EXPECT_EQ(a1.indicadorGrupal->gameObject().name, "GroupIndicator_" + a1.gameObject().name);

    // The leader dies: the next member with an icon takes over at once.
    a1.TakeDamage(1000, true);
    EXPECT_FALSE(visible(a1));
    EXPECT_TRUE(visible(a2));
}

TEST_F(GroupsTest, WithNothingInTheWayNoIndicatorShows) {
    Scr_BasicNPC& n = miembro({0, 0, 20}, true);
    stepSeconds(1.2);
    EXPECT_FALSE(n.mostrandoIndicadorGrupal);
    EXPECT_FALSE(n.indicadorGrupal);
}

// The grid must not change a single result: nearest enemies (first of equals in list order) and the
// separation sum, against a pass over the whole list, for NPCs scattered on a wide map with ties.
TEST_F(GroupsTest, GridSearchesMatchAPassOverTheWholeRegistry) {
    engine::RandomGenerator rng(7);
    std::vector<Scr_BasicNPC*> todos;
    for (int i = 0; i < 400; ++i) {
        // Whole-metre positions give many equal distances.
        const glm::vec3 p(std::round(rng.range(-50.0f, 50.0f)), 0, std::round(rng.range(-50.0f, 50.0f)));
        Scr_BasicNPC& n = npc(p, i % 3 == 0 ? NPC_Class::Plant : NPC_Class::Zombie);
        n.separationRadius = rng.range(1.0f, 8.0f);
        todos.push_back(&n);
    }
    for (Scr_BasicNPC* n : todos) {
        const glm::vec3 pos = n->transform().position();
        Scr_BasicNPC* esperado = nullptr;
        float mejor = n->distanceToDetect;
        glm::vec3 suma(0.0f);
        int cuenta = 0;
        for (const auto& r : RegistrosNpc::AllNPCs) {
            Scr_BasicNPC* o = r.get();
            if (o == n) continue;
            const glm::vec3 q = o->transform().position();
            const float d = glm::distance(pos, q);
            if (o->npcClass == n->EnemyClass() && d < mejor) {
                mejor = d;
                esperado = o;
            }
            const glm::vec3 dif(pos.x - q.x, 0, pos.z - q.z);
            const float h = std::sqrt(dif.x * dif.x + dif.z * dif.z);
            if (o->npcClass == n->npcClass && h > 0.001f && h < n->separationRadius) {
                suma += dif / h * (1.0f - h / n->separationRadius);
                ++cuenta;
            }
        }
        n->targetNPC = nullptr;
        n->ScanForEnemyNPCs();
        EXPECT_EQ(n->targetNPC.get(), esperado);
        glm::vec3 sep = cuenta ? suma / static_cast<float>(cuenta) * n->separationStrength : glm::vec3(0.0f);
        if (glm::length(sep) > n->maxSeparationOffset) sep *= n->maxSeparationOffset / glm::length(sep);
        EXPECT_EQ(n->GetSeparationOffset(), sep);
    }
}

}  // namespace
