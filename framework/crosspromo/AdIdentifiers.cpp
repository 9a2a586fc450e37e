/*
 * Makes GUID texts out of two 64-bit numbers and checks texts for the same shape. NewGuid draws
 * from the current engine's generator, or from the system's random device when there is none, and
 * sets the version and variant bits on either path.
 */
#include "framework/crosspromo/AdIdentifiers.h"

#include <cctype>
#include <mutex>
#include <random>

#include "engine/Engine.h"
#include "platform/EngineScoped.h"

namespace Strova::CrossPromo {

namespace {
struct Generator {
    std::mutex mutex;
    std::mt19937_64 random;
};

std::shared_ptr<Generator> Current() {
    static platform::EngineScoped<Generator> generators([] {
        auto g = std::make_shared<Generator>();
        // Its own stream: a fixed offset from the run's seed.
        g->random.seed(engine::Engine::Current().Config().seed ^ 0x9e3779b97f4a7c15ull);
        return g;
    });
    return generators.Get();
}
}  // namespace

std::string AdIdentifiers::NewGuid() {
    static const char* digits = "0123456789abcdef";
    uint64_t high = 0, low = 0;
    if (auto g = Current()) {
        // Both halves are drawn under one lock, so no other caller's draw falls between them.
        std::lock_guard lock(g->mutex);
        high = g->random();
        low = g->random();
    } else {
        std::random_device device;
        high = (static_cast<uint64_t>(device()) << 32) | device();
        low = (static_cast<uint64_t>(device()) << 32) | device();
    }
    // Digit i is read from bit 60 - 4 * (i % 16) up, so bits 12 to 15 of high are digit 12, the
    // first of the third group.
    high = (high & ~0xF000ull) | 0x4000ull;                        // version 4
    low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);          // the RFC variant
    std::string out;
    for (int i = 0; i < 32; ++i) {
        // i counts digits, not characters: the hyphens land at offsets 8, 13, 18 and 23, where
        // IsGuid looks for them.
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        const uint64_t word = i < 16 ? high : low;
        out += digits[(word >> (60 - 4 * (i % 16))) & 0xF];
    }
    return out;
}

// Checks the shape only: upper-case digits are refused, version and variant are not looked at.
bool AdIdentifiers::IsGuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !(std::isdigit(static_cast<unsigned char>(text[i])) || (text[i] >= 'a' && text[i] <= 'f')))
            return false;
    }
    return true;
}

}  // namespace Strova::CrossPromo
