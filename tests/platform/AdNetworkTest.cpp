/*
 * Checks that ad fills are repeatable for a seed and leave the game's random numbers alone.
 * LoadTwenty runs on whatever device profile is current, so the test sets a half-filled one first
 * and puts the default back after the last run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "platform/AdNetwork.h"
#include "platform/DeviceProfile.h"

using platform::AdFormat;
using platform::AdNetwork;

namespace {

// Twenty loads of a half-filled format on an engine with the seed: which filled, and the game's
// next draw afterwards.
struct Outcome {
    std::vector<bool> filled;
    float gameDraw = 0;
};

Outcome LoadTwenty(uint64_t seed) {
    engine::EngineConfig config;
    config.seed = seed;
    engine::Engine e(config);
    auto network = AdNetwork::Current();
    Outcome out;
    platform::AdNetworkListener listener;
    // Both callbacks write to the local outcome by reference, in the order of the answers.
    listener.loaded = [&](AdFormat, const std::string&) { out.filled.push_back(true); };
    listener.loadFailed = [&](AdFormat, const std::string&, int32_t, const std::string&) { out.filled.push_back(false); };
    network->Attach("Test", listener);
    for (int i = 0; i < 20; ++i) {
        network->Load("Test", AdFormat::Rewarded, "unit");
        e.AdvanceSeconds(0.1);
    }
    out.gameDraw = e.GetRandom().Value();
    return out;
}

}  // namespace

TEST(AdNetwork, TheSameSeedGivesTheSameAdsAndTheGamesOwnDrawsNeverShift) {
    auto loaded = platform::DeviceProfile::Parse(R"({"ads": {"rewarded": {"fill": 0.5, "loadLatencySeconds": 0}}})");
    ASSERT_TRUE(loaded) << loaded.error;
    platform::DeviceProfile::SetCurrent(*loaded.profile);
    Outcome first = LoadTwenty(7), again = LoadTwenty(7), other = LoadTwenty(8);
    platform::DeviceProfile::ResetCurrent();
    // One answer per load, neither lost nor doubled.
    ASSERT_EQ(first.filled.size(), 20u);
    EXPECT_EQ(first.filled, again.filled);
    EXPECT_NE(first.filled, other.filled);
    engine::EngineConfig config;
    config.seed = 7;
    engine::Engine untouched(config);
    // The reference engine has drawn nothing before, so both values are the first draw of seed 7.
    EXPECT_EQ(first.gameDraw, untouched.GetRandom().Value()) << "the ads drew from the game's stream";
}
