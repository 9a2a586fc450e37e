#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"

// What the UI's view remembers between frames to show motion the UI model leaves out: a counter
// swelling for a moment when its number changes, and where a flying icon has just been. Only the
// view reads it; elements not drawn for a while are forgotten.
class UiMotion {
public:
    void BeginFrame(double time);
    // The scale to draw the element at now: 1, or up to 1 + amount while `seconds` have not passed
    // since `signature` (its texts) last changed. The first sight of an element is no change.
    float Pulse(engine::ObjectId id, const std::string& signature, float amount, float seconds);

    struct Point {
        float x, y;
        float age;  // seconds
    };
    // Records where the element is now and gives its places of the last `seconds`, oldest first,
    // the newest being now. A jump farther than `maxStep` starts the trail afresh (an icon taken
    // back into its pool and sent off again).
    const std::vector<Point>& Trail(engine::ObjectId id, float x, float y, float seconds, float maxStep);

private:
    static uint64_t Key(engine::ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }
    void Forget();

    struct PulseState {
        std::string signature;
        double start = -1e9;
        uint64_t seen = 0;
    };
    struct Stamp {
        float x, y;
        double time;
    };
    struct TrailState {
        std::vector<Stamp> points;
        uint64_t seen = 0;
    };
    double _time = 0;
    uint64_t _frame = 0;
    std::unordered_map<uint64_t, PulseState> _pulses;
    std::unordered_map<uint64_t, TrailState> _trails;
    std::vector<Point> _out;
};
