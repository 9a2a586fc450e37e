#pragma once
#include <string>

#include "engine/Component.h"

// Opens its url in the system browser when the button on its object is clicked.
class LinkButton : public engine::Component {
public:
    ENGINE_COMPONENT(LinkButton)

    std::string url;

protected:
    void OnStart() override;

private:
    void OpenUrl();
};
