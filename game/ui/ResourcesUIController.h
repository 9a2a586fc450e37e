#pragma once
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class RectTransform;
}
class ResourcesUI;

// The HUD's list of resource counters, one entry per resource kind in table order.
class ResourcesUIController : public engine::Component {
public:
    ENGINE_COMPONENT(ResourcesUIController)
    engine::Ref<engine::RectTransform> resourceUIParent;  // with a layout group
    engine::Ref<ResourcesUI> resourceUIObj;               // entry template

    // Makes an entry for every resource kind and shows those the player holds.
    void Initialize();
    // Shows the entry (with "0" when it was hidden) and lays the list out at once, so an icon
    // can fly to the entry's final place.
    void Activate(const std::string& resourceId);
    void UpdateResource(const std::string& resourceId, int count);
    // The entry's icon while the entry is shown, else the list itself.
    engine::RectTransform* GetResourceIconRectTransform(const std::string& resourceId) const;

    ResourcesUI* Entry(const std::string& resourceId) const;

private:
    ResourcesUI* Lookup(const std::string& resourceId) const;  // logs unknown kinds

    std::map<std::string, engine::Ref<ResourcesUI>> _resourcesDictionary;
};
