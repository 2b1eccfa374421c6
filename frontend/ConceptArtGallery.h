#pragma once
// The menu's concept-art gallery: one artwork at a time with its texts and a position counter,
// navigation by buttons, arrows and swipes, wheel and pinch zoom with panning, a double tap that
// resets the zoom, navigation sounds, fades between artworks and an animated exit.
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

struct ArteData {
    engine::SpriteHandle sprite;
    std::string titulo;
    std::string autor;
    std::string descripcion;
};

class ConceptArtGallery : public engine::Component {
public:
    HUERTO_COMPONENT(ConceptArtGallery)

    engine::Ref<engine::GameObject> panelGaleria;
    engine::Ref<engine::Button> botonAbrir, botonSiguiente, botonAnterior, botonSalir;
    engine::Ref<engine::Image> imagenArte;
    engine::Ref<engine::CanvasGroup> grupoImagenArte;  // the image's own group when left unset
    engine::Ref<engine::RectTransform> contenedorZoom;
    std::vector<ArteData> artes;
    engine::Ref<engine::Text> textoTitulo, textoAutor, textoDescripcion;
    engine::Ref<engine::RectTransform> contenedorMarco;
    bool noAgrandarMasQueOriginal = false;
    engine::Ref<engine::Animator> animatorBG;
    std::string nombreTriggerSalida = "Exit";
    float duracionAnimacionSalida = 1.5f;  // s from the exit trigger to hiding the panel
    float duracionTransicion = 0.25f;      // s of each half of an artwork change
    engine::Ref<engine::Text> textoProgreso;
    bool permitirInputTeclado = true;
    bool permitirSwipe = true;
    float umbralSwipePixeles = 80;
    bool permitirZoom = true;
    float zoomMinimo = 1, zoomMaximo = 3;  // a reversed range is taken in order
    float velocidadZoomScroll = 0.5f;      // zoom per wheel unit
    float velocidadZoomPinch = 0.01f;      // zoom per pixel of pinch distance change
    engine::Ref<engine::CanvasGroup> grupoInterfaz;
    float duracionFadeInterfaz = 0.2f;
    bool permitirDobleTapResetZoom = true;
    float ventanaDobleTap = 0.3f;                  // s of unscaled time between the taps
    engine::Ref<engine::AudioSource> fuenteAudio;  // the component's own when left unset
    std::vector<engine::AudioClipPtr> sonidosSiguiente, sonidosAnterior;
    float volumenSonidoNavegacion = 1;

    int indiceActual = 0;
    bool estaCerrando = false;
    bool estaTransicionando = false;
    glm::vec2 inicioArrastre{0.0f};
    bool arrastrando = false;
    bool arrastreEsSwipe = false;
    float zoomActual = 1;
    glm::vec2 desplazamientoPan{0.0f};
    float distanciaPinchAnterior = -1;
    bool interfazVisible = true;
    float tiempoUltimoTap = -999;

    void AbrirGaleria();
    void Siguiente();
    void Anterior();
    void CerrarGaleria();
    bool HayArtes() const { return !artes.empty(); }

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void Navegar(int paso, const std::vector<engine::AudioClipPtr>& sonidos);
    void MostrarArteActual(bool alAbrir);
    void AjustarTamanoImagen(const engine::SpriteHandle& sprite);
    void MostrarInterfazInmediato();
    void ManejarTeclado();
    void ManejarZoom();
    void ManejarArrastre();
    void IniciarArrastre(glm::vec2 p);
    void ContinuarArrastre(glm::vec2 p);
    void FinalizarArrastre(glm::vec2 p);
    void ComprobarDobleTap();
    void AplicarZoom(float delta);
    void AplicarTransformacion();
    void ResetearZoom();
    void ActualizarVisibilidadInterfaz();
    void SetBotonesInteractuables(bool v);
    void NormalizarRangoZoom();
    glm::vec2 LimitarPan(glm::vec2 pan) const;
    engine::Routine TransicionarArte();
    engine::Routine Fade(engine::Ref<engine::CanvasGroup> grupo, float from, float to, float duracion);
    engine::Routine FadeInterfaz(float destino);
    engine::Routine RutinaCerrar();

    engine::RoutineHandle transicion_, fadeInterfaz_, cierre_;
    glm::vec2 ultimaPosicionArrastre_{0.0f};
    engine::Subscription subs_[4];
};
