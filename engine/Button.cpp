/*
 * Raises OnClick without checking the interactable flag, which AcceptsClicks reports to callers.
 */
#include "engine/Button.h"

#include "engine/SceneObject.h"

namespace engine {


const std::string& Button::Id() const { return id.empty() ? Owner().name : id; }

void Button::OnPointerClick() { OnClick.Raise(); }

}  // namespace engine
