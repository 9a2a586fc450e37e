/*
 * Chooses which consent views to show for a set of consent types and records the answers.
 * Initialize builds a table of views from the configuration, ordered by priority, then starts the
 * automatic ask, which goes through AskForConsentAsync like an explicit one. Ask waits for the
 * status controller, shows the matching views one after another and passes their answers to
 * ApplyConsentStatusChange, which updates the controller, raises change events and starts a save.
 * The coroutines take shared pointers by value, so the service or controller they use outlives
 * their waits.
 */
#include "framework/privacy/ConsentService.h"

#include <algorithm>
#include <limits>

#include "framework/core/Core.h"
#include "framework/core/config/Config.h"
#include "framework/core/logger/Log.h"
#include "framework/core/utility/ReflectionUtility.h"
#include "framework/privacy/data/ConsentStatusController.h"

namespace Strova::Privacy {

using Utility::ReflectionUtility;

namespace {
constexpr const char* ServiceName = "ConsentService";
constexpr const char* NodeName = "ConsentConfigNode";

std::string ShortName(const engine::TypeInfo* type) { return type ? std::string(type->Name()) : std::string(); }

// Asynchronous operations run up to their first wait when called, whether or not anyone awaits.
engine::Task<ConsentViewResult> Started(engine::Task<ConsentViewResult> task) {
    task.Start();
    return task;
}
}  // namespace

// Makes a new view on each call; callers check for null, which is also the answer when no type is
// set.
std::shared_ptr<IConsentView> ConsentService::ConsentViewInfo::CreateInstance() const {
    return consentViewType ? engine::TypeRegistry::Global().Create<IConsentView>(*consentViewType) : nullptr;
}

ConsentService::ConsentService() : _consentViewsInfo(std::vector<ConsentViewInfo>{}) {
    _consentTypeValues.assign(SingleConsentTypes.begin(), SingleConsentTypes.end());
}

ConsentService::~ConsentService() {
    // The subscribed handler captures this, and a running save can keep the controller alive
    // longer than the service, so the handler must be removed here.
    if (_consentStatusController) _consentStatusController->ConsentStatusChanged().Remove(_controllerSubscription);
}

// Gives the position of the first priority entry that shares a bit with the mask: a mask matching
// entries 1 and 3 gets 1. A mask that matches none gets the largest value and sorts last.
int ConsentService::PriorityIndex(ConsentType mask) {
    for (size_t i = 0; i < ConsentPriority.size(); ++i)
        if (Overlaps(ConsentPriority[i], mask)) return static_cast<int>(i);
    return std::numeric_limits<int32_t>::max();
}

void ConsentService::Initialize() {
    std::shared_ptr<::Strova::Data::Config> config = Core::Config();
    if (!config || !config->GetPropertyTree(ConsentConfigNode::ConfigKey)) {
        Log::ErrorFormat("'{0}' is not set up. This is required for {1} to work.", NodeName, ServiceName);
        // Marked initialised even without configuration. With no controller on a first start,
        // statuses read as Unknown and SetConsentStatus does nothing.
        SetIsInitialized(true);
        return;
    }
    _configNode = config->GetDeserializedPropertyTree<ConsentConfigNode>(ConsentConfigNode::ConfigKey);
    _consentStatusController = std::make_shared<Data::ConsentStatusController>(_configNode->consentStatusDataTypeName);
    _controllerSubscription = _consentStatusController->ConsentStatusChanged().Add(
        [this](ConsentType type, ConsentStatus status) { _consentStatusChanged.Raise(type, status); });
    // Cleared before the rebuild, because CreateViewsInfos adds to the supported types with |= and
    // would otherwise keep those of an earlier start.
    _consentViewsInfo = std::vector<ConsentViewInfo>{};
    _supportedConsentTypes = ConsentType::None;
    _consentConfigurationView.reset();
    CreateViewsInfos();
    SetIsInitialized(true);
    // Started and left to run; a wait that never ends dies with the engine.
    engine::Task<void> automatic = AskForConsentAutomatically(shared_from_this());
    // Must follow the view table and the controller setup, since the coroutine can use both before
    // it first waits.
    automatic.Start();
}

// The controller is kept, so statuses can still be read. An ask already past its waiting step
// works on its own copy of the view table.
void ConsentService::Deinitialize() {
    _consentViewsInfo.reset();
    _supportedConsentTypes = ConsentType::None;
    if (_consentStatusController) _consentStatusController->ConsentStatusChanged().Remove(_controllerSubscription);
    SetIsInitialized(false);
}

// Finds or adds the entry for a view name. The returned pointer leads into infos and must not be
// kept after that map is gone; null means an empty or unresolved name.
ConsentService::ConsentViewInfo* ConsentService::GetOrCreateViewInfo(ViewMap& infos, const std::string& typeName) {
    if (typeName.empty()) return nullptr;
    if (auto it = infos.find(typeName); it != infos.end()) return &it->second;
    ReflectionUtility::Type type = nullptr;
    try {
        type = ReflectionUtility::GetTypeIncludingFormerNames(typeName);
    } catch (const std::exception&) {
        type = nullptr;  // a malformed name is as good as an unknown one
    }
    if (!type) {
        Log::ErrorFormat("{0} consent view type '{1}' not found. Check '{2}'.", ServiceName, typeName, NodeName);
        return nullptr;
    }
    // Starts with no consent types; CreateViewsInfos adds those of each row that names this view.
    return &infos.emplace(typeName, ConsentViewInfo{type, ConsentType::None}).first->second;
}

// Rows naming the same view are merged: one row for type X and another for type Y give a single
// entry for X and Y, so an ask shows that view once. A row whose view cannot be resolved adds
// nothing to the supported types.
void ConsentService::CreateViewsInfos() {
    ViewMap infos;
    if (_configNode->hasConsentTypeViewConfigurations) {
        for (const auto& row : _configNode->consentTypeViewConfigurations) {
            ConsentViewInfo* info = GetOrCreateViewInfo(infos, row.consentViewTypeName);
            if (!info) continue;
            info->consentType |= row.consentType;
            _supportedConsentTypes |= row.consentType;
        }
    }
    std::vector<ConsentViewInfo> sorted;
    for (const auto& [name, info] : infos) sorted.push_back(info);
    // The sort is stable, so views with equal priority keep the order they had in the map.
    std::stable_sort(sorted.begin(), sorted.end(), [](const ConsentViewInfo& a, const ConsentViewInfo& b) {
        return PriorityIndex(a.consentType) < PriorityIndex(b.consentType);
    });
    _consentViewsInfo = std::move(sorted);
    // Looked up after the ask table is complete, so a view named for management alone is neither
    // shown by Ask nor counted as support for a type.
    if (!_configNode->consentManagementViewTypeName.empty())
        if (ConsentViewInfo* info = GetOrCreateViewInfo(infos, _configNode->consentManagementViewTypeName))
            _consentConfigurationView = *info;
}

ConsentStatus ConsentService::GetConsentStatus(ConsentType consentType) {
    if (!IsSingleConsentType(consentType)) {
        Log::WarningFormat("{0} {1} invalid '{2}'. {1} method does not support '{2}' parameter in form of bitmask.",
                           ServiceName, "GetConsentStatus", "consentType");
        return ConsentStatus::Unknown;
    }
    return _consentStatusController ? _consentStatusController->GetConsentStatus(consentType) : ConsentStatus::Unknown;
}

void ConsentService::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
    if (!_consentStatusController) return;
    // Splits the mask, since the controller is given one type at a time. This method does not call
    // Save; ApplyConsentStatusChange does.
    for (ConsentType single : _consentTypeValues)
        if (Overlaps(consentType, single)) _consentStatusController->SetConsentStatus(single, consentStatus);
}

std::map<ConsentType, ConsentStatus> ConsentService::GetConsentStatuses() {
    std::map<ConsentType, ConsentStatus> statuses;
    for (ConsentType single : _consentTypeValues) statuses[single] = GetConsentStatus(single);
    return statuses;
}

std::vector<ConsentState> ConsentService::GetConsentStatuses(ConsentType consentTypeMask) {
    std::vector<ConsentState> states;
    for (ConsentType single : _consentTypeValues)
        if (Overlaps(consentTypeMask, single)) states.push_back({single, GetConsentStatus(single)});
    return states;
}

// The whole request must be supported: asking for X and Y when only X has a view is refused
// outright, without showing the view for X.
engine::Task<ConsentViewResult> ConsentService::AskForConsentAsync(ConsentType consentType) {
    // Unsupported types fail at once, before any waiting.
    if (!Covers(_supportedConsentTypes, consentType)) {
        Log::ErrorFormat(
            "{0} {1} unable to ask for consent of type '{2}'. Supported consent types are '{3}'. Configure consent "
            "views for missing types in '{4}'.",
            ServiceName, "AskForConsentAsync", ToString(consentType & ~_supportedConsentTypes),
            ToString(_supportedConsentTypes), NodeName);
        return engine::Task<ConsentViewResult>::FromResult(
            ConsentViewResult(std::string("Unable to ask for consent. Unsupported consent type.")));
    }
    return Started(Ask(shared_from_this(), consentType));
}

engine::Task<ConsentViewResult> ConsentService::Ask(std::shared_ptr<ConsentService> self, ConsentType consentType) {
    if (auto controller = self->_consentStatusController) {
        engine::Task<void> ready = controller->WaitForInitialization();
        co_await ready;
    }
    // Taken after the wait, so it reflects the initialised controller, and before any view is
    // shown, so the answers can be compared with it later.
    const std::map<ConsentType, ConsentStatus> previous = self->GetConsentStatuses();
    // The table may be replaced while a view is up; the ask keeps the one it started with.
    const std::vector<ConsentViewInfo> infos = self->_consentViewsInfo.value_or(std::vector<ConsentViewInfo>{});
    std::vector<ConsentState> collected;
    for (const ConsentViewInfo& info : infos) {
        // One shared type is enough to show a view, and the view then receives all its configured
        // types. If it covers X and Y and the request is for X, it is also given Y and may change
        // it.
        if (!Overlaps(info.consentType, consentType)) continue;
        const std::string viewName = ShortName(info.consentViewType);
        Log::InfoFormat("{0} {1} for type {2} using view {3}.", ServiceName, "AskForConsentAsync",
                        ToString(info.consentType), viewName);
        std::shared_ptr<IConsentView> view = info.CreateInstance();
        // The view must support everything configured for it, not just the requested part.
        if (!view || !Covers(view->SupportedConsentTypes(), info.consentType)) {
            const ConsentType supported = view ? view->SupportedConsentTypes() : ConsentType::None;
            Log::ErrorFormat(
                "{0} {1} '{2}' does not support consent types '{3}'. Asking for consent type '{4}' failed. Fix "
                "configuration in '{5}'.",
                ServiceName, "AskForConsentAsync", info.consentViewType->FullName(), ToString(consentType & ~supported),
                ToString(consentType), NodeName);
            // Leaving here, or on a view's error below, skips ApplyConsentStatusChange: answers
            // already collected from earlier views are not applied.
            co_return ConsentViewResult(std::string("Configuration error. Invalid consent type for view."));
        }
        engine::Task<ConsentViewResult> showing = view->Show(self->GetConsentStatuses(info.consentType));
        ConsentViewResult result = co_await showing;
        const ConsentType infoType = info.consentType;
        Log::Info([&result, infoType, &viewName] {
            std::string text = std::string(ServiceName) + " " + "AskForConsentAsync" + " for type " +
                               ToString(infoType) + " using view " + viewName + ". Result is ";
            if (result.HasError()) return text + "an error: '" + result.Error() + "'.";
            for (const ConsentState& state : *result.ConsentsStates())
                text += "\n" + ToString(state.consentType) + " : " + ToString(state.consentStatus);
            return text;
        });
        if (result.HasError()) co_return ConsentViewResult(result.Error());
        const auto& states = *result.ConsentsStates();
        collected.insert(collected.end(), states.begin(), states.end());
    }
    // Applied once, after every matching view has answered without error.
    self->ApplyConsentStatusChange(previous, collected);
    co_return ConsentViewResult(std::move(collected));
}

engine::Task<ConsentViewResult> ConsentService::OpenConsentManagementAsync() {
    if (!_consentConfigurationView || !_consentConfigurationView->consentViewType)
        return engine::Task<ConsentViewResult>::FromResult(
            ConsentViewResult(std::string("Configuration consent view is not configured.")));
    // The view info is copied into the coroutine, so a later Initialize cannot replace it while
    // the view is open.
    return Started(OpenManagement(shared_from_this(), *_consentConfigurationView));
}

// Unlike Ask, this does not wait for the controller, and it hands the view all consent types
// whatever its rows say. A view error leaves the statuses as they were.
engine::Task<ConsentViewResult> ConsentService::OpenManagement(std::shared_ptr<ConsentService> self,
                                                               ConsentViewInfo info) {
    const std::map<ConsentType, ConsentStatus> previous = self->GetConsentStatuses();
    std::shared_ptr<IConsentView> view = info.CreateInstance();
    if (!view) co_return ConsentViewResult(std::string("Configuration consent view is not configured."));
    engine::Task<ConsentViewResult> showing = view->Show(self->GetConsentStatuses(ConsentType::All));
    ConsentViewResult result = co_await showing;
    if (!result.HasError()) self->ApplyConsentStatusChange(previous, *result.ConsentsStates());
    co_return result;
}

void ConsentService::ApplyConsentStatusChange(const std::map<ConsentType, ConsentStatus>& previousConsentStatuses,
                                              const std::vector<ConsentState>& currentConsentsStates) {
    bool changed = false;
    for (const ConsentState& state : currentConsentsStates) {
        auto it = previousConsentStatuses.find(state.consentType);
        // A type missing from the snapshot counts as Unknown, so an Unknown answer for it is no
        // change.
        const ConsentStatus previous = it == previousConsentStatuses.end() ? ConsentStatus::Unknown : it->second;
        if (previous == state.consentStatus) continue;
        Log::InfoFormat("{0} {1} consent type '{2}' status changed from '{3}' to '{4}'.", ServiceName,
                        "ApplyConsentStatusChange", ToString(state.consentType), ToString(previous),
                        ToString(state.consentStatus));
        // The controller is updated before the event goes out, so handlers that read the status
        // find the new one.
        if (_consentStatusController)
            _consentStatusController->SetConsentStatus(state.consentType, state.consentStatus);
        changed = true;
        _consentStatusChanged.Raise(state.consentType, state.consentStatus);
    }
    // One save covers the whole batch: of three answers where two differ, two are applied and
    // announced, then a single save starts. Nobody waits for it, so the caller's result does not
    // depend on it.
    if (!changed || !_consentStatusController) return;
    engine::Task<void> saving = Save(_consentStatusController);
    saving.Start();
}

// Both a false result and an exception end in the log, because no caller awaits this task to
// receive them.
engine::Task<void> ConsentService::Save(std::shared_ptr<Data::ConsentStatusController> controller) {
    try {
        engine::Task<bool> saving = controller->SaveConsentStatuses();
        if (!co_await saving) Log::ErrorFormat("{0} could not save the consent statuses", ServiceName);
    } catch (const std::exception& e) {
        Log::ErrorFormat("{0} could not save the consent statuses: {1}", ServiceName, std::string(e.what()));
    }
}

engine::Task<void> ConsentService::AskForConsentAutomatically(std::shared_ptr<ConsentService> self) {
    try {
        Log::InfoFormat("{0} {1}", ServiceName, "AskForConsentAutomatically");
        // No value means no row list was configured, so no type is filtered out below. A list
        // without automatic rows gives None instead, and nothing is asked.
        std::optional<ConsentType> automatic;
        if (self->_configNode && self->_configNode->hasConsentTypeViewConfigurations) {
            automatic = ConsentType::None;
            for (const auto& row : self->_configNode->consentTypeViewConfigurations)
                if (row.askForConsentAutomatically && !row.consentViewTypeName.empty()) *automatic |= row.consentType;
        }
        if (auto controller = self->_consentStatusController) {
            engine::Task<void> ready = controller->WaitForInitialization();
            co_await ready;
        }
        ConsentType toAsk = ConsentType::None;
        for (ConsentType single : self->_consentTypeValues) {
            if (automatic && !Overlaps(single, *automatic)) continue;
            // Types with a known status are left out: if X and Y are automatic and X is already
            // decided, the request is for Y. A view shared by both still receives both states,
            // because Ask passes its full set.
            if (self->GetConsentStatus(single) == ConsentStatus::Unknown) toAsk |= single;
        }
        if (toAsk != ConsentType::None) {
            engine::Task<ConsentViewResult> asking = self->AskForConsentAsync(toAsk);
            // The result is discarded; awaiting it here brings any exception into the catch below.
            co_await asking;
        }
    } catch (...) {
        // The automatic ask ends quietly; an explicit ask reports its own failures.
    }
}

}  // namespace Strova::Privacy
