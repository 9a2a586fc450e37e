#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Transient.h"
#include "game/tl/Singleton.h"

class Popup;

// The registry of the game's popups by id. When it wakes it gathers its descendant popups and
// those listed in popupList, moves each under itself and hides it.
class PopupSystem : public Orvane::TL::Singleton<PopupSystem> {
public:
    ENGINE_COMPONENT(PopupSystem)
    static constexpr const char* MissingIdError = "Failed : Null Exception in Popup Dictionary";
    static constexpr const char* DuplicateIdError = "Failed : Duplicate key value found during insertion";

    PopupSystem() = default;

    std::vector<engine::Ref<Popup>> popupList;

    // Shows the popup and returns it; null (and a logged error) for an unknown id.
    Popup* Open(const std::string& id);
    // For buttons wired in the scene.
    void OpenNoReturn(const std::string& id) { Open(id); }
    void Close(const std::string& id);
    // False when the id is taken; otherwise registers the popup and moves it under the system.
    bool Insert(const std::string& id, Popup& popup);

    // The registered popup, or null.
    Popup* Find(const std::string& id) const;
    // The scene's popup system, without making one where there is none.
    static PopupSystem* InScene();

protected:
    void OnWake() override;

private:
    void Adopt(Popup& popup);

    engine::Transient<std::map<std::string, engine::Ref<Popup>>> _popupDictionary;
};
