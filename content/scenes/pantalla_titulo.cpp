#include "content/scenes/pantalla_titulo.h"

#include <string>

#include "content/scenes/construccion_ui.h"
#include "engine/audio/audio_library.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_assets.h"
#include "frontend/CloudSpawner.h"
#include "frontend/OsciladorMenu.h"
#include "frontend/TitleScreenScroll.h"

namespace content {

namespace {

using engine::GameObject;

// A line of text with a dark copy under it, so it reads on any part of the panorama.
GameObject& RotuloConSombra(const std::string& nombre, GameObject& padre, glm::vec2 desde, glm::vec2 hasta,
                            const std::string& texto, int tamano) {
    GameObject& o = Elemento(nombre, &padre);
    Tramo(o, desde, hasta);
    engine::Text& sombra = Rotulo(nombre + "_Sombra", o, texto, tamano, {0.1f, 0.15f, 0.05f, 0.8f});
    sombra.rectTransform()->setAnchoredPosition({4, -4});
    Rotulo(nombre + "_Texto", o, texto, tamano, {1.0f, 0.95f, 0.7f, 1});
    return o;
}

// A row of plants along a strip of ground, so the slide reads as a walk along the garden.
void Plantas(GameObject& suelo, int cuantas, engine::Color color, float alto) {
    for (int i = 0; i < cuantas; ++i) {
        GameObject& p = Elemento("Planta " + std::to_string(i + 1), &suelo);
        const float x = (static_cast<float>(i) + 0.3f) / static_cast<float>(cuantas);
        Tramo(p, {x, 0.55f}, {x + 0.35f / static_cast<float>(cuantas), 0.55f + alto});
        Pintura(p, color);
    }
}

}  // namespace

TitleScreenScroll& ConstruirPantallaDeTitulo(GameObject& lapida, engine::Text& nombreDelJugador) {
    GameObject& lienzo = GameObject::create("CanvasTitulo");
    // Behind the menu's canvas: the panorama stays as the menu's backdrop.
    lienzo.addComponent<engine::Canvas>().sortingOrder = -1;
    Pintura(Capa("Cielo", lienzo), {0.53f, 0.76f, 0.93f, 1});

    GameObject& sol = Elemento("Sol", &lienzo);
    Colocar(sol, {0.85f, 0.8f}, {0, 0}, {110, 110});
    Pintura(sol, {1.0f, 0.9f, 0.45f, 1});
    // Clouds drift across the upper sky, behind the hills.
    GameObject& nubes = Elemento("Nubes", &lienzo);
    Tramo(nubes, {0, 0.45f}, {1, 1});
    // The spawner takes its area as it wakes and places its first clouds at start.
    nubes.addComponent<CloudSpawner>().cloudSprites = {engine::UiAssets::addSprite("Nube_1", 240, 90),
                                                       engine::UiAssets::addSprite("Nube_2", 180, 70),
                                                       engine::UiAssets::addSprite("Nube_3", 300, 110)};
    // Parallax: the far hills are half a screen wider than it, the garden twice as wide, and each slides
    // until its right edge meets the screen's, so the near one travels twice as far.
    GameObject& colinas = Elemento("Colinas", &lienzo);
    Tramo(colinas, {0, 0}, {1.5f, 0.42f});
    Pintura(colinas, {0.55f, 0.72f, 0.42f, 1});
    // Hilltops of uneven height, so the far layer's slide shows.
    const float cimas[] = {0.25f, 0.12f, 0.3f, 0.18f, 0.08f, 0.28f, 0.15f, 0.22f, 0.1f};
    for (int i = 0; i < 9; ++i) {
        GameObject& c = Elemento("Cima " + std::to_string(i + 1), &colinas);
        const float x = static_cast<float>(i) / 9.0f;
        Tramo(c, {x, 1}, {x + 0.1f, 1 + cimas[i]});
        Pintura(c, {0.5f, 0.68f, 0.4f, 1});
    }
    GameObject& huerto = Elemento("Huerto", &lienzo);
    Tramo(huerto, {0, 0}, {2, 1});
    GameObject& suelo = Elemento("Suelo", &huerto);
    Tramo(suelo, {0, 0}, {1, 0.2f});
    Pintura(suelo, {0.45f, 0.33f, 0.2f, 1});
    Plantas(suelo, 16, {0.25f, 0.55f, 0.2f, 1}, 0.7f);

    // The cover rides on the garden's first screen and slides off with it.
    GameObject& portada = Elemento("Portada", &huerto);
    Tramo(portada, {0, 0}, {0.5f, 1});
    GameObject& logo = RotuloConSombra("Logo", portada, {0, 0.55f}, {1, 0.8f}, "HUERTO", 120);
    OsciladorMenu& vaiven = logo.addComponent<OsciladorMenu>();
    vaiven.usarRotacion = true;
    vaiven.heaveAltura = 8;
    RotuloConSombra("Lema", portada, {0, 0.45f}, {1, 0.55f}, "Defiende el huerto de los zombis", 32);
    // Over the whole cover, so a press anywhere starts.
    GameObject& pulsar = Capa("BotonTitulo", portada);
    pulsar.addComponent<engine::Image>().color = {0, 0, 0, 0};
    engine::Button& boton = pulsar.addComponent<engine::Button>();
    RotuloConSombra("Pulsa", pulsar, {0, 0.25f}, {1, 0.33f}, "PULSA PARA EMPEZAR", 36)
        .addComponent<OsciladorMenu>()
        .heaveAltura = 6;

    // The menu's stone and its name sign, which drops onto it, both behind the menu's buttons.
    GameObject& piedra = Elemento("Lapida", &lapida);
    piedra.transform().setSiblingIndex(0);
    Colocar(piedra, {0, 0}, {25, 92}, {250, 376});
    Pintura(piedra, {0.55f, 0.56f, 0.6f, 0.95f});
    GameObject& cartel = Elemento("CartelHuerto", &lapida);
    // Over the stone and under the menu's panels.
    cartel.transform().setSiblingIndex(1);
    Colocar(cartel, {0, 0}, {20, 462}, {260, 110});
    Pintura(cartel, {0.55f, 0.36f, 0.18f, 1});
    GameObject& rotulo = Elemento("CartelHuerto_Rotulo", &cartel);
    Tramo(rotulo, {0, 0.3f}, {1, 1});
    Rotulo("CartelHuerto_Texto", rotulo, "HUERTO", 56, {1.0f, 0.95f, 0.7f, 1});
    cartel.addComponent<engine::AudioSource>().playOnAwake = false;
    // The sign also carries the player's name, under the game's.
    nombreDelJugador.transform().setParent(&cartel.transform(), false);
    Colocar(nombreDelJugador.gameObject(), {0.5f, 0}, {0, 6}, {240, 26});
    nombreDelJugador.alignment = engine::TextAnchor::MiddleCenter;
    nombreDelJugador.fontSize = 18;

    return ConReferencias<TitleScreenScroll>("PantallaTitulo", [&](TitleScreenScroll& t) {
        t.layers = {{&engine::ensureRectTransform(colinas), 0, true},
                    {&engine::ensureRectTransform(huerto), 0, true}};
        t.mainMenuLapida = &lapida;
        t.triggerButton = &boton;
        t.objetosAPagarAlFinal = {&portada};
        t.objetosQueCaen = {&engine::ensureRectTransform(cartel)};
        t.sonidoCaida = engine::AudioLibrary::clip("Titulo_CaidaCartel");
        lapida.setActive(false);
    });
}

}  // namespace content
