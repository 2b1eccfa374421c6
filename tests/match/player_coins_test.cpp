/*
 * Checks the coin wallet through its static calls and through the bytes it leaves in coins.dat,
 * comparing total and record after loads, gains, spends and file failures. The fixture prepares
 * the file, builds a wallet from a template and collects the totals raised by the change event,
 * while registro gives the exact text to expect. Order matters: the file has to be in place before
 * the wallet is created, because creation is what loads it. Wallet state is static, so a test that
 * starts over with a new wallet resets the statics first.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/PagoDeMonedas.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/static_reset.h"
#include "engine/io/file_faults.h"
#include "engine/io/file_io.h"
#include "engine/io/save_faults.h"
#include "match/Scr_PlayerCoins.h"
#include "support/engine_fixture.h"

namespace {

using W = Scr_PlayerCoins;

// The record as the wallet's rule gives it, computed here on its own.
std::string registro(std::int32_t total) {
    // XOR with the same key undoes itself, so one operation both encodes and decodes the total.
    const std::int32_t value = total ^ W::ObfuscationKey;
    // The product is taken unsigned because it may exceed 32 bits: unsigned arithmetic wraps,
    // while a signed overflow would be undefined behaviour.
    const auto producto =
        static_cast<std::uint32_t>(value) * static_cast<std::uint32_t>(W::ChecksumMultiplier);
    const std::int32_t checksum = static_cast<std::int32_t>(producto) ^ W::ObfuscationKey;
    return "{\"value\":" + std::to_string(value) + ",\"checksum\":" + std::to_string(checksum) + "}";
}

class PlayerCoinsTest : public testing_support::EngineTest {
protected:
    std::filesystem::path archivo() const { return dataDir() / "coins.dat"; }
    std::filesystem::path apartado() const { return dataDir() / "coins.dat.damaged"; }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a wallet can load it. Binary mode keeps them exactly as given.
    void escribir(const std::string& bytes) { std::ofstream(archivo(), std::ios::binary) << bytes; }
    // An empty optional is unequal to every string, so comparing this with an expected record also
    // fails when there is nothing to read.
    std::optional<std::string> enDisco() const { return engine::readFile(archivo()); }

    // The wallet loads in its creation callback, so its editor value is set on a template first.
    W& carteraCon(int inicial) {
        auto& tpl = engine::GameObject::createTemplate("CarteraTpl");
        tpl.addComponent<W>().startingCoins = inicial;
        return *engine::instantiate(tpl).getComponent<W>();
    }
    std::vector<int> eventos;
    void escuchar() {
        W::OnCoinsChanged.add([this](int total) { eventos.push_back(total); });
    }
};

TEST_F(PlayerCoinsTest, AFreshWalletWritesItsStartingTotalAtOnce) {
    struct Case {
        int inicial;
        int total;
    };
    // A negative starting value is raised to zero: -20 gives a total of 0 and the record of 0.
    for (const Case c : {Case{0, 0}, Case{150, 150}, Case{-20, 0}}) {
        SCOPED_TRACE(c.inicial);
        std::filesystem::remove(archivo());
        engine::StaticReset::resetAll();
        // The handler has to be in place before the wallet is created, or an event raised while
        // loading would go unseen.
        escuchar();
        carteraCon(c.inicial);
        EXPECT_EQ(W::CoinsActual(), c.total);
        EXPECT_EQ(enDisco(), registro(c.total));
        EXPECT_TRUE(eventos.empty()) << "loading raises no change";
    }
}

TEST_F(PlayerCoinsTest, EveryChangeIsOnDiskBeforeItsEventRuns) {
    carteraCon(10);
    std::vector<std::optional<std::string>> vistos;
    // The file is read inside the handler, so a save made after the event would show up as the
    // previous record. The totals run 10 + 25 = 35, 35 - 30 = 5 and 5 - 5 = 0.
    W::OnCoinsChanged.add([&](int total) {
        eventos.push_back(total);
        vistos.push_back(enDisco());
    });
    W::AddCoins(25);
    EXPECT_TRUE(W::SpendCoins(30));
    EXPECT_TRUE(W::SpendCoins(5));
    EXPECT_EQ(eventos, (std::vector<int>{35, 5, 0}));
    EXPECT_EQ(vistos, (std::vector<std::optional<std::string>>{registro(35), registro(5), registro(0)}));
    EXPECT_TRUE(W::HasEnoughCoins(0));
    EXPECT_FALSE(W::HasEnoughCoins(1));
}

TEST_F(PlayerCoinsTest, RefusedAmountsChangeAndWriteNothing) {
    carteraCon(40);
    escuchar();
    W::AddCoins(0);
    W::AddCoins(-7);
    EXPECT_FALSE(W::SpendCoins(0));
    EXPECT_FALSE(W::SpendCoins(-3));
    // One coin more than the total of 40, the smallest amount that is refused for lack of coins.
    EXPECT_FALSE(W::SpendCoins(41));
    EXPECT_EQ(W::CoinsActual(), 40);
    EXPECT_EQ(enDisco(), registro(40));
    EXPECT_TRUE(eventos.empty());
    EXPECT_TRUE(W::SpendCoins(40)) << "exactly the total";
    EXPECT_EQ(W::CoinsActual(), 0);
}

TEST_F(PlayerCoinsTest, AdditionsStopAtTheLargestTotal) {
    // Only 5 coins fit below the limit, so of the 100 added next 95 are dropped instead of
    // overflowing into a negative total.
    carteraCon(INT_MAX - 5);
    W::AddCoins(100);
    EXPECT_EQ(W::CoinsActual(), INT_MAX);
    W::AddCoins(1);
    EXPECT_EQ(W::CoinsActual(), INT_MAX);
    EXPECT_EQ(enDisco(), registro(INT_MAX));
}

// With no wallet in the scene neither a direct addition nor a kill reward is kept for later, and
// no file is created.
TEST_F(PlayerCoinsTest, WithoutAWalletCoinsAreLostAndNothingCanBeBought) {
    escuchar();
    W::AddCoins(50);
    PagoDeMonedas::Pagar(50);
    EXPECT_FALSE(W::SpendCoins(1));
    EXPECT_EQ(W::CoinsActual(), 0);
    EXPECT_TRUE(eventos.empty());
    EXPECT_FALSE(engine::fileExists(archivo()));
}

TEST_F(PlayerCoinsTest, AKillRewardReachesTheWalletThroughTheHook) {
    carteraCon(0);
    PagoDeMonedas::Pagar(12);
    EXPECT_EQ(W::CoinsActual(), 12);
    // The total stays readable after the wallet is gone, which is why 12 is still expected below.
    // The frame lets the destruction finish before the next reward is paid.
    engine::destroy(W::Instance()->gameObject());
    stepFrames(1);
    PagoDeMonedas::Pagar(5);
    EXPECT_EQ(W::CoinsActual(), 12) << "a destroyed wallet takes nothing";
}

TEST_F(PlayerCoinsTest, ADamagedRecordLoadsAsZeroAndIsReplacedAtOnce) {
    // A negative total encoded correctly and given a matching checksum below, so only a check on
    // the decoded sign can refuse it.
    const std::int32_t menosCinco = -5 ^ W::ObfuscationKey;
    // Takes a value that is already encoded, unlike registro, so a case can join a correct
    // checksum to a value of its choice.
    const auto chk = [](std::int32_t v) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) *
                                         static_cast<std::uint32_t>(W::ChecksumMultiplier)) ^
               W::ObfuscationKey;
    };
    const std::string v77 = std::to_string(77 ^ W::ObfuscationKey);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first case keeps the checksum of 77 but raises the stored value by one. 4294967296 is
    // 2^32, which would turn into 0 if it were cut to 32 bits instead of being refused.
    const Case cases[] = {
        {"value edited by hand", "{\"value\":" + std::to_string((77 ^ W::ObfuscationKey) + 1) +
                                     ",\"checksum\":" + std::to_string(chk(77 ^ W::ObfuscationKey)) + "}"},
        {"checksum edited", "{\"value\":" + v77 + ",\"checksum\":12}"},
        {"decodes to a negative total", "{\"value\":" + std::to_string(menosCinco) +
                                            ",\"checksum\":" + std::to_string(chk(menosCinco)) + "}"},
        {"value beyond 32 bits", "{\"value\":4294967296,\"checksum\":0}"},
        {"value not whole", "{\"value\":1.5,\"checksum\":0}"},
        {"value as text", "{\"value\":\"" + v77 + "\",\"checksum\":0}"},
        {"checksum missing", "{\"value\":" + v77 + "}"},
        {"not an object", "[1,2]"},
        {"null", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::StaticReset::resetAll();
        // Also removes the file set aside by the previous case, which could otherwise satisfy the
        // last check of this one.
        for (const auto& e : std::filesystem::directory_iterator(dataDir()))
            std::filesystem::remove(e.path());
        escribir(c.bytes);
        // A starting value of 500 tells the two outcomes apart: a damaged record gives 0, not the
        // amount of a fresh wallet.
        carteraCon(500);
        EXPECT_EQ(W::CoinsActual(), 0);
        EXPECT_EQ(enDisco(), registro(0));
        EXPECT_EQ(engine::readFile(apartado()), c.bytes) << "the damaged file is kept aside";
    }
}

// Unparsable text also loads as 0, but unlike a damaged record it is neither replaced nor set
// aside on loading. The first change does both.
TEST_F(PlayerCoinsTest, TextThatIsNotJsonStaysOnDiskUntilTheNextChange) {
    for (const std::string& bytes :
         {std::string(), std::string("{\"value\":"), std::string("\xff\xfe garbage")}) {
        SCOPED_TRACE(bytes);
        engine::StaticReset::resetAll();
        for (const auto& e : std::filesystem::directory_iterator(dataDir()))
            std::filesystem::remove(e.path());
        escribir(bytes);
        carteraCon(500);
        EXPECT_EQ(W::CoinsActual(), 0);
        EXPECT_EQ(enDisco(), bytes);
        W::AddCoins(3);
        EXPECT_EQ(enDisco(), registro(3));
        EXPECT_EQ(engine::readFile(apartado()), bytes);
    }
}

TEST_F(PlayerCoinsTest, AnUnreadableFileLoadsAsZeroAndIsNeverWrittenOver) {
    escribir(registro(900));
    {
        // The fault covers only the load, so the later reads and saves could succeed. The wallet
        // still counts in memory and raises events, but leaves the record of 900 alone.
        engine::ScopedFileFault fault(engine::FileStep::Read, EIO);
        carteraCon(5);
    }
    escuchar();
    EXPECT_EQ(W::CoinsActual(), 0);
    W::AddCoins(4);
    EXPECT_EQ(W::CoinsActual(), 4);
    EXPECT_EQ(eventos, std::vector<int>{4});
    EXPECT_EQ(enDisco(), registro(900));
    EXPECT_FALSE(engine::fileExists(apartado()));
}

TEST_F(PlayerCoinsTest, AValidRecordLoadsAndKeepsMembersItDoesNotKnow) {
    const std::string r = registro(321);
    // Drops the closing brace of the record and appends one more member, which has to survive the
    // rewrite to 322 below.
    escribir(r.substr(0, r.size() - 1) + ",\"temporada\":3}");
    carteraCon(0);
    EXPECT_EQ(W::CoinsActual(), 321);
    W::AddCoins(1);
    const std::string r2 = registro(322);
    EXPECT_EQ(enDisco(), r2.substr(0, r2.size() - 1) + ",\"temporada\":3}");
}

TEST_F(PlayerCoinsTest, TheFirstWalletWinsAndLoadsOnlyOnce) {
    W& primera = carteraCon(0);
    W::AddCoins(20);
    // Planted behind the wallet's back: if the second wallet loaded the file, the total would
    // become 999 instead of staying at 20.
    escribir(registro(999));
    auto& tpl = engine::GameObject::createTemplate("OtraTpl");
    tpl.addComponent<W>().startingCoins = 7;
    // The reference turns false once its object is destroyed, which a plain pointer could not
    // show.
    engine::Ref<engine::GameObject> segunda = &engine::instantiate(tpl);
    stepFrames(1);
    EXPECT_FALSE(segunda);
    EXPECT_EQ(W::Instance(), &primera);
    EXPECT_EQ(W::CoinsActual(), 20);
}

TEST_F(PlayerCoinsTest, AFailedSaveKeepsTheFileAndTheTotalIsWrittenWithTheNextChange) {
    carteraCon(60);
    int esperado = 60;
    // The callback counts its own calls, so the test need not know how often it runs. Each call
    // adds a coin in memory even though the save fails, and the next good save writes them all.
    engine::testing_io::expectFailedSavesKeepFile(archivo(), [&] {
        const std::optional<std::string> antes = enDisco();
        W::AddCoins(1);
        ++esperado;
        return enDisco() != antes;
    });
    EXPECT_EQ(W::CoinsActual(), esperado);
    W::AddCoins(1);
    EXPECT_EQ(enDisco(), registro(esperado + 1));
}

TEST_F(PlayerCoinsTest, RecordsReadBackAsWritten) {
    for (int total : {0, 1, 25, 123456, INT_MAX}) {
        const W::Contenido c = W::Leer(W::Escribir(total));
        EXPECT_EQ(c.lectura, W::Lectura::Valida) << total;
        EXPECT_EQ(c.total, total);
    }
}

// Replays the wallet fuzz target's seed corpus through a real wallet: "good_" seeds load their total,
// "bad_" ones are replaced by 0 coins at once, "text_" ones stay on disk.
TEST_F(PlayerCoinsTest, EverySeedOfTheCorpusLoadsByItsBranch) {
    // Found relative to this source file, so the result does not depend on the working directory.
    const auto corpus = std::filesystem::path(__FILE__).parent_path() / "../fuzz/corpus/coins";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        ++seeds;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        engine::StaticReset::resetAll();
        for (const auto& e : std::filesystem::directory_iterator(dataDir()))
            std::filesystem::remove(e.path());
        const std::optional<std::string> bytes = engine::readFile(entry.path());
        ASSERT_TRUE(bytes);
        escribir(*bytes);
        carteraCon(0);
        // A good seed has to stay byte for byte the same, so loading a valid record does not
        // rewrite it.
        if (name.rfind("good_", 0) == 0) {
            EXPECT_GT(W::CoinsActual(), 0);
            EXPECT_EQ(enDisco(), bytes);
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_EQ(W::CoinsActual(), 0);
            EXPECT_EQ(enDisco(), registro(0));
        } else {
            EXPECT_EQ(W::CoinsActual(), 0);
            EXPECT_EQ(enDisco(), bytes);
        }
    }
    // Without this an empty corpus folder would pass with nothing checked.
    EXPECT_GT(seeds, 0);
}

}  // namespace

namespace {

TEST_F(PlayerCoinsTest, ASpendThatCannotBeSavedSpendsNothing) {
    carteraCon(60);
    // A local counter that hides the fixture's vector of the same name.
    int eventos = 0;
    W::OnCoinsChanged.add([&](int) { ++eventos; });
    // Spending differs from adding here: a gain stays in memory when its save fails, while a spend
    // is refused and leaves the total at 60 with no event.
    engine::testing_io::expectFailedSavesKeepFile(archivo(), [] { return W::SpendCoins(10); });
    EXPECT_EQ(W::CoinsActual(), 60);
    EXPECT_EQ(eventos, 0);
    EXPECT_TRUE(W::SpendCoins(10));
    EXPECT_EQ(enDisco(), registro(50));
}

}  // namespace
