/*
 * Builds the character selection scene. The definitions of both sides are loaded once, and those
 * two lists feed the group buttons, the variant buttons, the controller's groups and the
 * quick-pick row, plants before zombies in each. Objects that others point at come first: canvas,
 * cues and viewer, then the controller, then the quick panel and the class setup. Button presses
 * reach the ViewerControler through a checked reference, and the controller is given the viewer,
 * the cues and the name of the scene to start.
 */
#include "content/scenes/seleccion_personajes.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/construccion_ui.h"
#include "content/scenes/ops_map.h"
#include "data/Scrb_CharacterSpawnData.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_library.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/fx/light.h"
#include "engine/fx/material.h"
#include "engine/fx/render_settings.h"
#include "engine/io/definition_assets.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_assets.h"
#include "frontend/AreaMovimiento.h"
#include "frontend/CharacterViewer.h"
#include "frontend/ClassSetup.h"
#include "frontend/Scr_CharacterSelectPanel.h"
#include "frontend/SkyBoxController.h"
#include "frontend/ViewerControler.h"
#include "frontend/audioControler.h"
#include "match/Scr_CharacterSelectionManager.h"

namespace content {

namespace {

using engine::GameObject;
using CharacterRef = engine::DefinitionRef<Scrb_CharacterSpawnData>;

// Each side's characters, one group each; the first of a side is the group shown when the side is chosen.
constexpr std::array<const char*, 2> kPlantas = {"lanzaguisantes", "girasol"};
constexpr std::array<const char*, 2> kZombis = {"boogalu", "magnetozeta"};
// The ability icons the viewer shows per class, as the characters of that class carry them.
constexpr std::array<const char*, 3> kIconosGuisante = {"Habilidad_Guisantralladora", "Habilidad_Dash",
                                                        "Habilidad_ModoHiper"};
// Both icon lists keep the slot order that character_templates.cpp gives the two plants; a change
// of slots there has to be repeated here.
constexpr std::array<const char*, 3> kIconosGirasol = {"Habilidad_BombaDeFrijol", "Habilidad_ModoHiper",
                                                       "Habilidad_Dash"};

// Fixes the size at 200 by 48, so callers must step further than that to keep buttons apart: the
// side buttons are 220 apart in x, the group buttons 60 in y.
engine::Button& BotonEn(const std::string& nombre, GameObject& padre, glm::vec2 posicion,
                        const std::string& texto, std::function<void()> alPulsar) {
    return Boton(nombre, padre, {0, 0}, posicion, {200, 48}, texto, std::move(alPulsar));
}

engine::Text& EtiquetaEn(const std::string& nombre, GameObject& padre, glm::vec2 posicion, glm::vec2 tamano) {
    engine::Text& t = Texto(nombre, &padre);
    Colocar(t.gameObject(), {0, 0}, posicion, tamano);
    return t;
}

// Skips a name whose definition does not load, so the result may hold fewer than two characters or
// none. Callers go by its size and not by the length of the name array.
std::vector<CharacterRef> Cargar(const std::array<const char*, 2>& nombres) {
    std::vector<CharacterRef> out;
    for (const char* n : nombres)
        if (CharacterRef c = engine::DefinitionAssets::load<Scrb_CharacterSpawnData>(n)) out.push_back(c);
    return out;
}

// Unlike Cargar it drops nothing: one handle per name, in order, so icon i stays in line with
// ability box i.
std::vector<engine::SpriteHandle> Sprites(const std::array<const char*, 3>& nombres) {
    std::vector<engine::SpriteHandle> out;
    for (const char* n : nombres) out.push_back(engine::UiAssets::sprite(n));
    return out;
}

// A cue of the scene's list: its own source with a short clip.
engine::AudioSource& Cue(GameObject& padre, const std::string& clip) {
    GameObject& o = GameObject::create("Cue_" + clip);
    o.transform().setParent(&padre.transform(), false);
    engine::AudioSource& s = o.addComponent<engine::AudioSource>();
    s.playOnAwake = false;
    s.clip = engine::AudioLibrary::clip(clip);
    return s;
}

CharacterViewer& Visor(GameObject& lienzo, audioControler& cues) {
    return ConReferencias<CharacterViewer>("Visor", [&](CharacterViewer& v) {
        // The camera stands at (0, 1.5, 0), so the model is 6 units along z from it and 0.7 below
        // its height.
        v.transform().setPosition({0, 0.8f, 6});
        v.speed = 20;
        v.audioControler = &cues;
        v.text = &EtiquetaEn("NombrePersonaje", lienzo, {780, 600}, {460, 48});
        v.textClassName = &EtiquetaEn("ClasePersonaje", lienzo, {780, 550}, {460, 40});
        v.textDesc = &EtiquetaEn("DescripcionPersonaje", lienzo, {780, 380}, {460, 160});
        GameObject& emblema = Elemento("EmblemaClase", &lienzo);
        Colocar(emblema, {0, 0}, {700, 550}, {64, 64});
        v.classSelected = &emblema.addComponent<engine::Image>();
        // Three boxes for the three names in each icon list, at x 780, 870 and 960: 72 wide with a
        // step of 90 leaves gaps of 18.
        for (int i = 0; i < 3; ++i) {
            GameObject& caja = Elemento("Habilidad " + std::to_string(i + 1), &lienzo);
            Colocar(caja, {0, 0}, {780.0f + 90.0f * static_cast<float>(i), 280}, {72, 72});
            v.habilitiesBox.emplace_back(&caja.addComponent<engine::Image>());
        }
        v.peaHabilities = Sprites(kIconosGuisante);
        v.sunFlowerHabilities = Sprites(kIconosGirasol);
    });
}

// The turning sky: a material of its own with the angle the controller turns.
void Cielo() {
    auto cielo = std::make_shared<engine::Material>("Cielo_Huerto");
    cielo->setFloat("_Rotation", 0);
    engine::RenderSettings::setSkybox(std::move(cielo));
    GameObject::create("Cielo").addComponent<SkyBoxController>();
}

}  // namespace

void ConstruirSeleccionDePersonajes() {
    // Found here when the game was launched on this scene; otherwise the one from the menu keeps the choice.
    GameObject::create("SeleccionDePersonaje").addComponent<Scr_CharacterSelectionManager>();
    GameObject& camara = GameObject::create("Main Camera");
    camara.tag = "MainCamera";
    camara.transform().setPosition({0, 1.5f, 0});
    camara.addComponent<engine::Camera>();
    GameObject& sol = GameObject::create("Sol");
    sol.addComponent<engine::Light>().type = engine::LightType::Directional;
    Cielo();

    GameObject::create("EventSystem").addComponent<engine::EventSystem>();
    GameObject& lienzo = GameObject::create("Canvas");
    lienzo.addComponent<engine::Canvas>();
    engine::ensureRectTransform(lienzo);

    // Behind every control, so that a drag anywhere else turns the model.
    GameObject& zona = Capa("ZonaGiro", lienzo);
    // Alpha 0 keeps the zone invisible; it is there for the pointer and not to be seen.
    zona.addComponent<engine::Image>().color = {0, 0, 0, 0};

    audioControler& cues = ConReferencias<audioControler>("Cues", [](audioControler& a) {
        // The position in this list is the cue's index, 0 to 2, so a clip inserted before the end
        // shifts the ones after it.
        for (const char* clip : {"Personajes_Cambio", "Personajes_Grupo", "Personajes_Inicio"})
            a.audioSources.emplace_back(&Cue(a.gameObject(), clip));
    });
    CharacterViewer& visor = Visor(lienzo, cues);
    // On the zone, whose pointer events it takes.
    zona.addComponent<AreaMovimiento>().characterViewer = &visor.transform();

    // Both lists end with this function while the buttons live on, which is why the callbacks
    // below capture each character by value and not by reference.
    const std::vector<CharacterRef> plantas = Cargar(kPlantas);
    const std::vector<CharacterRef> zombis = Cargar(kZombis);
    // Filled while the ViewerControler is set up and handed to ClassSetup at the very end, so that
    // block has to stay after the controller's. The order is plants, then zombies.
    std::vector<engine::Ref<GameObject>> botonesDeVariante;

    ConReferencias<ViewerControler>("ViewerControler", [&](ViewerControler& c) {
        const engine::Ref<ViewerControler> escena = &c;
        // Wraps an action on the controller as a plain button callback. It copies the reference
        // and the action, since both are locals here, and looks the controller up at each press;
        // when there is none, the press does nothing.
        const auto conEscena = [escena](auto accion) {
            return [escena, accion] {
                if (ViewerControler* e = escena.get()) accion(*e);
            };
        };
        BotonEn("BandoPlantas", lienzo, {40, 640}, "PLANTAS",
                conEscena([](ViewerControler& e) { e.ElegirVando(ViewerControler::kBandoPlanta); }));
        BotonEn("BandoZombis", lienzo, {260, 640}, "ZOMBIS",
                conEscena([](ViewerControler& e) { e.ElegirVando(ViewerControler::kBandoZombie); }));
        // Plants first: CharacterSelector[0] is theirs and [1] the zombies', even when a side
        // loaded no characters, and the groups are appended in the same order.
        for (const std::vector<CharacterRef>* lado : {&plantas, &zombis}) {
            GameObject& selector = Capa(lado == &plantas ? "SelectorPlantas" : "SelectorZombis", lienzo);
            c.CharacterSelector.emplace_back(&selector);
            // Starts again for each side, so both columns use the same places: 560, then 500.
            float y = 560;
            for (const CharacterRef& p : *lado) {
                BotonEn("Grupo_" + p->characterName, selector, {40, y}, p->characterName,
                        conEscena([p](ViewerControler& e) { e.SeleccionarGrupo(p); }));
                GameObject& variantes = Capa("Variantes_" + p->characterName, lienzo);
                variantes.setActive(false);
                engine::Button& b =
                    BotonEn("Variante_" + p->characterName, variantes, {300, 560}, p->characterName,
                            conEscena([p](ViewerControler& e) { e.SeleccionarPersonaje(p); }));
                botonesDeVariante.emplace_back(&b.gameObject());
                // Each group has a single variant, the character itself. Its layer hangs from the
                // canvas and not from the side's selector, so hiding the selector does not hide
                // the variants.
                c.grupos.push_back({p, &variantes, {p}});
                y -= 60;
            }
        }
        // The groups of both sides share one vector, so the first zombie sits right after the last
        // plant: at index 2 when both plants loaded, at 0 when none did. The checks matter because
        // with no plants front() would give a zombie group, or be undefined on an empty vector,
        // and with no zombies the index would lie past the end.
        if (!plantas.empty()) c.grupoPlantaDefault = c.grupos.front();
        if (!zombis.empty()) c.grupoZombieDefault = c.grupos[plantas.size()];
        BotonEn("EmpezarPartida", lienzo, {1040, 40}, "EMPEZAR",
                conEscena([](ViewerControler& e) { e.EmpezarPartida(); }));
        engine::Text& aviso = EtiquetaEn("AvisoBloqueado", lienzo, {540, 120}, {400, 40});
        aviso.text = "Personaje bloqueado";
        aviso.gameObject().setActive(false);
        c.lockedFeedbackText = &aviso;
        c.characterViewerScript = &visor;
        c.audioControler = &cues;
        engine::AudioSource& voz = c.gameObject().addComponent<engine::AudioSource>();
        voz.playOnAwake = false;
        c.audioSource = &voz;
        c.selectSound = engine::AudioLibrary::clip("Personajes_Elegido");
        c.gameplaySceneName = kEscenaOpsMap;
    });

    // The quick-pick row: one press chooses and plays on the garden map.
    ConReferencias<Scr_CharacterSelectPanel>("SeleccionRapida", [&](Scr_CharacterSelectPanel& p) {
        GameObject& fondo = Elemento("FondoSeleccionRapida", &lienzo);
        Colocar(fondo, {0, 0}, {40, 40}, {880, 80});
        p.selectionBackground = &fondo.transform();
        // Buttons 200 wide at a step of 220 stand at 0, 220, 440 and 660. Four steps make 880, the
        // width of the background, so a fifth character needs a wider one.
        float x = 0;
        for (const std::vector<CharacterRef>* lado : {&plantas, &zombis})
            for (const CharacterRef& c : *lado) {
                // Character and button are added in the same pass, so entry n of the list belongs
                // to button n. The button gets no callback here; the panel is given the row
                // through selectionBackground.
                p.availableCharacters.push_back(c);
                Boton("Rapido_" + c->characterName, fondo, {0, 0}, {x, 0}, {200, 80}, c->characterName, {});
                x += 220;
            }
        engine::AudioSource& voz = p.gameObject().addComponent<engine::AudioSource>();
        voz.playOnAwake = false;
        p.audioSource = &voz;
        p.selectSound = engine::AudioLibrary::clip("Personajes_Elegido");
        // Set in place of the panel's default name; the scene registry builds the same map for
        // both.
        p.gameplaySceneName = kEscenaOpsMap;
    });

    ConReferencias<ClassSetup>("ClassSetup", [&](ClassSetup& s) { s.characterButtons = botonesDeVariante; });
}

}  // namespace content
