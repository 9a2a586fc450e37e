/*
 * Drives one entry through its own object's active flag, which is the shown state; no separate
 * field has to be kept in step. Initialize hides the entry, Activate reveals it at 0, and
 * UpdateCount follows the number.
 */
#include "game/ui/ResourcesUI.h"

#include <string>

#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"

void ResourcesUI::Initialize(const SOResources& resource) {
    _resource = resource;
    if (auto* image = icon.Get()) image->spriteId = resource.sprite;
    Owner().SetActive(false);
}

bool ResourcesUI::IsShown() const { return Owner().ActiveSelf(); }

void ResourcesUI::Activate() {
    // An entry already on screen keeps its count instead of dropping back to 0.
    if (IsShown()) return;
    Owner().SetActive(true);
    SetText(0);
}

void ResourcesUI::UpdateCount(int count) {
    Owner().SetActive(count != 0);
    if (count != 0) SetText(count);
}

void ResourcesUI::SetText(int count) {
    if (auto* text = tmpCount.Get()) text->text = std::to_string(count);
}

engine::RectTransform* ResourcesUI::GetIconRectTransform() const {
    const engine::Image* image = icon.Get();
    return image ? image->GetComponent<engine::RectTransform>() : GetComponent<engine::RectTransform>();
}
