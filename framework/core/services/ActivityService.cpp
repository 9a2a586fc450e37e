/*
 * Enters and exits one configured state through Core's state service, with _entered recording
 * whether an exit is still owed.
 */
#include "framework/core/services/ActivityService.h"

#include "framework/core/Core.h"
#include "framework/core/config/Config.h"
#include "framework/core/config/HostServicesConfig.h"
#include "framework/core/services/ServiceSlots.h"

namespace Strova {

void ActivityService::Initialize() {
    auto config = Core::Config();
    auto node = config ? config->GetDeserializedPropertyTree<ActivityConfig>(ActivityConfig::Key) : std::make_shared<ActivityConfig>();
    _activityStateKey = node->activityStateKey;
    SetIsInitialized(true);
}

void ActivityService::Deinitialize() {
    // Must run while Core still has its state service, or Exit returns without leaving the state.
    if (_entered) Exit();
    SetIsInitialized(false);
}

void ActivityService::Enter() {
    auto states = Core::States();
    if (!states || _activityStateKey.empty() || _entered) return;
    // A refused entry leaves _entered false, so a later Enter tries again and Exit does nothing.
    _entered = states->EnterState(_activityStateKey);
}

void ActivityService::Exit() {
    auto states = Core::States();
    if (!states || !_entered) return;
    states->ExitState(_activityStateKey);
    _entered = false;
}

}  // namespace Strova
