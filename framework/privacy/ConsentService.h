#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Task.h"
#include "engine/TypeRegistry.h"
#include "framework/core/CoreService.h"
#include "framework/privacy/ConsentConfigNode.h"
#include "framework/privacy/IConsentService.h"
#include "framework/privacy/IConsentView.h"

namespace Strova::Privacy {

namespace Data {
class ConsentStatusController;
}

// Knows each consent type's status, shows the consent views the "consent" configuration routes
// the types to, and announces every change. Views and the status store are made by type name;
// a new view for every showing. Main thread.
class ConsentService : public CoreService, public IConsentService, public std::enable_shared_from_this<ConsentService> {
public:
    // The order views are shown in: the advertising identifier comes last.
    static constexpr std::array<ConsentType, 5> ConsentPriority{ConsentType::PrivacyPolicy, ConsentType::Analytics,
                                                                ConsentType::Profiling, ConsentType::Over16YearsOld,
                                                                ConsentType::AdvertisingIdentifier};

    // A view class and the union of the types its configuration rows give it.
    struct ConsentViewInfo {
        const engine::TypeInfo* consentViewType = nullptr;
        ConsentType consentType = ConsentType::None;
        std::shared_ptr<IConsentView> CreateInstance() const;
    };

    ConsentService();
    ~ConsentService() override;

    void Initialize() override;
    void Deinitialize() override;

    engine::Event<ConsentType, ConsentStatus>& ConsentStatusChanged() override { return _consentStatusChanged; }
    ConsentStatus GetConsentStatus(ConsentType consentType) override;
    void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
    engine::Task<ConsentViewResult> AskForConsentAsync(ConsentType consentType) override;
    engine::Task<ConsentViewResult> OpenConsentManagementAsync() override;

    // Every single type with its status, and the states of the single types of a mask in
    // ascending type order.
    std::map<ConsentType, ConsentStatus> GetConsentStatuses();
    std::vector<ConsentState> GetConsentStatuses(ConsentType consentTypeMask);

    // The index of the first priority entry sharing a bit with the mask; the largest int when none.
    static int PriorityIndex(ConsentType mask);

    ConsentType SupportedConsentTypes() const { return _supportedConsentTypes; }
    // In showing order; none after Deinitialize.
    const std::optional<std::vector<ConsentViewInfo>>& ConsentViewsInfo() const { return _consentViewsInfo; }

private:
    using ViewMap = std::map<std::string, ConsentViewInfo>;
    void CreateViewsInfos();
    static ConsentViewInfo* GetOrCreateViewInfo(ViewMap& infos, const std::string& typeName);
    void ApplyConsentStatusChange(const std::map<ConsentType, ConsentStatus>& previousConsentStatuses,
                                  const std::vector<ConsentState>& currentConsentsStates);

    static engine::Task<ConsentViewResult> Ask(std::shared_ptr<ConsentService> self, ConsentType consentType);
    static engine::Task<ConsentViewResult> OpenManagement(std::shared_ptr<ConsentService> self, ConsentViewInfo info);
    static engine::Task<void> AskForConsentAutomatically(std::shared_ptr<ConsentService> self);
    static engine::Task<void> Save(std::shared_ptr<Data::ConsentStatusController> controller);

    std::shared_ptr<ConsentConfigNode> _configNode;
    std::shared_ptr<Data::ConsentStatusController> _consentStatusController;
    engine::EventKey _controllerSubscription;
    std::vector<ConsentType> _consentTypeValues;
    std::optional<std::vector<ConsentViewInfo>> _consentViewsInfo;
    ConsentType _supportedConsentTypes = ConsentType::None;
    std::optional<ConsentViewInfo> _consentConfigurationView;
    engine::Event<ConsentType, ConsentStatus> _consentStatusChanged;
};

}  // namespace Strova::Privacy
