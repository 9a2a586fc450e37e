/*
 * Turns ad revenue into a conversion value, sent through an event and as a Firebase property. The
 * constructor takes the first start from the preferences or records it there;
 * UpdateConversionValue then checks the reporter's state, the purchase keys and the day before it
 * converts.
 */
#include "sdk/ConversionReporter.h"

#include <cmath>
#include <string>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Preferences.h"
#include "engine/WallClock.h"
#include "sdk/FirebaseBinding.h"

namespace Talvane::HyperCasual {

namespace {
engine::DateTime NowUtc() { return engine::Engine::Current().GetWallClock().NowUtc(); }
int64_t UtcDay(const engine::DateTime& t) { return t.UtcTicks() / engine::DateTime::TicksPerDay; }
}  // namespace

ConversionReporter::ConversionReporter(bool active) : _active(active) {
    if (!_active) return;
    engine::Preferences& prefs = engine::Preferences::Current();
    if (!prefs.HasKey(FirstStartDateKey)) {
        engine::DateTime now = NowUtc();
        prefs.SetString(FirstStartDateKey, std::to_string(now.ToBinaryUtc()));
        _firstStartDate = now;
        ConversionValueUpdate.Raise(0);
        FirebaseBinding::SetProperty("skad_conversion_value", "0");
        return;
    }
    std::string stored = prefs.GetString(FirstStartDateKey);
    std::optional<int64_t> binary = engine::ParseInt64(stored);
    if (binary) _firstStartDate = engine::DateTime::FromBinary(*binary, 0);
    // Kept as it is: rewriting it would move the first day.
    if (!_firstStartDate)
        engine::Console::Error("ConversionReporter: the stored first start \"" + stored +
                               "\" cannot be read; no conversion value is sent in this launch");
}

bool ConversionReporter::Frozen() const {
    engine::Preferences& prefs = engine::Preferences::Current();
    // The presence of a key is enough, whatever its value, so a purchase recorded in an earlier
    // launch still blocks updates.
    return prefs.HasKey(HavePurchaseKey) || prefs.HasKey(HaveSubscriptionKey);
}

void ConversionReporter::UpdateConversionValue(float revenue) {
    if (!_active || !_firstStartDate || Frozen()) return;
    // Calendar days are compared, not 24 hours: a first start at 23:50 UTC leaves ten minutes for
    // updates.
    if (UtcDay(NowUtc()) != UtcDay(*_firstStartDate)) return;
    int value = ValueFromRevenue(revenue);
    ConversionValueUpdate.Raise(value);
    FirebaseBinding::SetProperty("skad_conversion_value", std::to_string(value));
}

int ConversionReporter::ValueFromRevenue(float r) {
    // Under the default rounding mode nearbyint rounds halves to even.
    if (r < 0.0f) return 0;
    // One step per 0.01, so 0.07 gives 7 and 0.1 gives 10.
    if (r <= 0.1f) return static_cast<int>(std::nearbyintf(100.0f * r));
    if (r <= 0.9f) {
        // One step per 0.02, continuing at 11: 0.5 gives 19 + 11 = 30 and 0.9 gives 39 + 11 = 50.
        float scaled = 50.0f * (r - 0.12f);
        return static_cast<int>(std::nearbyintf(scaled)) + 11;
    }
    if (r >= 1.95f) return 61;
    // One step per 0.1, continuing at 51: 1.5 gives 5 + 51 = 56. From 1.95 on, the value stays at
    // 61.
    float scaled = 10.0f * (r - 1.0f);
    return static_cast<int>(std::nearbyintf(scaled)) + 51;
}

// The price is not used; writing the key is what freezes the value.
void MidCoreConversionReporter::IapPurchased(double) { engine::Preferences::Current().SetInt(HavePurchaseKey, 1); }

void MidCoreConversionReporter::SubscriptionPurchased(double) {
    engine::Preferences::Current().SetInt(HaveSubscriptionKey, 1);
}

}  // namespace Talvane::HyperCasual
