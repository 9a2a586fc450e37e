#pragma once
#include <memory>
#include <optional>

#include "engine/DateTime.h"
#include "engine/Event.h"

namespace Talvane::HyperCasual {

// The attribution conversion value from the first day's ad revenue. Active unless
// "QV_USE_AF_SKADNETWORK" is "TRUE"; the first start is remembered in "QV_FIRST_START_DATE"; a
// value goes out only on that UTC day and until a purchase or subscription was recorded
// ("QV_HAVE_PURCHASE", "QV_HAVE_SUBSCRIPTION"). One reporter is current at a time.
class ConversionReporter {
public:
    static constexpr const char* FirstStartDateKey = "QV_FIRST_START_DATE";
    static constexpr const char* HavePurchaseKey = "QV_HAVE_PURCHASE";
    static constexpr const char* HaveSubscriptionKey = "QV_HAVE_SUBSCRIPTION";

    // Reads or records the first start; raises ConversionValueUpdate(0) at the very first start.
    explicit ConversionReporter(bool active);
    virtual ~ConversionReporter() = default;

    engine::Event<int> ConversionValueUpdate;

    virtual void UpdateConversionValue(float revenue);
    bool IsActive() const { return _active; }
    const std::optional<engine::DateTime>& FirstStartDate() const { return _firstStartDate; }

    // Revenue to value: 32-bit floats throughout, halves rounded to even.
    static int ValueFromRevenue(float revenue);

    static ConversionReporter* Current() { return _current.get(); }
    static void SetCurrent(std::unique_ptr<ConversionReporter> reporter) { _current = std::move(reporter); }

protected:
    bool Frozen() const;

private:
    bool _active;
    std::optional<engine::DateTime> _firstStartDate;
    static inline std::unique_ptr<ConversionReporter> _current;
};

// The reporter of mid-core games: the same revenue rule, and purchases that freeze the value.
class MidCoreConversionReporter : public ConversionReporter {
public:
    using ConversionReporter::ConversionReporter;
    void IapPurchased(double price);
    void SubscriptionPurchased(double price);
};

}  // namespace Talvane::HyperCasual
