/*
 * Drives the concept art gallery through a simulated mouse, wheel, keyboard and touch device and
 * checks what its panel then shows. The fixture builds the widgets, gallery() wires a
 * ConceptArtGallery to them, and the input helpers step frames so that input is read before the
 * next check. Picture changes, control fades, the double-tap window and the exit animation run on
 * stepped time, so the waits are chosen to fall before or after their ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "frontend/ConceptArtGallery.h"
#include "menu_bits_fixture.h"
#include "support/engine_fixture.h"

namespace {

using namespace menu_bits_test;

// The picture hangs in a chain of frame, zoom and image, so scaling or moving zoom carries the
// image while frame keeps its size. The image has a canvas group of its own, whose alpha tells how
// far a picture change has faded.
class GalleryTest : public testing_support::EngineTest {
protected:
    GalleryTest() {
        engine::GameObject& menu = rectangle("Menu", {1920, 1080}).gameObject();
        openButton = &labelledButton("Open", &menu);
        panel = &rectangle("Gallery", {1920, 1080}, &menu).gameObject();
        controls = &panel->addComponent<engine::CanvasGroup>();
        next = &labelledButton("Next", panel);
        prev = &labelledButton("Prev", panel);
        exit = &labelledButton("Exit", panel);
        frame = &rectangle("Frame", {800, 600}, panel);
        zoom = &rectangle("Zoom", {800, 600}, &frame->gameObject());
        image = &rectangle("Art", {800, 600}, &zoom->gameObject()).gameObject().addComponent<engine::Image>();
        imageGroup = &image->gameObject().addComponent<engine::CanvasGroup>();
        progress = &rectangle("Progress", {200, 40}, panel).gameObject().addComponent<engine::Text>();
        titleText = &rectangle("TitleText", {600, 40}, panel).gameObject().addComponent<engine::Text>();
    }
    // The gallery on its own object, with `count` artworks of 1600 x 600 pixels.
    ConceptArtGallery& gallery(int count, bool withAnimator = false) {
        auto& o = engine::GameObject::create("GalleryLogic");
        // The object stays inactive while its fields are filled, so the component starts up with
        // its panel, buttons and artworks in place. On an active object it could start with null
        // references.
        o.setActive(false);
        auto& g = o.addComponent<ConceptArtGallery>();
        g.panelGaleria = panel;
        g.botonAbrir = openButton;
        g.botonSiguiente = next;
        g.botonAnterior = prev;
        g.botonSalir = exit;
        g.imagenArte = image;
        g.contenedorZoom = zoom;
        g.contenedorMarco = frame;
        g.textoProgreso = progress;
        g.textoTitulo = titleText;
        g.grupoInterfaz = controls;
        for (int i = 0; i < count; ++i)
            g.artes.push_back({engine::UiAssets::addSprite("art" + std::to_string(i), 1600, 600),
                               "Art " + std::to_string(i), "Author", "Text"});
        if (withAnimator) g.animatorBG = &panel->addComponent<engine::Animator>();
        o.setActive(true);
        stepFrames(1);
        return g;
    }
    void wheel(float y) {
        engine::Input::device().scroll({0, y});
        stepFrames(1);
    }
    void press(engine::KeyCode k) {
        engine::Input::device().pressKey(k);
        stepFrames(1);
        engine::Input::device().releaseKey(k);
    }
    // A mouse drag from `from` by `by` pixels over a few frames.
    void drag(glm::vec2 from, glm::vec2 by) {
        auto& d = engine::Input::device();
        d.setMousePosition(from);
        stepFrames(1);
        d.pressMouseButton(0);
        stepFrames(1);
        // Moving in quarters gives the gallery a real drag to follow instead of one jump: for -80
        // from x = 960 the pointer passes 940, 920, 900 and 880.
        for (int i = 1; i <= 4; ++i) {
            d.setMousePosition(from + by * (i / 4.0f));
            stepFrames(1);
        }
        d.releaseMouseButton(0);
        stepFrames(1);
    }
    // A tap lasts two frames, one down and one up, or 2/60 s; the double-tap test subtracts that
    // from its waits.
    void tap(glm::vec2 at = {960, 540}) {
        auto& d = engine::Input::device();
        d.setMousePosition(at);
        d.pressMouseButton(0);
        stepFrames(1);
        d.releaseMouseButton(0);
        stepFrames(1);
    }

    engine::GameObject* panel = nullptr;
    engine::CanvasGroup *controls = nullptr, *imageGroup = nullptr;
    engine::Button *openButton = nullptr, *next = nullptr, *prev = nullptr, *exit = nullptr;
    engine::RectTransform *frame = nullptr, *zoom = nullptr;
    engine::Image* image = nullptr;
    engine::Text *progress = nullptr, *titleText = nullptr;
};

TEST_F(GalleryTest, OpensOnTheFirstArtworkFittedToItsFrame) {
    ConceptArtGallery& g = gallery(12);
    EXPECT_FALSE(panel->activeSelf());
    openButton->click();
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_EQ(progress->text, "1 / 12");
    EXPECT_EQ(titleText->text, "Art 0");
    EXPECT_EQ(image->sprite, g.artes[0].sprite);
    EXPECT_TRUE(image->preserveAspect);
    EXPECT_EQ(image->rectTransform()->sizeDelta(), glm::vec2(800, 300));  // min(800/1600, 600/600)
}

TEST_F(GalleryTest, NavigationWrapsAndFadesOutThenIn) {
    ConceptArtGallery& g = gallery(3);
    openButton->click();
    // Index 0 steps back to 2 of 3, shown as "3 / 3". Had the next click below also counted, it
    // would have wrapped on to "1 / 3", so the later text check shows that it was dropped.
    prev->click();  // from the first to the last
    EXPECT_TRUE(g.estaTransicionando);
    EXPECT_EQ(titleText->text, "Art 0");  // the old artwork fades out first
    next->click();                        // ignored while the change runs
    // At 0.2 s the old picture is nearly gone, by 0.3 s the new one is in place and still faint,
    // and by 0.6 s the fade in is over too.
    stepSeconds(0.2);
    EXPECT_LT(imageGroup->alpha, 0.3f);
    stepSeconds(0.1);
    EXPECT_EQ(progress->text, "3 / 3");
    EXPECT_LT(imageGroup->alpha, 0.5f);
    stepSeconds(0.3);
    EXPECT_FLOAT_EQ(imageGroup->alpha, 1);
    EXPECT_FALSE(g.estaTransicionando);

    press(engine::KeyCode::RightArrow);  // from the last to the first
    stepSeconds(0.6);
    EXPECT_EQ(progress->text, "1 / 3");
    press(engine::KeyCode::LeftArrow);
    stepSeconds(0.6);
    EXPECT_EQ(progress->text, "3 / 3");
}

TEST_F(GalleryTest, ASingleArtworkIsShownAgainWithAFade) {
    gallery(1);
    openButton->click();
    next->click();
    stepSeconds(0.25);
    EXPECT_LT(imageGroup->alpha, 0.1f);
    stepSeconds(0.35);
    EXPECT_EQ(progress->text, "1 / 1");
    EXPECT_FLOAT_EQ(imageGroup->alpha, 1);
}

TEST_F(GalleryTest, AHorizontalDragOfTheThresholdSwipes) {
    struct Case {
        float dx;
        const char* shown;
    };
    // The distances sit on either side of the threshold: 79 does nothing and 80 counts. A drag to
    // the left goes to the next artwork; one to the right goes to the previous, which from the
    // first wraps to the last, "5 / 5".
    const Case cases[] = {{-79, "1 / 5"}, {-80, "2 / 5"}, {79, "1 / 5"}, {80, "5 / 5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        ConceptArtGallery& g = gallery(5);
        openButton->click();
        drag({960, 540}, {c.dx, 30});
        stepSeconds(0.6);
        EXPECT_EQ(progress->text, c.shown);
        // The cases share the panel, buttons and texts, so each one closes and destroys its
        // gallery to leave a single one answering the next open click.
        g.CerrarGaleria();
        engine::destroy(g.gameObject());
        stepSeconds(0.6);  // the double-tap window passes before the next case's press
    }
}

TEST_F(GalleryTest, WheelZoomIsClampedHidesTheControlsAndPansWithinTheExtraSize) {
    ConceptArtGallery& g = gallery(3);
    openButton->click();
    // Two notches raise the zoom from 1 to 2, so a notch is worth 0.5. Ten more would give 2 + 5 =
    // 7, which is cut to the maximum of 3.
    wheel(2);
    EXPECT_FLOAT_EQ(g.zoomActual, 2);
    EXPECT_EQ(zoom->localScale(), glm::vec3(2, 2, 1));
    EXPECT_FALSE(controls->interactable);  // at once, while the alpha fades
    EXPECT_FALSE(controls->blocksRaycasts);
    wheel(10);
    EXPECT_FLOAT_EQ(g.zoomActual, 3);
    stepSeconds(0.25);
    EXPECT_FLOAT_EQ(controls->alpha, 0);

    // Zoomed in, a drag pans and never swipes; it stops at half the extra size: 800 x (3 - 1) / 2.
    drag({960, 540}, {-2000, 100});
    EXPECT_EQ(zoom->anchoredPosition(), glm::vec2(-800, 100));
    stepSeconds(0.6);
    EXPECT_EQ(progress->text, "1 / 3");

    wheel(-1);  // 2.5: the pan is kept, inside the smaller room
    EXPECT_EQ(zoom->anchoredPosition(), glm::vec2(-600, 100));
    // 2.5 - 5 falls below the minimum, so the zoom stops at 1. There the extra size is 800 x (1 -
    // 1) / 2 = 0, which brings the pan back to the centre.
    wheel(-10);
    EXPECT_FLOAT_EQ(g.zoomActual, 1);
    EXPECT_EQ(zoom->anchoredPosition(), glm::vec2(0, 0));
    EXPECT_FALSE(controls->interactable);  // only once the fade in is over
    stepSeconds(0.25);
    EXPECT_FLOAT_EQ(controls->alpha, 1);
    EXPECT_TRUE(controls->interactable);
    EXPECT_TRUE(controls->blocksRaycasts);
}

TEST_F(GalleryTest, TwoFingersPinchToZoom) {
    ConceptArtGallery& g = gallery(2);
    openButton->click();
    auto& d = engine::Input::device();
    // The first frame with both fingers down only sets the starting distance, 100 px. Spreading to
    // 250 px adds 150 px at 0.01 zoom each, so 1 + 1.5 = 2.5; closing to 150 px takes 1 away
    // again.
    d.touchBegin(1, {900, 500});
    d.touchBegin(2, {1000, 500});
    stepFrames(1);
    d.touchMove(2, {1150, 500});  // 150 px further apart
    stepFrames(1);
    EXPECT_NEAR(g.zoomActual, 2.5f, 1e-4f);
    d.touchMove(1, {1000, 500});  // 150 px apart
    stepFrames(1);
    EXPECT_FLOAT_EQ(g.zoomActual, 1.5f);
    d.touchEnd(1);
    d.touchEnd(2);
    stepFrames(2);
    // -1 stands for no pinch under way, so the next pair of fingers does not start from an old
    // distance.
    EXPECT_FLOAT_EQ(g.distanciaPinchAnterior, -1);
    EXPECT_EQ(progress->text, "1 / 2");  // two fingers never swipe
}

TEST_F(GalleryTest, ADoubleTapResetsTheZoomAndAThirdTapStartsAnew) {
    ConceptArtGallery& g = gallery(2);
    openButton->click();
    wheel(2);
    ASSERT_FLOAT_EQ(g.zoomActual, 2);
    tap();
    // The two frames of the first tap already count towards the interval, so waiting 0.2 s less
    // 2/60 s puts the second press 0.2 s after the first.
    stepSeconds(0.2 - 2 / 60.0);
    tap();  // 0.2 s after the first
    EXPECT_FLOAT_EQ(g.zoomActual, 1);

    wheel(2);
    // Three frames have passed since the second press: two of the tap and one of the wheel. If the
    // second tap also opened a window, the third would pair with it and reset the zoom to 1.
    stepSeconds(0.2 - 3 / 60.0);
    tap();  // 0.2 s after the second: a first tap again
    EXPECT_FLOAT_EQ(g.zoomActual, 2);
    stepSeconds(0.4);
    tap();  // outside the window
    EXPECT_FLOAT_EQ(g.zoomActual, 2);
}

TEST_F(GalleryTest, TheExitAnimationLocksTheControlsUntilThePanelHides) {
    ConceptArtGallery& g = gallery(2, true);
    openButton->click();
    exit->click();
    EXPECT_TRUE(g.estaCerrando);
    EXPECT_EQ(g.animatorBG->calls().back().name, "Exit");
    EXPECT_EQ(g.animatorBG->calls().back().kind, engine::AnimatorCallKind::SetTrigger);
    for (auto* b : {next, prev, exit}) EXPECT_FALSE(b->interactable);
    press(engine::KeyCode::Escape);  // nothing during the exit
    press(engine::KeyCode::RightArrow);
    // With the two frames of the key presses, about 1.33 s have passed and the panel is still up;
    // 0.2 s later it is hidden and the buttons work again.
    stepSeconds(1.3);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(progress->text, "1 / 2");
    stepSeconds(0.2);
    EXPECT_FALSE(panel->activeSelf());
    for (auto* b : {next, prev, exit}) EXPECT_TRUE(b->interactable);

    openButton->click();  // the index restarts at every opening
    EXPECT_EQ(progress->text, "1 / 2");
}

TEST_F(GalleryTest, WithoutAnExitAnimatorEscapeHidesAtOnce) {
    gallery(2);
    openButton->click();
    press(engine::KeyCode::Escape);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(GalleryTest, NavigationPlaysOneOfItsSounds) {
    auto& source = engine::GameObject::create("Src").addComponent<engine::AudioSource>();
    auto& o = engine::GameObject::create("G");
    o.setActive(false);
    auto& g = o.addComponent<ConceptArtGallery>();
    g.panelGaleria = panel;
    g.artes.resize(2);
    g.fuenteAudio = &source;
    g.sonidosSiguiente = {engine::AudioClip::create("a", 0.3f), engine::AudioClip::create("b", 0.3f)};
    o.setActive(true);
    g.AbrirGaleria();
    g.Siguiente();
    EXPECT_EQ(source.oneShotsPlaying(), 1);
    // 0.6 s outlasts both the 0.3 s clip and the picture change. Without the wait Anterior() would
    // be ignored as a request made during a change.
    stepSeconds(0.6);
    ASSERT_EQ(source.oneShotsPlaying(), 0);
    g.Anterior();  // no sounds for previous: silence, and the change still runs
    EXPECT_EQ(source.oneShotsPlaying(), 0);
    EXPECT_EQ(g.indiceActual, 0);
}

TEST_F(GalleryTest, EdgeSettingsAreTakenSafely) {
    {
        SCOPED_TRACE("no artworks: it does not open");
        gallery(0);
        openButton->click();
        EXPECT_FALSE(panel->activeSelf());
    }
    {
        SCOPED_TRACE("a sprite without pixels is not fitted");
        auto& o = engine::GameObject::create("G0");
        auto& g = o.addComponent<ConceptArtGallery>();
        g.panelGaleria = panel;
        g.imagenArte = image;
        g.contenedorMarco = frame;
        g.artes.push_back({engine::UiAssets::addSprite("empty", 0, 0), "", "", ""});
        // An odd size set beforehand shows whether fitting ran. A sprite size of 0 gives no usable
        // scale, so the rectangle must keep 123 x 45.
        image->rectTransform()->setSizeDelta({123, 45});
        g.AbrirGaleria();
        EXPECT_EQ(image->rectTransform()->sizeDelta(), glm::vec2(123, 45));
        g.CerrarGaleria();
    }
    {
        SCOPED_TRACE("a small picture is not enlarged when asked");
        auto& o = engine::GameObject::create("G1");
        auto& g = o.addComponent<ConceptArtGallery>();
        g.panelGaleria = panel;
        g.imagenArte = image;
        g.contenedorMarco = frame;
        // Fitting alone would scale by min(800/200, 600/100) = 4 and give 800 x 400; the flag caps
        // the factor at 1.
        g.noAgrandarMasQueOriginal = true;
        g.artes.push_back({engine::UiAssets::addSprite("small", 200, 100), "", "", ""});
        g.AbrirGaleria();
        EXPECT_EQ(image->rectTransform()->sizeDelta(), glm::vec2(200, 100));
        g.CerrarGaleria();
    }
    {
        SCOPED_TRACE("a reversed zoom range is taken in order");
        auto& o = engine::GameObject::create("G2");
        o.setActive(false);
        auto& g = o.addComponent<ConceptArtGallery>();
        g.panelGaleria = panel;
        g.contenedorZoom = zoom;
        // The limits arrive as 3 and 1 and have to act as 1 to 3: opening starts at 1, ten notches
        // up stop at 3 and ten down stop at 1.
        g.zoomMinimo = 3;
        g.zoomMaximo = 1;
        g.artes.resize(1);
        o.setActive(true);
        g.AbrirGaleria();
        EXPECT_FLOAT_EQ(g.zoomActual, 1);
        wheel(10);
        EXPECT_FLOAT_EQ(g.zoomActual, 3);
        wheel(-10);
        EXPECT_FLOAT_EQ(g.zoomActual, 1);
    }
}

}  // namespace
