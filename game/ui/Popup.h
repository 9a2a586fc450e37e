#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

// A modal window that PopupSystem opens and closes by its id.
class Popup : public engine::Component {
public:
    Popup() = default;

    std::string id;
    engine::Event<> onOpen;  // listeners are not copied into clones
    engine::Event<> onClose;

    const std::string& GetID() const { return id; }

    virtual void Initialize() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
};
