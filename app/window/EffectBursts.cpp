/*
 * Turns playing particle components into shapes for the frame's batch. Collect keeps a list of the
 * components, skips those not playing or without a look in the style, and passes the rest to Add.
 * Add works out a flash, a ring and flying pieces purely from age and seed, so no piece has stored
 * state and the same inputs give the same picture.
 */
#include "app/window/EffectBursts.h"

#include <algorithm>
#include <cmath>

#include "engine/Particles.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"

namespace {

// A well-mixed number from two, so neighbouring pieces fly different ways.
uint32_t Mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 16);
}

// Uses the low 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
float Unit(uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000); }

engine::Color Lighter(engine::Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

}  // namespace

void EffectBursts::Collect(const engine::Scenes& scenes, const ViewStyle& style, ShapeBatch& batch) {
    constexpr int SearchEveryFrames = 60;
    // The count starts at the largest size_t, which forces a search on the first call. An equal
    // number of objects gained and lost leaves the count unchanged, and the frame limit catches
    // that case.
    if (scenes.ObjectCount() != _objectCount || ++_framesSinceSearch >= SearchEveryFrames) {
        _known.clear();
        for (engine::Particles* p : scenes.FindObjectsOfType<engine::Particles>(true)) _known.emplace_back(p);
        _objectCount = scenes.ObjectCount();
        _framesSinceSearch = 0;
    }
    for (const engine::Ref<engine::Particles>& ref : _known) {
        // The object may have gone since the last search, so the reference is checked each frame.
        const engine::Particles* p = ref.Get();
        if (!p || !p->IsPlaying() || !p->IsActiveAndEnabled()) continue;
        const ViewStyle::EffectLook* look = style.Effect(p->effect);
        if (!look) continue;
        // Stays the same during one play, so pieces keep their paths from frame to frame, and
        // changes with the play count, so a replay scatters differently.
        uint32_t seed = Mix(p->Owner().Id().index, static_cast<uint32_t>(p->PlayCount()));
        Add(*look, p->GetTransform().Position(), p->startColor, static_cast<float>(p->Time()), p->duration, seed,
            batch);
    }
}

void EffectBursts::Add(const ViewStyle::EffectLook& look, engine::Vec3 at, engine::Color color, float age,
                       float duration, uint32_t seed, ShapeBatch& batch) {
    const float life = duration > 0 ? duration : 0.5f;
    // Written as a negation so that a NaN age is rejected too.
    if (!(age >= 0) || age > life) return;
    const float t = age / life;
    const engine::Vec3 up = engine::Vec3::Up();
    color.a = 1;

    if (look.flashSize > 0 && look.flashSeconds > 0 && age < look.flashSeconds) {
        const float f = age / look.flashSeconds;
        const float size = look.flashSize * (0.55f + 0.45f * f);
        engine::Color c = Lighter(color, 0.7f);
        c.a = 0.9f * (1 - f);
        batch.soft.push_back({Mat4::Pose(at + up * 0.3f, engine::Quat::Identity(), {size, 0.02f, size}), c});
    }
    if (look.ringRadius > 0) {
        // Quick at first, slowing as it spreads.
        const float spread = 1 - (1 - t) * (1 - t) * (1 - t);
        // Halfway through, spread is 1 - 0.125 = 0.875, so the ring is already at 0.9 of its full
        // radius.
        const float r = look.ringRadius * (0.2f + 0.8f * spread);
        engine::Color c = Lighter(color, 0.65f);
        c.a = 0.9f * (1 - t * t);
        batch.Add(ViewStyle::Shape::Ring,
                  {Mat4::Pose(at + up * 0.06f, engine::Quat::Identity(), {2 * r, 0.1f, 2 * r}), c});
    }
    for (int i = 0; i < look.pieces; ++i) {
        const uint32_t h = Mix(seed, static_cast<uint32_t>(i));
        // Each piece gets its own slice of the circle and a random place within it: with 8 pieces,
        // piece 2 flies between 90 and 135 degrees. This keeps the burst even all round.
        const float angle = 2 * engine::Pi * (static_cast<float>(i) + Unit(h)) / static_cast<float>(look.pieces);
        const float speed = look.speed * (0.7f + 0.6f * Unit(h >> 3));
        const float lift = look.lift * (0.75f + 0.5f * Unit(h >> 7));
        engine::Vec3 p = at + engine::Vec3{std::cos(angle), 0, std::sin(angle)} * (speed * age);
        // Up and back down onto what it burst from.
        p.y = std::max(at.y, at.y + lift * age - 0.5f * look.gravity * age * age);
        const float size = look.pieceSize * (1 - 0.5f * t);
        const engine::Vec3 axis{Unit(h >> 11) - 0.5f, 0.5f, Unit(h >> 15) - 0.5f};
        const engine::Quat turn = engine::Quat::AngleAxis(age * 360 + static_cast<float>(h % 360), axis);
        // Bright bits, some nearly white, so they read against a panel of their own colour.
        engine::Color c = look.confetti ? ViewStyle::PaletteColor(h) : Lighter(color, 0.3f + 0.5f * Unit(h >> 19));
        // Opaque for the first 60 % of the life, then fading evenly: at t = 0.8 the alpha is 0.5.
        c.a = t < 0.6f ? 1 : std::max(0.0f, 1 - (t - 0.6f) / 0.4f);
        // Chips: round and flat, tumbling.
        batch.Add(ViewStyle::Shape::Cylinder, {Mat4::Pose(p, turn, {size, size * 0.4f, size}), c});
    }
}
