// The sticker-pack shop: its setup, the draw, what a purchase grants and in which order, the purchases it
// refuses, one that cannot be saved, the price labels, and the clicks and hovers of an open sequence.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/io/data_folder.h"
#include "engine/io/file_faults.h"
#include "engine/io/file_io.h"
#include "engine/io/preferences.h"
#include "engine/io/save_faults.h"
#include "frontend/Scr_PackButtonHover.h"
#include "frontend/shop_fixture.h"

namespace {

using shop_test::autorevivir;
using shop_test::personaje;
using shop_test::planta;
using shop_test::sobre;
using W = Scr_PlayerCoins;

// One line per change the stores and the wallet announce, in the order they were raised.
struct RegistroDeCambios {
    // Values are the new totals the events carry, not the amounts added, except for characters,
    // whose event carries only an id.
    std::vector<std::string> lineas;
    engine::Subscription plantas, personajes, revivir, monedas;

    RegistroDeCambios() {
        // The handlers capture this object's address, so the recorder has to stay where it was
        // constructed for as long as it is subscribed.
        plantas = Scr_PlantInventory::OnPlantQuantityChanged.add([this](int id, int n) {
            lineas.push_back("planta " + std::to_string(id) + " " + std::to_string(n));
        });
        personajes = Scr_CharacterInventory::OnCharacterUnlocked.add(
            [this](int id) { lineas.push_back("personaje " + std::to_string(id)); });
        revivir = Scr_AutorevivirInventory::OnCantidadCambiada.add(
            [this](int n) { lineas.push_back("autorevivir " + std::to_string(n)); });
        monedas = W::OnCoinsChanged.add([this](int n) { lineas.push_back("monedas " + std::to_string(n)); });
    }
    // The events are static and outlive the recorder. A handler left behind would write into a
    // destroyed vector at the next change.
    ~RegistroDeCambios() {
        Scr_PlantInventory::OnPlantQuantityChanged.remove(plantas);
        Scr_CharacterInventory::OnCharacterUnlocked.remove(personajes);
        Scr_AutorevivirInventory::OnCantidadCambiada.remove(revivir);
        W::OnCoinsChanged.remove(monedas);
    }
    // A copy would hold the same subscriptions and remove them a second time, while the handlers
    // kept writing to the original.
    RegistroDeCambios(const RegistroDeCambios&) = delete;
    RegistroDeCambios& operator=(const RegistroDeCambios&) = delete;
};

class TiendaTest : public shop_test::ShopTest {};

TEST_F(TiendaTest, DrawsFollowThePoolRules) {
    auto girasol = planta(1, "Girasol");
    auto menta = planta(2, "Menta");
    auto rosa = personaje(10, "Rosa");
    auto cardo = personaje(11, "Cardo");
    auto ortiga = personaje(12, "Ortiga");
    // No packs are on sale, since this test calls the draw methods directly and needs only a live
    // manager.
    Scr_ShopManager& t = abrir({});

    // One plant and ten draws: a single entry of ten.
    auto solo = sobre("solo", 10);
    solo->possiblePlants = {girasol};
    const RecompensasAgrupadas a = t.RollPackContents(*solo);
    ASSERT_EQ(a.size(), 1u);
    // Repeated draws of a plant add to the amount of its one entry and do not create new entries.
    EXPECT_EQ(a[0].result.amount, 10);

    // Characters come without replacement: locked ones give each exactly once, and one unlocked (in the
    // file or by default) never comes.
    auto porDefecto = personaje(13, "Berro");
    porDefecto->unlockedByDefault = true;
    auto tres = sobre("tres", 10);
    // Of these five entries only 10 and 11 can be drawn: 12 is unlocked below, 13 is unlocked by
    // default and the null is skipped. Ten draws are asked for and two rewards come, so the draw
    // ends early when nothing is left.
    tres->possibleCharacterVariants = {rosa, cardo, ortiga, porDefecto, nullptr};
    ASSERT_TRUE(Scr_CharacterInventory::Unlock(12));
    const RecompensasAgrupadas b = t.RollPackContents(*tres);
    ASSERT_EQ(b.size(), 2u);
    for (const RecompensaAgrupada& e : b) {
        EXPECT_EQ(e.result.amount, 1);
        // Ids 10 and 11 pass, while the already owned 12 and 13 would both fail.
        EXPECT_LT(e.recompensa.reward->RewardId(), 12);
    }

    // A mixed pool, in the pack's order with duplicates: every draw counted once, entries in first-drawn
    // order (the seeded source makes it the same every run).
    auto mixto = sobre("mixto", 10, 40);
    // Listing the same plant twice gives it two slots in the pool, at 0 and 2, and so twice the
    // chance. Plants fill slots 0 to 2, characters 3 and 4, and the revive 5.
    mixto->possiblePlants = {girasol, menta, girasol};
    mixto->possibleCharacterVariants = {rosa, cardo};
    mixto->possibleAutorevivir = {autorevivir()};
    const std::vector<RecompensaDeSobre> pool = t.BuildRewardPool(*mixto);
    ASSERT_EQ(pool.size(), 6u);
    EXPECT_EQ(pool[2].reward, girasol);
    EXPECT_EQ(pool[3].tipo, TipoDeRecompensa::Personaje);
    EXPECT_EQ(pool[5].tipo, TipoDeRecompensa::Autorevivir);
    const RecompensasAgrupadas c = t.RollPackContents(*mixto);
    // Each character can account for one draw at most, so at least 38 of the 40 must come from the
    // plants and the revive.
    int total = 0;
    for (const RecompensaAgrupada& e : c) {
        total += e.result.amount;
        if (e.recompensa.tipo == TipoDeRecompensa::Personaje) {
            EXPECT_EQ(e.result.amount, 1);
        }
    }
    EXPECT_EQ(total, 40);
    // Six slots give five entries, because both slots of the repeated plant are counted under one
    // reward.
    EXPECT_EQ(c.size(), 5u);
}

TEST_F(TiendaTest, APurchaseGrantsEveryRewardInDrawOrderAndThenTakesTheCoins) {
    auto s = sobre("completo", 150, 12);
    s->possiblePlants = {planta(1, "Girasol"), planta(2, "Menta")};
    s->possibleCharacterVariants = {personaje(10, "Rosa")};
    s->possibleAutorevivir = {autorevivir()};
    // Stock held beforehand makes totals differ from amounts, so an event that announced only what
    // was added would fail.
    Scr_AutorevivirInventory::Agregar(2);
    Scr_PlantInventory::AddPlant(2, 5);
    Scr_ShopManager& t = abrir({s});
    // The draw the click will make, from the same seed.
    eng().random().setSeed(42);
    const RecompensasAgrupadas previsto = t.RollPackContents(*s);
    eng().random().setSeed(42);
    // Created after the stock was added and the shop opened, so it hears only what the purchase
    // changes.
    const RegistroDeCambios registro;
    clic(0);
    ASSERT_TRUE(t.isSequenceActive);
    EXPECT_EQ(t.currentPack, s);
    EXPECT_EQ(t.lastPurchasedIndex, 0);

    std::vector<std::string> esperadas;
    // Indexed by plant id, with slot 0 unused. These running totals start from the stock given
    // above and grow as the expected lines are built.
    int plantas[3] = {0, 0, 5};
    int revivir = 2;
    for (const RecompensaAgrupada& e : previsto) {
        const int id = e.recompensa.reward->RewardId();
        // The += inside the text advances the total before it is printed: three of plant 2 on top
        // of its 5 give "planta 2 8".
        if (e.recompensa.tipo == TipoDeRecompensa::Planta)
            esperadas.push_back("planta " + std::to_string(id) + " " +
                                std::to_string(plantas[id] += e.result.amount));
        else if (e.recompensa.tipo == TipoDeRecompensa::Personaje)
            esperadas.push_back("personaje " + std::to_string(id));
        else
            esperadas.push_back("autorevivir " + std::to_string(revivir += e.result.amount));
    }
    // The coins go last, once every grant is written.
    esperadas.push_back("monedas 850");
    EXPECT_EQ(registro.lineas, esperadas);
    EXPECT_EQ(Scr_PlantInventory::GetQuantity(1), plantas[1]);
    EXPECT_EQ(Scr_PlantInventory::GetQuantity(2), plantas[2]);
    // Opens the file through a separate Preferences object, so the value has to be on disk and not
    // just in the shared instance's memory.
    EXPECT_EQ(engine::Preferences(dataDir() / "preferences.json").getInt(Scr_AutorevivirInventory::Key),
              revivir);
    // Compares the stored bytes with the wallet's own encoding of 1000 - 150, so the test does not
    // depend on the format.
    EXPECT_EQ(engine::readFile(dataDir() / "coins.dat"), W::Escribir(850));
    EXPECT_TRUE(engine::fileExists(dataDir() / Scr_PlantInventory::FileName));
    // Relies on the seeded draw including character 10 among its 12 rewards.
    EXPECT_TRUE(Scr_CharacterInventory::IsUnlocked(10));
}

TEST_F(TiendaTest, GrantsFollowTheOrderOfTheRevealCards) {
    // Six draws over one plant and two characters: when both characters come up, each takes one
    // draw and the plant takes the other four, which makes three cards.
    auto s = sobre("orden", 100, 6);
    s->possiblePlants = {planta(1, "Girasol")};
    s->possibleCharacterVariants = {personaje(10, "Rosa"), personaje(11, "Cardo")};
    Scr_ShopManager& t = abrir({s});
    const RegistroDeCambios registro;
    clic(0);
    // Long enough for three cards to be shown. The last one stays in the spotlight and does not
    // join the stack, so it is read separately below.
    stepSeconds(3);
    ASSERT_FALSE(t.isRevealing);
    // The stacked cards then the one in the spotlight, in the order of the reveal.
    std::vector<std::string> cartas;
    for (const auto& c : t.stackedCards) cartas.push_back(textoDe(c->transform()));
    cartas.push_back(textoDe(foco().child(0)));
    std::vector<std::string> concedidas;
    // Turns event lines into card texts and drops the wallet's. "planta 1 4" becomes "x4", as the
    // prefix up to the amount is 9 characters with a one-digit id. The total equals the drawn
    // amount only because the plant starts from 0. A search limited to position 0 works as a
    // prefix test.
    for (const std::string& l : registro.lineas)
        if (l.rfind("monedas", 0) != 0)
            concedidas.push_back(l.rfind("personaje", 0) == 0 ? "¡NUEVO!" : "x" + l.substr(9));
    EXPECT_EQ(cartas, concedidas);
    EXPECT_EQ(cartas.size(), 3u);
}

TEST_F(TiendaTest, RefusedPurchasesSpendWriteAndShowNothing) {
    auto caro = sobre("caro", 5000);
    caro->possiblePlants = {planta(1, "Girasol")};
    auto gratis = sobre("gratis", 0);
    gratis->possiblePlants = {planta(1, "Girasol")};
    auto vacio = sobre("vacio", 100, 0);
    vacio->possiblePlants = {planta(1, "Girasol")};
    auto negativo = sobre("negativo", 100, -3);
    negativo->possiblePlants = {planta(1, "Girasol")};
    auto agotado = sobre("agotado", 100);
    agotado->possibleCharacterVariants = {personaje(10, "Rosa")};
    // With its only character owned, the pack has an empty pool, which is what sold out means
    // here.
    ASSERT_TRUE(Scr_CharacterInventory::Unlock(10));

    struct Caso {
        const char* por;
        Scr_ShopManager::Pack pack;
        int indice;
    };
    // Each shop is opened with three buttons, so valid indexes run from 0 to 2 and the last two
    // cases fall just outside on either side.
    const Caso casos[] = {
        {"fewer coins than the cost", caro, 0}, {"a cost of 0", gratis, 0}, {"no draws", vacio, 0},
        {"fewer than no draws", negativo, 0},   {"sold out", agotado, 0},   {"an index below 0", caro, -1},
        {"an index past the buttons", caro, 3}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por);
        // The previous case's shop is destroyed and given a frame to go before the next opens. On
        // the first pass tienda is still null.
        if (tienda) engine::destroy(tienda->gameObject());
        stepFrames(1);
        Scr_ShopManager& t = abrir({c.pack});
        // An optional, so the later comparison also holds if there was no file before: it must
        // still be absent.
        const std::optional<std::string> monedas = engine::readFile(dataDir() / "coins.dat");
        const RegistroDeCambios registro;
        // Called directly, because a sold-out pack's button is hidden and the outside indexes have
        // no button to click.
        t.TryBuyPack(c.indice);
        EXPECT_TRUE(registro.lineas.empty());
        EXPECT_EQ(W::CoinsActual(), 1000);
        EXPECT_EQ(engine::readFile(dataDir() / "coins.dat"), monedas);
        EXPECT_FALSE(engine::fileExists(dataDir() / Scr_PlantInventory::FileName));
        EXPECT_FALSE(t.isSequenceActive);
        // -1 and a null pack are the values from before any purchase, so a refusal must leave no
        // trace of the attempt.
        EXPECT_EQ(t.lastPurchasedIndex, -1);
        EXPECT_EQ(t.currentPack, nullptr);
    }
}

TEST_F(TiendaTest, APurchaseThatCannotBeSavedGrantsAndSpendsNothing) {
    auto s = sobre("completo", 150, 4);
    s->possiblePlants = {planta(1, "Girasol")};
    s->possibleAutorevivir = {autorevivir()};
    // Puts a plant file on disk with known contents, so the failed purchase has something to
    // preserve.
    Scr_PlantInventory::AddPlant(1, 3);
    Scr_ShopManager& t = abrir({s});
    const std::filesystem::path plantas = dataDir() / Scr_PlantInventory::FileName;
    // The callback returns whether the sequence opened, which tells a purchase that went through
    // from one that was turned down. It may run more than once, so each attempt has to leave the
    // shop ready for another click.
    engine::testing_io::expectFailedSavesKeepFile(plantas, [&] {
        clic(0);
        return t.isSequenceActive;
    });
    EXPECT_EQ(W::CoinsActual(), 1000);
    EXPECT_EQ(engine::readFile(dataDir() / "coins.dat"), W::Escribir(1000));
    // Read from the inventory and not from the file: the quantity in memory must also be back at
    // 3, or a later save would write plants that were never paid for.
    EXPECT_EQ(Scr_PlantInventory::GetQuantity(1), 3);
    EXPECT_EQ(Scr_AutorevivirInventory::GetCantidad(), 0);
    // With the disk back the same click buys.
    clic(0);
    EXPECT_TRUE(t.isSequenceActive);
    EXPECT_EQ(W::CoinsActual(), 850);
}

TEST_F(TiendaTest, AnUnlockThatCannotBeSavedIsTakenBack) {
    // Two draws from two locked characters without replacement take both, so the final checks hold
    // for any seed.
    auto s = sobre("personajes", 150, 2);
    s->possibleCharacterVariants = {personaje(10, "Rosa"), personaje(11, "Cardo")};
    // An earlier unlock gives the file prior contents. Undoing the failed purchase must remove 10
    // and 11 but keep 12, so clearing the whole list would fail.
    ASSERT_TRUE(Scr_CharacterInventory::Unlock(12));
    Scr_ShopManager& t = abrir({s});
    engine::testing_io::expectFailedSavesKeepFile(dataDir() / Scr_CharacterInventory::FileName, [&] {
        clic(0);
        return t.isSequenceActive;
    });
    EXPECT_EQ(W::CoinsActual(), 1000);
    EXPECT_FALSE(Scr_CharacterInventory::IsUnlocked(10));
    EXPECT_FALSE(Scr_CharacterInventory::IsUnlocked(11));
    EXPECT_EQ(Scr_CharacterInventory::UnlockedIds(), std::vector<int>{12});
    // Still on sale: with the disk back the same click unlocks both.
    clic(0);
    EXPECT_TRUE(t.isSequenceActive);
    EXPECT_TRUE(Scr_CharacterInventory::IsUnlocked(10) && Scr_CharacterInventory::IsUnlocked(11));
    EXPECT_EQ(W::CoinsActual(), 850);
}

TEST_F(TiendaTest, SetupShowsTheFirstPackHidesSoldOutOnesAndLeavesExtraButtons) {
    // Costs more than the 1000 coins held, so this also shows that a pack is displayed whether or
    // not it can be afforded.
    auto a = sobre("Huerto", 1500);
    a->possiblePlants = {planta(1, "Girasol")};
    auto agotado = sobre("Agotado", 100);
    agotado->possibleCharacterVariants = {personaje(10, "Rosa")};
    // Done before the shop opens, because sold-out packs are hidden during setup.
    ASSERT_TRUE(Scr_CharacterInventory::Unlock(10));
    auto sobrante = sobre("Sobrante", 100);
    sobrante->possiblePlants = {planta(1, "Girasol")};
    // More buttons than packs once, more packs than buttons once.
    Scr_ShopManager& t = abrir({a, agotado}, 3);
    EXPECT_EQ(t.lbl_packName->text, "Huerto");
    EXPECT_EQ(t.lbl_description->text, "Sobre Huerto");
    EXPECT_EQ(t.lbl_coinCost->text, "1,500");
    EXPECT_EQ(t.defaultDisplayedPack, a);
    EXPECT_EQ(boton(0).getComponent<engine::Image>()->sprite, a->icon);
    EXPECT_TRUE(boton(0).gameObject().activeSelf());
    EXPECT_FALSE(boton(1).gameObject().activeSelf());
    // Button 2 has no pack to sell, so it receives neither a hover component nor a click listener.
    EXPECT_EQ(boton(2).getComponent<Scr_PackButtonHover>(), nullptr);
    EXPECT_EQ(boton(2).onClick.size(), 0u);
    ASSERT_NE(boton(0).getComponent<Scr_PackButtonHover>(), nullptr);
    EXPECT_EQ(boton(0).onClick.size(), 1u);

    engine::destroy(t.gameObject());
    stepFrames(1);
    // Four packs for two buttons: the surplus packs get no button, and no position is recorded for
    // them.
    Scr_ShopManager& u = abrir({a, sobrante, sobrante, sobrante}, 2);
    EXPECT_EQ(u.packButtons.size(), 2u);
    EXPECT_EQ(u.originalButtonPositions.size(), 2u);
    // A second setup keeps the first record of each button.
    rectDe(0).setAnchoredPosition({9, 9});
    u.setEnabled(false);
    u.setEnabled(true);
    EXPECT_EQ(u.originalButtonPositions.at(boton(0).gameObject().id()), glm::vec2(-200, -100));
    // A second listener would handle one click twice, opening the sequence and closing it at once.
    EXPECT_EQ(boton(0).onClick.size(), 1u);
}

TEST_F(TiendaTest, PriceLabelsGroupThousands) {
    // Covers both sides of the first separator, at 999 and 1,000, and both ends of int. The lowest
    // value is written as a subtraction because 2147483648 does not fit in an int, and for the
    // same reason a formatter cannot simply negate it.
    const std::pair<int, const char*> casos[] = {{0, "0"},
                                                 {999, "999"},
                                                 {1000, "1,000"},
                                                 {1500, "1,500"},
                                                 {1234567, "1,234,567"},
                                                 {-1500, "-1,500"},
                                                 {2147483647, "2,147,483,647"},
                                                 {-2147483647 - 1, "-2,147,483,648"}};
    for (const auto& [valor, texto] : casos) EXPECT_EQ(Scr_ShopManager::FormatoN0(valor), texto) << valor;
}

TEST_F(TiendaTest, HoversShowAPackAndScaleItsButtonOnlyOutsideASequence) {
    auto a = sobre("Primero", 100, 1);
    a->possiblePlants = {planta(1, "Girasol")};
    auto b = sobre("Segundo", 2500, 1);
    b->possiblePlants = {planta(2, "Menta")};
    Scr_ShopManager& t = abrir({a, b});
    // The pointer handlers are called directly, which lets the test send a hover even to a button
    // that is hidden.
    Scr_PackButtonHover& sobreB = *boton(1).getComponent<Scr_PackButtonHover>();
    sobreB.onPointerEnter({});
    EXPECT_EQ(t.lbl_packName->text, "Segundo");
    EXPECT_EQ(t.lbl_coinCost->text, "2,500");
    stepSeconds(0.2);
    // The growth to 1.1 is animated and complete within 0.2 s, so the scale is read only after
    // stepping.
    EXPECT_FLOAT_EQ(rectDe(1).localScale().x, 1.1f);
    sobreB.onPointerExit({});
    EXPECT_EQ(t.lbl_packName->text, "Primero") << "nothing bought yet: the first pack";
    stepSeconds(0.2);
    EXPECT_FLOAT_EQ(rectDe(1).localScale().y, 1.0f);

    clic(0);
    ASSERT_TRUE(t.isSequenceActive);
    EXPECT_FALSE(boton(1).gameObject().activeSelf()) << "the other packs hide during the sequence";
    // The text and the scale must both ignore this hover, or the labels would describe a pack
    // other than the one being revealed.
    sobreB.onPointerEnter({});
    stepSeconds(0.2);
    EXPECT_EQ(t.lbl_packName->text, "Primero");
    EXPECT_FLOAT_EQ(rectDe(1).localScale().x, 1.0f);
    // A click on another pack does nothing; the bought pack's button closes.
    t.OnPackButtonClicked(1);
    EXPECT_TRUE(t.isSequenceActive);
    // Only the first pack's 100 was taken from the 1000.
    EXPECT_EQ(W::CoinsActual(), 900);
    // Gives the single card time to finish, so the next click closes a completed reveal.
    stepSeconds(2);
    clic(0);
    EXPECT_FALSE(t.isSequenceActive);
    EXPECT_TRUE(boton(1).gameObject().activeSelf());
    sobreB.onPointerExit({});
    EXPECT_EQ(t.lbl_packName->text, "Primero") << "the last pack bought";
}

TEST_F(TiendaTest, ClosingSlidesTheButtonBackOrHidesItWhenItsPackSoldOut) {
    auto unico = sobre("Unico", 100, 1);
    unico->possibleCharacterVariants = {personaje(10, "Rosa")};
    auto otro = sobre("Otro", 100, 1);
    otro->possiblePlants = {planta(1, "Girasol")};
    Scr_ShopManager& t = abrir({otro, unico});

    clic(0);
    stepSeconds(0.15);
    // From x -200 to 300 the midpoint is 50. The margin of 30 absorbs frame rounding, as one frame
    // of a 0.3 s slide covers about 28 units.
    EXPECT_NEAR(rectDe(0).anchoredPosition().x, 50, 30) << "half way to the target";
    stepSeconds(0.2);
    EXPECT_EQ(rectDe(0).anchoredPosition(), glm::vec2(300, 150));
    // Stays set for as long as the button is away from its place and is cleared once the slide
    // back has ended.
    EXPECT_EQ(t.lastPurchasedButton.get(), &boton(0));
    stepSeconds(1);
    clic(0);
    stepSeconds(0.35);
    EXPECT_EQ(rectDe(0).anchoredPosition(), glm::vec2(-200, -100));
    EXPECT_EQ(t.lastPurchasedButton.get(), nullptr);

    // The only character of its pack: once unlocked the pack is sold out and its button goes.
    clic(1);
    stepSeconds(1);
    // The second click closes the sequence. The button is hidden straight away, with no frame
    // stepped, because its pack now has nothing left to offer.
    clic(1);
    EXPECT_FALSE(boton(1).gameObject().activeSelf());
    EXPECT_TRUE(boton(0).gameObject().activeSelf());
    t.TryBuyPack(1);
    // Two packs of 100 leave 800, and the direct call on the sold-out pack takes nothing.
    EXPECT_EQ(W::CoinsActual(), 800);
}

TEST_F(TiendaTest, ClosingDuringTheSlideTurnsTheButtonBackFromWhereItIs) {
    auto s = sobre("Unico", 100, 1);
    s->possiblePlants = {planta(1, "Girasol")};
    Scr_ShopManager& t = abrir({s});
    clic(0);
    stepSeconds(0.15);
    const glm::vec2 aMitad = rectDe(0).anchoredPosition();
    // Makes sure the button has really left its place, at least 50 units away, before the
    // interruption is tested.
    ASSERT_GT(aMitad.x, -150.0f);
    clic(0);
    EXPECT_FALSE(t.isSequenceActive);
    stepSeconds(0.15);
    // The slide to the target stopped with the sequence: the button is half way back from where it was
    // (within the frame's step, about 14 units).
    EXPECT_NEAR(rectDe(0).anchoredPosition().x, (aMitad.x - 200) / 2, 15);
    stepSeconds(1);
    EXPECT_EQ(rectDe(0).anchoredPosition(), glm::vec2(-200, -100));
    // The extra second would have let a pending reveal start, so closing must cancel the reveal as
    // well as the movement.
    EXPECT_EQ(foco().childCount(), 0) << "no reveal after the sequence closed";
    EXPECT_FALSE(t.rewardRevealPanel->activeSelf());
}

}  // namespace
