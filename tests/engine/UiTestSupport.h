#pragma once
#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"

// The portrait screen the UI tests lay out on.
inline engine::EngineConfig Screen1000x2000() {
    engine::EngineConfig c;
    c.screenSize = {1000, 2000};
    return c;
}

// An element whose pivot (centre) sits at `centre` when its parent is a whole-screen canvas.
inline engine::SceneObject& Element(engine::Scenes& s, const char* name, engine::SceneObject& parent,
                                    engine::Vec2 centre, engine::Vec2 size) {
    auto& o = s.Create(name, &parent);
    auto& rt = o.AddComponent<engine::RectTransform>(size);
    rt.anchor = {0, 0};
    rt.anchoredPosition = centre;
    return o;
}
