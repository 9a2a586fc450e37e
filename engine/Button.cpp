#include "engine/Button.h"

#include "engine/SceneObject.h"

namespace engine {

Button::Button(const Button& other) : Component(other), id(other.id), _interactable(other._interactable) {}

const std::string& Button::Id() const { return id.empty() ? Owner().name : id; }

void Button::OnPointerClick() { OnClick.Raise(); }

}  // namespace engine
