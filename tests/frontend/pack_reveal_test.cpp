// The purchase presentation: the reveal's timeline, the cards' texts, the stack's geometry, the fan-out
// and growth under the pointer, and what closing leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "frontend/Scr_StackCardHover.h"
#include "frontend/shop_fixture.h"

namespace {

using shop_test::autorevivir;
using shop_test::personaje;
using shop_test::planta;
using shop_test::sobre;

class RevelarTest : public shop_test::ShopTest {
protected:
    // A pack of `distintas` rewards drawn once each: that many characters, of ids from `primerId`.
    Scr_ShopManager::Pack sobreDe(int distintas, int primerId = 10) {
        // The pack draws as many rewards as it has characters. Separate first ids keep the packs
        // of one test from sharing any: sobreDe(4, 20) holds ids 20 to 23.
        auto s = sobre("Sobre", 100, distintas);
        for (int i = 0; i < distintas; ++i)
            s->possibleCharacterVariants.push_back(
                personaje(primerId + i, "P" + std::to_string(primerId + i)));
        return s;
    }
    // Valid only for a card that has landed: the hover component is missing during the flight, and
    // this would then dereference null.
    Scr_StackCardHover& hover(int i) const {
        return *tienda->stackedCards[static_cast<std::size_t>(i)]->getComponent<Scr_StackCardHover>();
    }
    glm::vec2 posicion(int i) const {
        return tienda->stackedCards[static_cast<std::size_t>(i)]->anchoredPosition();
    }
    float escala(int i) const { return tienda->stackedCards[static_cast<std::size_t>(i)]->localScale().x; }
};

TEST_F(RevelarTest, CardsAppearOnTheTimelineAndFlyToTheStack) {
    Scr_ShopManager& t = abrir({sobreDe(3)});
    engine::GameObject& voz = engine::GameObject::create("Voz");
    voz.addComponent<engine::AudioSource>().playOnAwake = false;
    t.audioSource = voz.getComponent<engine::AudioSource>();
    t.revealSound = engine::AudioClip::create("revelar", 0.2f);
    // Cards are due at 0.5, 0.9 and 1.3 s after the click, and the reveal ends at 1.7 s. The steps
    // below stop just before or after those moments, at 0.48, 0.52, 0.92, 1.22 and 1.72 s.
    clic(0);
    // Slide 0.3 s, pause 0.2 s, then a card every 0.4 s; each but the last flies for 0.3 s.
    stepSeconds(0.48);
    EXPECT_FALSE(t.isRevealing);
    EXPECT_EQ(foco().childCount(), 0);
    stepSeconds(0.04);
    EXPECT_TRUE(t.isRevealing);
    EXPECT_TRUE(t.rewardRevealPanel->activeSelf());
    ASSERT_EQ(foco().childCount(), 1);
    EXPECT_EQ(foco().child(0).localScale(), glm::vec3(1));
    // Already the final size of the stack while it is still empty: three rewards less the last
    // one, which never leaves the spotlight.
    EXPECT_EQ(t.totalStackCount, 2);
    stepSeconds(0.4);
    EXPECT_EQ(foco().childCount(), 1) << "card 2 in the spotlight, card 1 on its way";
    ASSERT_EQ(t.stackedCards.size(), 1u);
    EXPECT_EQ(t.stackedCards[0]->getComponent<Scr_StackCardHover>(), nullptr) << "not hoverable in flight";
    stepSeconds(0.3);
    // The first card lands on the area's left edge, which lies half a width left of the origin
    // with the pivot in the middle.
    EXPECT_EQ(posicion(0), glm::vec2(-kAnchoPila / 2, 0));
    EXPECT_FLOAT_EQ(escala(0), 0.55f);
    EXPECT_NE(t.stackedCards[0]->getComponent<Scr_StackCardHover>(), nullptr);
    // The image has to take raycasts again once landed, or the pointer could not reach the card.
    EXPECT_TRUE(t.stackedCards[0]->gameObject().getComponentInChildren<engine::Image>()->raycastTarget);
    stepSeconds(0.5);
    EXPECT_FALSE(t.isRevealing) << "over at 0.5 + 0.4 x 3";
    EXPECT_EQ(t.stackedCards.size(), 2u);
    EXPECT_EQ(foco().childCount(), 1) << "the last card stays in the spotlight";
    EXPECT_EQ(eng().service<engine::AudioSystem>().countCalls(engine::AudioCallKind::OneShot, "revelar"), 3);
}

TEST_F(RevelarTest, CardsShowTheirDropImageAndWhatWasGranted) {
    auto s = sobre("Sobre", 100, 5);
    auto girasol = planta(1, "Girasol");
    girasol->dropImage = engine::UiAssets::addSprite("carta_girasol", 8, 8);
    auto rosa = personaje(10, "Rosa");
    auto revivir = autorevivir();
    s->possiblePlants = {girasol};
    s->possibleCharacterVariants = {rosa};
    s->possibleAutorevivir = {revivir};
    Scr_ShopManager& t = abrir({s});
    clic(0);
    // Five draws from three rewards make at most three cards, so the reveal is over by 0.5 + 0.4 x
    // 3 = 1.7 s whatever was drawn.
    stepSeconds(2);
    std::vector<engine::Transform*> cartas;
    for (const auto& c : t.stackedCards) cartas.push_back(&c->transform());
    // The last card is not in stackedCards, so it has to be added from the spotlight for the total
    // to come out right.
    cartas.push_back(&foco().child(0));
    int total = 0;
    for (engine::Transform* c : cartas) {
        const engine::Image& imagen = *c->gameObject().getComponentInChildren<engine::Image>();
        EXPECT_TRUE(imagen.preserveAspect);
        const std::string texto = textoDe(*c);
        // The draw is random, so each card is recognised by its sprite. A character card counts as
        // one draw and the others carry their amount: "¡NUEVO!", "x3" and "x1" add up to 5.
        if (imagen.sprite == rosa->dropImage) {
            EXPECT_EQ(texto, "¡NUEVO!");
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(c->gameObject().name.rfind("CartaPersonaje", 0), 0u) << "the character card template";
            ++total;
        } else {
            EXPECT_TRUE(imagen.sprite == girasol->dropImage || imagen.sprite == revivir->rewardDropImage);
            ASSERT_EQ(texto[0], 'x');
            total += std::stoi(texto.substr(1));
        }
    }
    EXPECT_EQ(total, 5);
}

TEST_F(RevelarTest, ACharacterAlreadyOwnedSaysSoOnItsCard) {
    Scr_ShopManager& t = abrir({sobreDe(1)});
    // Granting decides the texts; the reveal only shows what it was handed.
    const RecompensasAgrupadas grouped = {{{personaje(10, "Rosa"), TipoDeRecompensa::Personaje}, {1, true}},
                                          {{personaje(11, "Cardo"), TipoDeRecompensa::Personaje}, {1, false}},
                                          {{planta(1, "Girasol"), TipoDeRecompensa::Planta}, {3, false}}};
    // Running the routine directly skips the click's slide and pause, so three cards take 3 x 0.4
    // = 1.2 s. The first two groups end up in the stack and the third stays in the spotlight.
    t.startRoutine(t.RevealRoutine(grouped));
    stepSeconds(1.3);
    ASSERT_FALSE(t.isRevealing);
    ASSERT_EQ(t.stackedCards.size(), 2u);
    EXPECT_EQ(textoDe(t.stackedCards[0]->transform()), "¡NUEVO!");
    EXPECT_EQ(textoDe(t.stackedCards[1]->transform()), "Ya lo tenías");
    EXPECT_EQ(t.stackedCards[1]->gameObject().name.rfind("CartaPersonaje", 0), 0u);
    EXPECT_EQ(textoDe(foco().child(0)), "x3");
}

TEST_F(RevelarTest, TheStackStepShrinksToFitTheArea) {
    struct Caso {
        int recompensas;
        float ancho;
        float paso;
    };
    // The step shows only from the second stacked card on. Three rewards in 400 units sit at 0 and
    // 45; five in 100 units close up to 0, 20, 40 and 60.
    const Caso casos[] = {{1, 400, 0}, {3, 400, 45}, {5, 100, 20}, {2, 30, 15}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.recompensas);
        if (tienda) engine::destroy(tienda->gameObject());
        // Lets the previous case's shop be destroyed before the next one opens.
        stepFrames(1);
        Scr_ShopManager& t = abrir({sobreDe(c.recompensas, 100 * c.recompensas)});
        t.cardStackArea->setSizeDelta({c.ancho, 100});
        // With the pivot on the left edge the stack starts at x = 0, so a card's position is
        // simply its index times the step.
        t.cardStackArea->setPivot({0, 0.5f});
        clic(0);
        // The reveal lasts 0.5 s plus 0.4 s per reward, and 0.1 s is margin: for five rewards, 2.6
        // s against an end at 2.5 s.
        stepSeconds(0.6 + 0.4 * c.recompensas);
        ASSERT_FALSE(t.isRevealing);
        ASSERT_EQ(static_cast<int>(t.stackedCards.size()), c.recompensas - 1);
        EXPECT_EQ(t.totalStackCount, c.recompensas - 1);
        EXPECT_EQ(t.GetLeftEdgeX(), 0.0f) << "pivot on the left edge";
        for (int i = 0; i < c.recompensas - 1; ++i) EXPECT_NEAR(posicion(i).x, c.paso * i, 1e-4f) << i;
    }
}

TEST_F(RevelarTest, HoveringTheStackFansItOutAndGrowsOnlyThatCard) {
    Scr_ShopManager& t = abrir({sobreDe(4)});
    clic(0);
    // At 1.6 s two of the four cards have left the spotlight. The first landed at 1.2 s, so it
    // already has the hover component used below.
    stepSeconds(1.6);
    ASSERT_TRUE(t.isRevealing);
    ASSERT_EQ(t.stackedCards.size(), 2u);
    hover(0).onPointerEnter({});
    EXPECT_FALSE(t.stackExpanded) << "ignored during the reveal";
    stepSeconds(0.6);
    ASSERT_FALSE(t.isRevealing);

    hover(1).onPointerEnter({});
    EXPECT_TRUE(t.stackExpanded);
    EXPECT_EQ(t.currentHoveredCard.get(), t.stackedCards[1].get());
    EXPECT_EQ(t.stackedCards[1]->siblingIndex(), 2) << "drawn on top";
    stepSeconds(0.3);
    EXPECT_FLOAT_EQ(t.exhibitionOffset, kAnchoPila / 3);
    // The fan starts at the left edge and advances by the offset, which puts the three cards at
    // -1/2, -1/6 and +1/6 of the area's width.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(posicion(i).x, -kAnchoPila / 2 + kAnchoPila / 3 * i, 1e-3f) << i;
    EXPECT_FLOAT_EQ(escala(1), 1);
    EXPECT_FLOAT_EQ(escala(0), 0.55f);

    // Leaving restores the order and the size; the stack stays fanned out.
    hover(1).onPointerExit({});
    EXPECT_EQ(t.currentHoveredCard.get(), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.stackedCards[static_cast<std::size_t>(i)]->siblingIndex(), i);
    stepSeconds(0.2);
    EXPECT_FLOAT_EQ(escala(1), 0.55f);
    // The stack is already fanned out, so this hover only has to grow its card, and the card keeps
    // its place.
    hover(2).onPointerEnter({});
    stepSeconds(0.2);
    EXPECT_FLOAT_EQ(escala(2), 1);
    EXPECT_NEAR(posicion(2).x, -kAnchoPila / 2 + kAnchoPila / 3 * 2, 1e-3f);
}

TEST_F(RevelarTest, WithTwoRewardsTheOneStackedCardFansOutToTheLeftEdge) {
    Scr_ShopManager& t = abrir({sobreDe(2)});
    t.cardStackArea->setPivot({0.25f, 0.5f});
    clic(0);
    stepSeconds(1.4);
    ASSERT_EQ(t.stackedCards.size(), 1u);
    hover(0).onPointerEnter({});
    stepSeconds(0.3);
    // A single card has no neighbour to be spaced from, so the offset is zero and the card rests
    // on the left edge, a quarter of the width left of the pivot.
    EXPECT_EQ(t.exhibitionOffset, 0.0f);
    EXPECT_EQ(posicion(0), glm::vec2(-kAnchoPila * 0.25f, 0));
    EXPECT_FLOAT_EQ(escala(0), 1);
}

TEST_F(RevelarTest, ClosingMidRevealStopsEveryAnimationAndTheNextRevealStartsClean) {
    Scr_ShopManager& t = abrir({sobreDe(4, 10), sobreDe(4, 20), sobreDe(4, 30)});
    clic(0);
    stepSeconds(1.0);
    ASSERT_EQ(t.stackedCards.size(), 1u);
    // Closing empties stackedCards, so this reference is kept to follow the card afterwards. It
    // tests false once the card is destroyed.
    const engine::Ref<engine::RectTransform> enVuelo = t.stackedCards[0];
    const glm::vec2 antes = enVuelo->anchoredPosition();
    // A second click on the same pack closes the reveal. The first card, in flight since 0.9 s,
    // still has about 0.2 s to go.
    clic(0);
    EXPECT_FALSE(t.isRevealing || t.isSequenceActive || t.stackExpanded);
    EXPECT_TRUE(t.stackedCards.empty());
    EXPECT_FALSE(t.rewardRevealPanel->activeSelf());
    // Far longer than the rest of the flight, so a flight that had kept running would have moved
    // the card.
    stepSeconds(1);
    EXPECT_EQ(foco().childCount(), 0) << "the spotlight card is destroyed";
    ASSERT_TRUE(enVuelo) << "stacked cards stay until the next reveal";
    EXPECT_EQ(enVuelo->anchoredPosition(), antes) << "its flight stopped with the reveal";
    EXPECT_EQ(pila().childCount(), 1);

    // A hover scale under way when the reveal closes stops too.
    clic(1);
    stepSeconds(2.2);
    ASSERT_FALSE(t.isRevealing);
    const engine::Ref<engine::RectTransform> crece = t.stackedCards[0];
    hover(0).onPointerEnter({});
    // Three frames, 0.05 s, leave the card partway through growing, so a scale animation that
    // survived the close would change the size recorded next.
    stepFrames(3);
    const float escalaAlCerrar = crece->localScale().x;
    clic(1);
    stepSeconds(0.5);
    EXPECT_EQ(crece->localScale().x, escalaAlCerrar);
    EXPECT_FALSE(enVuelo) << "the second reveal destroyed the first one's cards";

    // The third reveal destroys the second one's cards, hovered and scaled as they were, and runs clean.
    clic(2);
    stepSeconds(2.2);
    EXPECT_FALSE(crece);
    EXPECT_EQ(t.stackedCards.size(), 3u);
    // Counts the children of the stack itself, so a card left over from an earlier reveal would
    // make it more than three.
    EXPECT_EQ(pila().childCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(escala(i), 0.55f);
}

}  // namespace
