// The coin wallet: the stored total, the coin announcement and the coin images it lends.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "core/object_pool_manager.h"
#include "core/object_pooler.h"
#include "ui/coins_manager.h"

using engine::SceneObject;
using engine::Vector3;
using Tobrisk::ObjectPooling::ObjectPooler;
using Tobrisk::ObjectPooling::ObjectPoolManager;

namespace {

// Checks the wallet from three sides: the total it keeps in the store, the event it raises for
// spawned coins, and the images it takes from and returns to a pool. Adding coins changes the
// stored total, while spawning them only passes a position and a count to subscribers such as this
// listener. The last test builds its own world without a wallet and reads the timings of the one
// it gets.
struct CoinListener {
    std::vector<std::pair<Vector3, std::int32_t>> heard;
    void OnSpawnCoins(Vector3 at, std::int32_t count) { heard.emplace_back(at, count); }
};

class CoinsManagerTest : public CoreTest {
protected:
    CoinsManagerTest() { coins = world.CreateObject("Coins").AddComponent<CoinsManager>(); }
    // The event is static and outlives the fixture, while a listener local to a test body is
    // already destroyed here. Without the clear, a later test's raise would call into a dead
    // object.
    ~CoinsManagerTest() override { CoinsManager::OnSpawnCoins.Clear(); }
    CoinsManager* coins = nullptr;
};

}  // namespace

TEST_F(CoinsManagerTest, AddingClampsNegativeCountsAndSaturatesAtTheTop) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::optional<std::int32_t> stored;
        std::int32_t add;
        std::int32_t total;
    };
    // A missing total counts as 0, a negative amount adds nothing (7 and -5 stay 7), and a sum
    // past the top stops there: kMax - 1 plus 5 gives kMax instead of overflowing.
    const Case cases[] = {
        {std::nullopt, 1, 1}, {7, -5, 7}, {7, 0, 7}, {7, 3, 10}, {kMax - 1, 5, kMax}, {kMax, kMax, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored.value_or(-1)) + " + " + std::to_string(c.add));
        store.DeleteAll();
        if (c.stored) store.SetInt("CoinsCount", *c.stored);
        EXPECT_EQ(coins->AddCoins(c.add), c.total);
        // The fallback of -1 matches no expected total, so a sum that was returned but never
        // stored fails here.
        EXPECT_EQ(store.GetInt("CoinsCount", -1), c.total);
        EXPECT_EQ(coins->GetCoinsCount(), c.total);
    }
}

TEST_F(CoinsManagerTest, WithNothingStoredTheTotalIsZero) {
    EXPECT_EQ(coins->GetCoinsCount(), 0);
    // Reading the total must not create the key.
    EXPECT_FALSE(store.HasKey("CoinsCount"));
}

TEST_F(CoinsManagerTest, SpawnCoinsAnnouncesThePositionAndCountAndChangesNoTotal) {
    coins->SpawnCoins({1, 2, 3}, 4);  // no HUD: nothing happens
    CoinListener hud;
    CoinsManager::OnSpawnCoins.Subscribe<&CoinListener::OnSpawnCoins>(&hud);
    coins->SpawnCoins({1, 2, 3}, 4);
    ASSERT_EQ(hud.heard.size(), 1u);
    EXPECT_EQ(hud.heard[0].first, Vector3(1, 2, 3));
    EXPECT_EQ(hud.heard[0].second, 4);
    EXPECT_FALSE(store.HasKey("CoinsCount"));
}

TEST_F(CoinsManagerTest, AReturnedCoinImageIsTheNextOneHandedOut) {
    SceneObject& coinImage = world.CreateTemplate("CoinMini");
    auto* pooler = world.CreateObject("Coin Pool").AddComponent<ObjectPooler>();
    pooler->objectToPool = {&coinImage};
    world.CreateObject("Pools").AddComponent<ObjectPoolManager>()->objectPoolers = {pooler};

    SceneObject* first = CoinsManager::GetCoinsUIObject();
    ASSERT_NE(first, nullptr);
    CoinsManager::ReturnCoinToPool(*first);
    EXPECT_FALSE(first->activeSelf());
    // Getting the same pointer back shows that the image was reused, not created anew.
    EXPECT_EQ(CoinsManager::GetCoinsUIObject(), first);
}

TEST_F(CoinsManagerTest, WithoutACoinPoolerThereIsNoCoinImage) {
    world.CreateObject("Pools").AddComponent<ObjectPoolManager>();
    EXPECT_EQ(CoinsManager::GetCoinsUIObject(), nullptr);
    SceneObject& stray = world.CreateObject("Stray coin");
    CoinsManager::ReturnCoinToPool(stray);
    // The failed request and the failed return together log one error, and the stray object is
    // left active.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(stray.activeSelf());
}

TEST(CoinsManagerDefaults, ATemporaryWalletCarriesTheFlightTimings) {
    engine::LogCapture log;
    engine::World world;
    world.CreateScene("Game_Scene");
    // Nothing in this world added a wallet, so instance() has to supply one itself.
    CoinsManager* wallet = CoinsManager::instance();
    ASSERT_NE(wallet, nullptr);
    EXPECT_FLOAT_EQ(wallet->CoinUIOffsetStrength, 50.0f);
    EXPECT_FLOAT_EQ(wallet->CoinUIOffsetTravelTime, 0.2f);
    EXPECT_FLOAT_EQ(wallet->CoinUIOffsetPerCoinDelay, 0.2f);
    EXPECT_FLOAT_EQ(wallet->CoinUIOffsetCornerTravelDelay, 0.2f);
    EXPECT_FLOAT_EQ(wallet->CoinUICornerTravelTime, 0.4f);
    EXPECT_FLOAT_EQ(wallet->CoinUICornerPerCoinDelay, 0.3f);
}
