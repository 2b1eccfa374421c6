#include "content/scenes/noticias_y_galeria.h"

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
#include "frontend/ConceptArtGallery.h"
#include "frontend/NewsPanelManager.h"

namespace content {

namespace {

using engine::GameObject;

constexpr engine::Color kCrema{1.0f, 0.95f, 0.8f, 1};

// The news the game ships with: the picture's name and size, the headline and the text (lines broken by
// hand, as the board's text does not wrap).
struct Noticia {
    const char* imagen;
    const char* titulo;
    const char* texto;
};
constexpr Noticia kNoticias[] = {
    {"Noticia_Temporada", "¡Empieza la temporada de zombis!",
     "Las oleadas llegan cada vez más deprisa.\nLevanta las estructuras y planta defensas en las macetas."},
    {"Noticia_Sobres", "Sobres nuevos en la tienda",
     "El Sobre Cosecha trae personajes que aún no tienes.\nGana monedas en las partidas para comprarlo."},
    {"Noticia_Girasol", "Girasol, el apoyo del huerto",
     "Cura a su equipo y aguanta en primera línea.\nDesbloquéalo y pruébalo en Ops."},
    {"Noticia_Locura", "¿Te atreves con Locura?",
     "La dificultad más alta, sin límite de oleadas.\n¿Cuánto resistirá tu huerto?"},
};

// The artworks of the gallery: picture (name and pixel size), title, author and description.
struct Obra {
    const char* imagen;
    int ancho, alto;
    const char* titulo;
    const char* autor;
    const char* descripcion;
};
constexpr Obra kObras[] = {
    {"Arte_Lanzaguisantes", 1600, 1200, "Lanzaguisantes", "Marta Olivares",
     "Primeros bocetos del defensor más veterano del huerto."},
    {"Arte_Girasol", 1200, 1600, "Girasol", "Marta Olivares", "Estudio de pétalos y de su pose de curación."},
    {"Arte_Zombi", 1600, 1000, "El zombi de a pie", "Iker Salcedo",
     "Ropa rota, paso lento y mucha hambre de plantas."},
    {"Arte_Huerto", 1920, 1080, "El huerto de noche", "Iker Salcedo",
     "Color y luz del mapa antes de la primera oleada."},
    {"Arte_Macetas", 1400, 1400, "Macetas", "Nuria Bermejo",
     "Cada maceta acoge una planta defensora de la lista."},
};

// A full-screen panel with a dark backdrop that takes the presses meant for the menu behind it.
GameObject& PanelModal(const std::string& nombre, GameObject& lapida) {
    GameObject& panel = Capa(nombre, lapida);
    panel.addComponent<engine::Image>().color = {0.05f, 0.08f, 0.05f, 0.92f};
    return panel;
}

// A text over the fractions [desde, hasta] of its parent.
engine::Text& Linea(const std::string& nombre, GameObject& padre, glm::vec2 desde, glm::vec2 hasta,
                    int tamano, engine::TextAnchor alineacion = engine::TextAnchor::MiddleCenter) {
    GameObject& o = Elemento(nombre, &padre);
    Tramo(o, desde, hasta);
    engine::Text& t = o.addComponent<engine::Text>();
    t.fontSize = tamano;
    t.color = kCrema;
    t.alignment = alineacion;
    t.raycastTarget = false;
    return t;
}

}  // namespace

NewsPanelManager& ConstruirNoticias(GameObject& lapida, engine::Button& abrir) {
    GameObject& panel = PanelModal("PanelNoticias", lapida);
    Linea("TituloNoticias", panel, {0, 0.86f}, {1, 0.96f}, 48).text = "NOTICIAS";
    // The card fades out and in as the items change.
    GameObject& tarjeta = Elemento("TarjetaNoticia", &panel);
    Tramo(tarjeta, {0.2f, 0.14f}, {0.8f, 0.84f});
    Pintura(tarjeta, {0.2f, 0.28f, 0.18f, 1});
    engine::CanvasGroup& fundido = tarjeta.addComponent<engine::CanvasGroup>();
    GameObject& imagen = Elemento("ImagenNoticia", &tarjeta);
    // Pivoted at its middle, so a picture of another shape sits centred in the slot.
    Tramo(imagen, {0.04f, 0.42f}, {0.96f, 0.95f}).setPivot({0.5f, 0.5f});
    engine::Image& foto = Pintura(imagen, engine::Color::white());
    foto.preserveAspect = true;
    engine::Text& titulo = Linea("TituloNoticia", tarjeta, {0.04f, 0.28f}, {0.96f, 0.4f}, 30);
    engine::Text& texto = Linea("TextoNoticia", tarjeta, {0.04f, 0.04f}, {0.96f, 0.27f}, 20);

    // Outside the panel, so the items keep rotating while it is closed.
    NewsPanelManager& n = GameObject::create("Noticias").addComponent<NewsPanelManager>();
    for (const Noticia& item : kNoticias)
        n.newsGroups.push_back(
            {engine::UiAssets::addSprite(item.imagen, 1024, 512), item.titulo, item.texto});
    n.imageSlot = &foto;
    n.titleSlot = &titulo;
    n.descriptionSlot = &texto;
    n.canvasGroup = &fundido;

    Boton("SiguienteNoticia", panel, {1, 0.5f}, {-60, 0}, {80, 80}, ">",
          Llamar(engine::Ref<NewsPanelManager>(&n), &NewsPanelManager::ForceNext));
    Boton("CerrarNoticias", panel, {0.5f, 0}, {0, 30}, {220, 48}, "CERRAR", Activar(&panel, false));
    abrir.onClick.add(Activar(&panel, true));
    panel.setActive(false);
    return n;
}

ConceptArtGallery& ConstruirGaleria(GameObject& lapida, engine::Button& abrir) {
    GameObject& panel = PanelModal("PanelGaleria", lapida);
    GameObject& marco = Elemento("MarcoGaleria", &panel);
    Tramo(marco, {0.18f, 0.22f}, {0.82f, 0.82f});
    Pintura(marco, {0.12f, 0.12f, 0.1f, 1});
    // Scaled and moved for the zoom and the pan; the artwork sits at its middle, sized to fit the frame.
    GameObject& zoom = Capa("ZoomGaleria", marco);
    GameObject& arte = Elemento("ImagenArte", &zoom);
    Colocar(arte, {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::Image& imagen = Pintura(arte, engine::Color::white());
    arte.addComponent<engine::CanvasGroup>();

    // The controls fade out while the artwork is zoomed in.
    GameObject& interfaz = Capa("InterfazGaleria", panel);
    engine::CanvasGroup& controles = interfaz.addComponent<engine::CanvasGroup>();
    engine::Text& titulo = Linea("TituloArte", interfaz, {0.1f, 0.9f}, {0.9f, 0.98f}, 40);
    engine::Text& autor = Linea("AutorArte", interfaz, {0.1f, 0.84f}, {0.9f, 0.9f}, 22);
    engine::Text& descripcion = Linea("DescripcionArte", interfaz, {0.05f, 0.13f}, {0.95f, 0.21f}, 22);
    engine::Text& progreso =
        Linea("ProgresoArte", interfaz, {0.82f, 0.9f}, {0.97f, 0.98f}, 28, engine::TextAnchor::MiddleRight);
    engine::Button& anterior = Boton("ArteAnterior", interfaz, {0, 0.5f}, {40, 0}, {90, 90}, "<", {});
    engine::Button& siguiente = Boton("ArteSiguiente", interfaz, {1, 0.5f}, {-40, 0}, {90, 90}, ">", {});
    engine::Button& salir = Boton("CerrarGaleria", interfaz, {0.5f, 0}, {0, 30}, {220, 48}, "CERRAR", {});

    return ConReferencias<ConceptArtGallery>("Galeria", [&](ConceptArtGallery& g) {
        g.panelGaleria = &panel;
        g.botonAbrir = &abrir;
        g.botonSiguiente = &siguiente;
        g.botonAnterior = &anterior;
        g.botonSalir = &salir;
        g.imagenArte = &imagen;
        g.contenedorZoom = &engine::ensureRectTransform(zoom);
        g.contenedorMarco = &engine::ensureRectTransform(marco);
        g.grupoInterfaz = &controles;
        g.textoTitulo = &titulo;
        g.textoAutor = &autor;
        g.textoDescripcion = &descripcion;
        g.textoProgreso = &progreso;
        for (const Obra& o : kObras)
            g.artes.push_back(
                {engine::UiAssets::addSprite(o.imagen, o.ancho, o.alto), o.titulo, o.autor, o.descripcion});
        g.sonidosSiguiente = {engine::AudioLibrary::clip("Galeria_Pasar_1"),
                              engine::AudioLibrary::clip("Galeria_Pasar_2")};
        g.sonidosAnterior = {engine::AudioLibrary::clip("Galeria_Volver")};
        g.gameObject().addComponent<engine::AudioSource>().playOnAwake = false;
    });
}

}  // namespace content
