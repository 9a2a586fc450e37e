/*
 * Keeps a map from popup id to reference, filled on wake from the scene and later through Insert.
 * Open and Close both go through Find, and log an error without touching anything when it yields
 * null. Registering a popup also reparents it through Adopt, but OnWake hides it and Insert leaves
 * it as it is.
 */
#include "game/ui/PopupSystem.h"

#include <algorithm>

#include "engine/Console.h"
#include "engine/EventLog.h"
#include "engine/SceneObject.h"
#include "game/ui/Popup.h"


void PopupSystem::OnWake() {
    for (Popup* popup : Owner().GetComponentsInChildren<Popup>(true)) {
        // Compared by owning object: a popup listed twice would fail try_emplace below and be
        // logged as a duplicate of itself.
        bool listed = std::any_of(popupList.begin(), popupList.end(), [&](const engine::Ref<Popup>& p) {
            return p && &p->Owner() == &popup->Owner();
        });
        if (!listed) popupList.emplace_back(popup);
    }
    for (const engine::Ref<Popup>& ref : popupList) {
        Popup* popup = ref.Get();
        if (!popup) continue;
        // The first popup with an id keeps it; a later one is logged and neither moved nor hidden.
        if (!_popupDictionary->try_emplace(popup->GetID(), popup).second) {
            engine::Console::Error(DuplicateIdError, &popup->Owner());
            continue;
        }
        Adopt(*popup);
        popup->Owner().SetActive(false);
    }
}

void PopupSystem::Adopt(Popup& popup) {
    // The popup's topmost ancestor is what moves, with all below it. If this system sits in the
    // same tree, reparenting that root would make a cycle.
    engine::Transform& root = popup.GetTransform().Root();
    engine::Transform& self = GetTransform();
    // A popup already below the system stays where it is.
    if (&root == &self || self.IsChildOf(root)) return;
    root.SetParent(&self);
}

Popup* PopupSystem::Find(const std::string& id) const {
    auto it = _popupDictionary->find(id);
    return it == _popupDictionary->end() ? nullptr : it->second.Get();
}

Popup* PopupSystem::Open(const std::string& id) {
    Popup* popup = Find(id);
    if (!popup) {
        engine::Console::Error(MissingIdError, &Owner());
        return nullptr;
    }
    popup->Owner().SetActive(true);
    popup->Open();
    engine::EventLog::Emit("popup", {{"action", "opened"}, {"id", id}});
    return popup;
}

void PopupSystem::Close(const std::string& id) {
    Popup* popup = Find(id);
    if (!popup) {
        engine::Console::Error(MissingIdError, &Owner());
        return;
    }
    popup->Close();
    engine::EventLog::Emit("popup", {{"action", "closed"}, {"id", id}});
}

bool PopupSystem::Insert(const std::string& id, Popup& popup) {
    // An entry whose reference has become null counts as free, and insert_or_assign then replaces
    // it.
    if (Find(id)) return false;
    _popupDictionary->insert_or_assign(id, engine::Ref<Popup>(popup));
    Adopt(popup);
    return true;
}
