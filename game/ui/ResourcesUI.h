#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "game/data/ResourcesDatabase.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

// One HUD entry: a resource kind's icon and count, shown only while the count is not 0.
class ResourcesUI : public engine::Component {
public:
    ENGINE_COMPONENT(ResourcesUI)

    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> tmpCount;

    // Keeps the kind, shows its sprite and hides the entry.
    void Initialize(const SOResources& resource);
    // Shows a hidden entry with the count "0".
    void Activate();
    void UpdateCount(int count);
    engine::RectTransform* GetIconRectTransform() const;

    const SOResources& Resource() const { return _resource; }
    bool IsShown() const;

private:
    void SetText(int count);
    SOResources _resource;
};
