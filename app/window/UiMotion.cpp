/*
 * Keeps each element's pulse and trail state between frames, stamped with the frame it was last
 * asked for. A frame must be begun before its queries, since they read its counter and clock, and
 * a sweep every 120 frames drops states left unstamped for longer than that.
 */
#include "app/window/UiMotion.h"

#include <cmath>

#include "engine/Math.h"

namespace {
// Frames an element may go undrawn before its state is dropped.
constexpr uint64_t ForgetAfterFrames = 120;
}  // namespace

void UiMotion::BeginFrame(double time) {
    _time = time;
    ++_frame;
    if (_frame % ForgetAfterFrames == 0) Forget();
}

void UiMotion::Forget() {
    // Adding to `seen` matters: `_frame` is unsigned, so subtracting from it would wrap in the
    // first frames.
    std::erase_if(_pulses, [this](const auto& entry) { return entry.second.seen + ForgetAfterFrames < _frame; });
    std::erase_if(_trails, [this](const auto& entry) { return entry.second.seen + ForgetAfterFrames < _frame; });
}

float UiMotion::Pulse(engine::ObjectId id, const std::string& signature, float amount, float seconds) {
    auto [it, added] = _pulses.try_emplace(Key(id));
    PulseState& state = it->second;
    // Back in sight after a while counts as a first sight.
    const bool fresh = added || state.seen + 1 < _frame;
    state.seen = _frame;
    if (fresh) {
        state.signature = signature;
        // A start this far back puts t past 1, so nothing swells before the signature changes.
        state.start = -1e9;
        return 1;
    }
    if (signature != state.signature) {
        state.signature = signature;
        state.start = _time;
    }
    if (!(seconds > 0)) return 1;
    const double t = (_time - state.start) / seconds;
    if (t < 0 || t >= 1) return 1;
    // Up and back down smoothly.
    return 1 + amount * static_cast<float>(std::sin(engine::Pi * t));
}

const std::vector<UiMotion::Point>& UiMotion::Trail(engine::ObjectId id, float x, float y, float seconds,
                                                    float maxStep) {
    TrailState& state = _trails[Key(id)];
    // A gap of one frame clears the trail, and so does a second call within the same frame.
    if (state.seen + 1 != _frame) state.points.clear();
    if (!state.points.empty()) {
        const Stamp& last = state.points.back();
        if (std::hypot(x - last.x, y - last.y) > maxStep) state.points.clear();
    }
    state.seen = _frame;
    state.points.push_back({x, y, _time});
    std::erase_if(state.points, [&](const Stamp& p) { return _time - p.time > seconds; });
    // One buffer serves all elements, so the returned reference holds its points only until the
    // next call.
    _out.clear();
    for (const Stamp& p : state.points) _out.push_back({p.x, p.y, static_cast<float>(_time - p.time)});
    return _out;
}
