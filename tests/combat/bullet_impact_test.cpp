// What a bullet's impact does, by what it hits, whether the sweep or a contact finds the target first.
#include <gtest/gtest.h>

#include "combat/DisparoDeArma.h"
#include "combat/Health.h"
#include "match/EstructuraSalud.h"
#include "match/Scr_Decorations.h"
#include "weapon_fixture.h"

namespace {

using weapon_test::Marca;
using weapon_test::WeaponFixture;

// The kinds ending in Amigo or Amiga are built on the Plant side, which is the bullet's own. The
// other kinds that have a side are built as Zombie.
enum class Blanco {
    NpcAmigo,
    CerebroAmigo,
    PlantaAmiga,
    Npc,
    Cerebro,
    Planta,
    JugadorEnemigo,
    JugadorAmigo,
    Salud,
    Estructura,
    Decoracion,
    Muro
};

// One expected outcome. The rows of kFilas are filled by position, so the order of these fields
// must not change without changing the table too.
struct Fila {
    const char* nombre;
    Blanco blanco;
    int vidaTras;        // the target's health after the hit (100 before), -1 when it has none
    const char* efecto;  // "Explosion", "Splash" or none
    bool quemadura;
    bool congelamiento;
    bool cempasuchil;
    int racha;  // the owner's streak after the hit: 6 when the hit sound played, 0 reset, 5 untouched
    bool rebote;
    int numeros;  // damage numbers shown
};

// Shooter, weapon and effect templates are built once and shared by all rows, while each row
// builds its target and clears it away. Anything that adds up over time must therefore be reset or
// compared with its earlier value.
class BulletImpactTest : public WeaponFixture {
protected:
    BulletImpactTest() {
        crearHUD();
        engine::GameObject& t = engine::GameObject::create("Tirador");
        // The shooter and the weapon are parked 50 units off to either side, out of the bullet's
        // path, its splash and its bounce search.
        t.transform().setPosition({50, 0, 0});
        tirador_ = &t.addComponent<Scr_PlayerStats>();
        tirador_->hitEnemyAudioSource = &t.addComponent<engine::AudioSource>();
        tirador_->hitEnemySound = engine::AudioClip::create("ding", 0.2f);
        auto d = rifle();
        d->esBalaCempasuchil = true;
        // One hit accumulates 10, far below 1000, so the total stays on the weapon where the test
        // can read it.
        d->dañoRequeridoParaEspectro = 1000;
        arma_ = &crearArma(d);
        arma_->transform().setPosition({-50, 0, 0});
        explosion_ = &plantillaMarca("Explosion");
        splash_ = &plantillaMarca("Splash");
        fuego_ = &plantillaMarca("Fuego");
        hielo_ = &plantillaMarca("Hielo");
        rebote_ = &plantillaMarca("Rebote");
    }

    // A bullet of the Plant side carrying every effect, flying from 3 units in front of the target at it.
    Scr_Bullet& disparar(bool conCollider) {
        engine::GameObject& tpl = plantillaBala(conCollider);
        const glm::vec3 desde(0, 1, -3), dir(0, 0, 1);
        engine::GameObject& o = DisparoDeArma::LanzarBala(tpl, desde, dir, 50, 4);
        Scr_Bullet& b = *o.getComponent<Scr_Bullet>();
        b.damage = 10;
        b.ownerClass = NPC_Class::Plant;
        b.ownerStats = tirador_;
        b.explosionPrefab = explosion_;
        b.splashVFXPrefab = splash_;
        b.sonidosImpacto = {engine::AudioClip::create("impacto", 0.5f)};
        b.tieneSplashDamage = true;
        b.splashDamage = 3;
        // The small radius keeps the splash to the struck target.
        b.splashRadius = 0.8f;
        b.tieneQuemadura = true;
        b.dañoQuemaduraPorTick = 1;
        // The burn's interval of 5 s is far longer than a row lasts, so its effect appears but no
        // tick disturbs the expected health.
        b.intervaloQuemadura = 5;
        b.duracionQuemadura = 5;
        b.vfxFuego = fuego_;
        b.tieneCongelamiento = true;
        // One hit out of three slows the target without freezing it.
        b.disparosParaCongelarCompleto = 3;
        b.duracionRalentizacion = 1;
        b.ventanaTiempoCongelamiento = 1.5f;
        b.vfxCongelamiento = hielo_;
        b.tieneRebote = true;
        b.radioBusquedaRebote = 6;
        b.dañoRebote = 4;
        b.velocidadRebote = 40;
        b.vfxRebote = rebote_;
        b.esBalaCempasuchil = true;
        // Ties the bullet's hits to slot 0 of the weapon's accumulated damage, the slot the test
        // reads afterwards.
        arma_->InstalarReporteDeImpacto(b, 0);
        return b;
    }

    // Builds the target at (0, 1, 0) and returns a reader of its health.
    std::function<int()> construir(Blanco b) {
        const glm::vec3 pos(0, 1, 0);
        auto conCaja = [&](const char* nombre, const char* tag) -> engine::GameObject& {
            engine::GameObject& o = engine::GameObject::create(nombre);
            o.tag = tag;
            o.transform().setPosition(pos);
            o.addComponent<engine::BoxCollider>();
            objetivo_ = &o;
            return o;
        };
        switch (b) {
            case Blanco::NpcAmigo:
            case Blanco::Npc: {
                Scr_BasicNPC& n = crearNPC(pos, b == Blanco::Npc ? NPC_Class::Zombie : NPC_Class::Plant, 100);
                // The NPC and player helpers create their own objects, so objetivo_ is set here
                // and not by conCaja.
                objetivo_ = &n.gameObject();
                return [&n] { return n.currentHealth; };
            }
            case Blanco::CerebroAmigo:
            case Blanco::Cerebro: {
                Scr_NpcBrain& c = conCaja("Cerebro", "NPC").addComponent<Scr_NpcBrain>();
                c.npcClass = b == Blanco::Cerebro ? NPC_Class::Zombie : NPC_Class::Plant;
                return [&c] { return c.currentHealth; };
            }
            case Blanco::PlantaAmiga:
            case Blanco::Planta: {
                Scr_Plant& p = conCaja("Planta", "Untagged").addComponent<Scr_Plant>();
                auto datos = std::make_shared<Scrb_PlantData>();
                datos->plantClass = b == Blanco::Planta ? NPC_Class::Zombie : NPC_Class::Plant;
                p.data = datos;
                return [&p] { return p.currentHealth; };
            }
            case Blanco::JugadorEnemigo:
            case Blanco::JugadorAmigo: {
                Scr_PlayerStats& j = crearJugador(
                    pos, b == Blanco::JugadorEnemigo ? NPC_Class::Zombie : NPC_Class::Plant, 100);
                objetivo_ = &j.gameObject();
                return [&j] { return j.healthPlayer; };
            }
            case Blanco::Salud: {
                Health& h = conCaja("Lapida", "Untagged").addComponent<Health>();
                h.tipoDeEntidad = Health::EntityType::IA;
                return [&h] { return static_cast<int>(h.currentHealth); };
            }
            case Blanco::Estructura: {
                EstructuraSalud& e = conCaja("Huerto", "Estructura").addComponent<EstructuraSalud>();
                e.estructuraClass = NPC_Class::Zombie;
                // Set before the structure starts, so that its health begins at 100 like that of
                // the others.
                e.saludMaxima = 100;
                return [&e] { return static_cast<int>(e.saludActual); };
            }
            case Blanco::Decoracion: {
                Scr_Decorations& d = conCaja("Maceta", "Decoracion").addComponent<Scr_Decorations>();
                // A decoration counts hits rather than health, so one hit reads as 99 whatever the
                // damage.
                return [&d] { return 100 - d.GolpesRecibidos(); };
            }
            case Blanco::Muro:
                conCaja("Muro", "Untagged");
                // Matches the -1 that the wall's row expects.
                return [] { return -1; };
        }
        return [] { return -1; };
    }

    // Removes the target, the effects, the bullets and the impact sounds of one row.
    void limpiar() {
        engine::destroy(*objetivo_);
        for (Marca* m : engine::findAll<Marca>()) engine::destroy(m->gameObject());
        // Bounce copies are still flying when a row ends and would strike the next row's target.
        for (Scr_Bullet* b : balas()) engine::destroy(b->gameObject());
        // The sound objects are recognised by name. One left behind would let the next row's sound
        // check pass without a new sound.
        for (engine::SlotHandle h : eng().sceneObjects())
            if (engine::GameObject* o = eng().object(h); o && o->name == "SonidoImpactoBala")
                engine::destroy(*o);
        // The next target goes to the same spot, so a frame passes with everything marked for
        // destruction before it is built.
        stepFrames(1);
    }

    Scr_PlayerStats* tirador_ = nullptr;
    Scr_WeaponController* arma_ = nullptr;
    engine::GameObject* objetivo_ = nullptr;
    // These have no initial value here; the constructor fills all five before a shot uses them.
    engine::GameObject *explosion_, *splash_, *fuego_, *hielo_, *rebote_;
};

// Own-side NPCs, brains and plants stop the bullet but take nothing and leave the streak at 5.
// Players get burn, slow and bounce on either side, and only the enemy one loses health. The
// structure takes the splash alone, 100 - 3 = 97, and an enemy NPC takes the direct hit alone, 100
// - 10 = 90. Only NPCs and brains feed the marigold total.
const Fila kFilas[] = {
    {"NPC del mismo lado", Blanco::NpcAmigo, 100, nullptr, false, false, false, 5, false, 0},
    {"cerebro del mismo lado", Blanco::CerebroAmigo, 100, nullptr, false, false, false, 5, false, 0},
    {"planta del mismo lado", Blanco::PlantaAmiga, 100, nullptr, false, false, false, 5, false, 0},
    {"NPC enemigo", Blanco::Npc, 90, "Explosion", true, true, true, 6, true, 1},
    {"cerebro enemigo", Blanco::Cerebro, 90, "Explosion", true, true, true, 6, true, 1},
    {"planta enemiga", Blanco::Planta, 90, "Explosion", true, false, false, 6, true, 0},
    {"jugador enemigo", Blanco::JugadorEnemigo, 90, "Splash", true, true, false, 0, true, 0},
    {"jugador del mismo lado", Blanco::JugadorAmigo, 100, "Splash", true, true, false, 0, true, 0},
    {"componente de salud", Blanco::Salud, 90, "Explosion", false, false, false, 0, true, 0},
    {"estructura enemiga", Blanco::Estructura, 97, "Splash", false, false, false, 0, false, 2},
    {"decoracion", Blanco::Decoracion, 99, "Splash", false, false, false, 0, false, 0},
    {"muro", Blanco::Muro, -1, "Splash", false, false, false, 0, false, 0},
};

// Each row runs twice, once with only the sweep to find the target and once with a collider that
// can also report a contact. Both must give the same result, so an impact handled by both ways
// would show up as doubled damage or effects.
TEST_F(BulletImpactTest, ImpactByWhatWasHit) {
    for (bool conCollider : {false, true}) {
        for (const Fila& f : kFilas) {
            SCOPED_TRACE(std::string(f.nombre) + (conCollider ? ", con contacto" : ", solo barrido"));
            std::function<int()> vida = construir(f.blanco);
            stepFrames(1);  // starts: health values
            // Starting at 5 makes the three outcomes distinct: 6 for a climb, 0 for a reset, 5 for
            // untouched.
            tirador_->hitStreakCount = 5;
            tirador_->lastHitEnemyTime = engine::Time::time();  // no timeout of the streak meanwhile
            arma_->dañoAcumuladoCempasuchil = {};
            // The HUD keeps the numbers of earlier rows, so only the increase is compared.
            const std::size_t numerosAntes = numeros().size();

            engine::Ref<Scr_Bullet> bala = &disparar(conCollider);
            // The flight of 2.5 units to the target takes about 0.05 s, so 30 frames leave ample
            // room.
            ASSERT_TRUE(stepUntil([&] { return !bala; }, 30)) << "the bullet never hit";

            EXPECT_EQ(vida(), f.vidaTras);
            // Expected in every row: even a target that takes no damage makes the impact sound.
            EXPECT_TRUE(engine::GameObject::find("SonidoImpactoBala"));
            EXPECT_EQ(contar("Explosion"), f.efecto && std::string(f.efecto) == "Explosion" ? 1 : 0);
            EXPECT_EQ(contar("Splash"), f.efecto && std::string(f.efecto) == "Splash" ? 1 : 0);
            EXPECT_EQ(contar("Fuego"), f.quemadura ? 1 : 0);
            EXPECT_EQ(contar("Hielo"), f.congelamiento ? 1 : 0);
            // The total holds the direct damage of 10 and leaves out the splash of 3.
            EXPECT_EQ(arma_->dañoAcumuladoCempasuchil[0], f.cempasuchil ? 10.0f : 0.0f);
            EXPECT_EQ(tirador_->hitStreakCount, f.racha);
            EXPECT_EQ(contar("Rebote"), f.rebote ? 1 : 0);
            int copias = 0;
            for (Scr_Bullet* b : balas()) copias += b->esClonRebote ? 1 : 0;
            EXPECT_EQ(copias, f.rebote ? 1 : 0);
            EXPECT_EQ(numeros().size() - numerosAntes, static_cast<std::size_t>(f.numeros));

            limpiar();
        }
    }
}

// The trigger reaches 0.2 units beyond the body's face, and at this speed a physics step covers
// about 1 unit. The bullet therefore meets both in one step and gets two reports for the same NPC.
TEST_F(BulletImpactTest, ABulletReachingAnNpcTwiceInOneStepDamagesItOnce) {
    Scr_BasicNPC& npc = crearNPC({0, 1, 0}, NPC_Class::Zombie, 100);
    // A trigger around the body that the bullet enters in the same step as it strikes the body.
    npc.gameObject().addComponent<engine::SphereCollider>().isTrigger = true;
    npc.gameObject().getComponent<engine::SphereCollider>()->setRadius(0.7f);
    stepFrames(1);
    engine::Ref<Scr_Bullet> bala = &disparar(true);
    // A bounce copy could come back and hit the NPC again, which would look like the double damage
    // tested for here.
    bala->tieneRebote = false;
    ASSERT_TRUE(stepUntil([&] { return !bala; }, 30));
    // A second count of the same impact would leave 80.
    EXPECT_EQ(npc.currentHealth, 90);
}

}  // namespace
