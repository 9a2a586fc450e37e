/*
 * Clones a template into one entry per resource of the database and keeps the entries in a map by
 * resource name. Initialize has to run first, since the other calls find their entry by that name.
 * Lookup is the logging form of Entry, so Activate and UpdateResource report an unknown name and
 * then do nothing.
 */
#include "game/ui/ResourcesUIController.h"

#include "engine/Console.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/Scenes.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/GameData.h"
#include "game/data/ResourcesDatabase.h"
#include "game/ui/ResourcesUI.h"

void ResourcesUIController::Initialize() {
    auto* database = DatabaseCenter::Get<ResourcesDatabase>();
    const ResourcesUI* entryTemplate = resourceUIObj.Get();
    if (!database) return;
    if (!entryTemplate) {
        engine::Console::Error("ResourcesUIController has no entry template", &Owner());
        return;
    }
    engine::RectTransform* parent = resourceUIParent.Get();
    for (const SOResources& resource : database->GetEveryResources()) {
        engine::SceneObject& copy =
            engine::Scenes::Current().Instantiate(entryTemplate->Owner(), parent ? &parent->Owner() : &Owner());
        copy.name = resource.name;
        auto* entry = copy.GetComponent<ResourcesUI>();
        // The name is the key, so it must be unique in the database: a repeated name would take
        // over the map slot while the earlier copy stayed in the scene.
        _resourcesDictionary.insert_or_assign(resource.name, engine::Ref<ResourcesUI>(entry));
        entry->Initialize(resource);
        // Comes after the entry is mapped and initialized, so an update raised for this name finds
        // it, and Initialize cannot hide it again afterwards.
        GameData::Instance().AddResource(resource.name, 0);
    }
}

ResourcesUI* ResourcesUIController::Entry(const std::string& resourceId) const {
    auto it = _resourcesDictionary.find(resourceId);
    return it == _resourcesDictionary.end() ? nullptr : it->second.Get();
}

ResourcesUI* ResourcesUIController::Lookup(const std::string& resourceId) const {
    ResourcesUI* entry = Entry(resourceId);
    if (!entry) engine::Console::Error("No HUD entry for the resource " + resourceId, &Owner());
    return entry;
}

void ResourcesUIController::Activate(const std::string& resourceId) {
    ResourcesUI* entry = Lookup(resourceId);
    if (!entry) return;
    entry->Activate();
    if (engine::RectTransform* parent = resourceUIParent.Get())
        if (auto* layout = parent->GetComponent<engine::LayoutGroup>()) layout->RebuildNow();
}

void ResourcesUIController::UpdateResource(const std::string& resourceId, int count) {
    if (ResourcesUI* entry = Lookup(resourceId)) entry->UpdateCount(count);
}

engine::RectTransform* ResourcesUIController::GetResourceIconRectTransform(const std::string& resourceId) const {
    ResourcesUI* entry = Lookup(resourceId);
    if (entry && entry->IsShown())
        if (engine::RectTransform* iconRect = entry->GetIconRectTransform()) return iconRect;
    // Also reached for an unknown name. The result is null when no parent is set, and UIAnimation
    // then ends the flight where it starts.
    return resourceUIParent.Get();
}
