#pragma once
#include <vector>

#include "app/window/Mat4.h"
#include "app/window/ViewStyle.h"
#include "engine/Math.h"

// One shape to draw: the unit shape of its kind placed by the model matrix, in one colour.
struct ShapeInstance {
    Mat4 model;
    engine::Color color;
};

// What a frame of the scene draws, by shape: solid things, see-through things, and soft spots
// (shadows, flashes: flat discs that fade out towards their rim).
struct ShapeBatch {
    std::vector<ShapeInstance> opaque[ViewStyle::ShapeCount];
    std::vector<ShapeInstance> transparent[ViewStyle::ShapeCount];
    std::vector<ShapeInstance> soft;

    void Clear() {
        for (auto& list : opaque) list.clear();
        for (auto& list : transparent) list.clear();
        soft.clear();
    }
    void Add(ViewStyle::Shape shape, const ShapeInstance& instance) {
        auto& lists = instance.color.a < 0.999f ? transparent : opaque;
        lists[static_cast<int>(shape)].push_back(instance);
    }
};
