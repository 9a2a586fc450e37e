#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/UI.h"

namespace engine {

// A clickable element. Scripts and tests find it by id, or by its object's name when the id is
// empty. Listeners are not copied into clones: content wires them after instantiating.
class Button : public Component, public IPointerClickHandler {
public:
    ENGINE_COMPONENT(Button)
    Button() = default;
    explicit Button(std::string id_) : id(std::move(id_)) {}

    std::string id;
    Event<> OnClick;

    const std::string& Id() const;
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    void OnPointerClick() override;
    bool AcceptsClicks() const override { return _interactable; }

private:
    bool _interactable = true;
};

}  // namespace engine
