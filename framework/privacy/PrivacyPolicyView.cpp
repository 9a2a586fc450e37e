/*
 * Shows the native privacy popup and turns its closing into a consent result. Show subscribes to
 * the receiver component, picks texts and links from the configuration, hands them to the native
 * class and returns a task that waits on a completion source. When the receiver raises
 * PopupClosed, OnPopupClosed takes the receiver down and completes that source, and WaitForClose
 * then resumes and builds the granted states. The completion source doubles as the "showing" flag,
 * so it is set before the popup opens and cleared only after the close was reported.
 */
#include "framework/privacy/PrivacyPolicyView.h"

#include <algorithm>
#include <cctype>

#include "framework/core/Core.h"
#include "framework/core/NativeProxyUtility.h"
#include "framework/core/config/Config.h"
#include "framework/core/logger/Log.h"
#include "framework/core/services/ServiceSlots.h"
#include "framework/privacy/PrivacyPolicyViewConfigNode.h"
#include "framework/privacy/PrivacyPolicyViewController.h"
#include "framework/privacy/SystemLocaleProvider.h"
#include "platform/NativeBridge.h"

namespace Strova::Privacy {

namespace {

// Without a configuration the node's built-in texts apply and both links stay empty.
std::shared_ptr<PrivacyPolicyViewConfigNode> ReadNode() {
    if (auto config = Core::Config())
        return config->GetDeserializedPropertyTree<PrivacyPolicyViewConfigNode>(PrivacyPolicyViewConfigNode::ConfigKey);
    return std::make_shared<PrivacyPolicyViewConfigNode>();
}

// The configuration may be patched from outside, so the popup is only ever handed web pages.
bool IsWebLink(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    if (url.size() == colon + 3) return false;
    // Spaces, control characters and DEL disqualify the link wherever they stand; bytes above 0x7f
    // pass.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

// An empty link passes without a log entry, since leaving a link out is a valid configuration. A
// refused one becomes empty too, so the popup receives the same value in both cases.
std::string Checked(std::string url, const char* field) {
    if (url.empty() || IsWebLink(url)) return url;
    Log::ErrorFormat("{0} '{1}' in '{2}' is not an http(s) link; the popup shows no link for it.", "PrivacyPolicyView",
                     field, PrivacyPolicyViewConfigNode::ConfigKey);
    return {};
}

// The configured text serves as the lookup key and is also the fallback, so a node may hold either
// a localization key or the literal wording.
std::string Localized(const std::shared_ptr<ILocalizationService>& localization, const std::string& text) {
    std::string localized;
    if (localization && localization->TryGetString(text, localized)) return localized;
    return text;
}

}  // namespace

PrivacyPolicyView::Links PrivacyPolicyView::ChooseLinks(const PrivacyPolicyViewConfigNode& node,
                                                        const std::string& isoLanguageCode) {
    Links links{node.termsOfServiceUrl, node.privacyPolicyUrl};
    for (const auto& row : node.localizedUrls) {
        if (row.isoLanguageCode != isoLanguageCode) continue;
        // A matching row replaces both links, even with an empty one; there is no fallback to the
        // node's link per field. Links takes the terms link first while the row declares the
        // privacy link first, and swapping them would still compile because both are strings.
        links = {row.termsOfServiceUrl, row.privacyPolicyUrl};
        break;
    }
    links.termsOfServiceUrl = Checked(std::move(links.termsOfServiceUrl), "termsOfServiceUrl");
    links.privacyPolicyUrl = Checked(std::move(links.privacyPolicyUrl), "privacyPolicyUrl");
    return links;
}

engine::Task<ConsentViewResult> PrivacyPolicyView::Show(std::vector<ConsentState> consentsStates) {
    // Tested before anything is touched: going on would overwrite the completion source and the
    // subscription key that the running popup still needs.
    if (_taskCompletionSource)
        return engine::Task<ConsentViewResult>::FromResult(
            ConsentViewResult(std::string("Can't show multiple consent screens at once")));

    auto closed = std::make_shared<engine::TaskCompletionSource<bool>>();
    _taskCompletionSource = closed;
    auto& receiver = NativeProxyUtility::GetOrAddNativeProxy<PrivacyPolicyViewController>(ProxyObjectName);
    // The handler holds the view weakly, so the subscription does not keep it alive. During the
    // wait that is the job of the self pointer passed to WaitForClose.
    std::weak_ptr<PrivacyPolicyView> weak = weak_from_this();
    _closeSubscription = receiver.PopupClosed.Add([weak] {
        if (auto self = weak.lock()) self->OnPopupClosed();
    });

    auto node = ReadNode();
    const Links links = ChooseLinks(*node, SystemLocaleProvider::TwoLetterISOLanguageName());

    platform::NativeBridge::CallStatic(PopupClassName, "ConfigureTosAndPrivacyPolicyPopup",
                                       {node->pauseEngineWhenDisplayingPopup});

    auto localization = Core::GetService<ILocalizationService>();
    platform::NativeBridge::CallStatic(
        PopupClassName, "ShowTosAndPrivacyPolicyPopup",
        {Localized(localization, node->popupTitle), Localized(localization, node->popupContent),
         Localized(localization, node->termsOfServiceButtonLabel),
         Localized(localization, node->privacyPolicyButtonLabel), Localized(localization, node->acknowledgeButtonLabel),
         links.termsOfServiceUrl, links.privacyPolicyUrl, Localized(localization, node->cancelMessage)});

    // The incoming states move into the coroutine, which needs their types once the popup has
    // closed.
    engine::Task<ConsentViewResult> waiting =
        WaitForClose(shared_from_this(), closed->GetTask(), std::move(consentsStates));
    waiting.Start();
    return waiting;
}

engine::Task<ConsentViewResult> PrivacyPolicyView::WaitForClose(std::shared_ptr<PrivacyPolicyView> self,
                                                                engine::Task<bool> closed,
                                                                std::vector<ConsentState> consentsStates) {
    // Parameters are taken by value so that the coroutine owns the view, the task and the states
    // across this suspension.
    co_await closed;
    self->_taskCompletionSource.reset();
    std::vector<ConsentState> granted;
    // The incoming status is ignored: an Analytics state that arrives as Denied leaves as Granted.
    // An empty list gives a result with no states and no error.
    for (const ConsentState& state : consentsStates) granted.push_back({state.consentType, ConsentStatus::Granted});
    co_return ConsentViewResult(std::move(granted));
}

// Unsubscribes and removes the receiver before completing, so that code resumed by the completion
// finds no trace of this popup's receiver. The local copy of the pointer keeps the source alive
// while WaitForClose resets the member.
void PrivacyPolicyView::OnPopupClosed() {
    auto& receiver = NativeProxyUtility::GetOrAddNativeProxy<PrivacyPolicyViewController>(ProxyObjectName);
    receiver.PopupClosed.Remove(_closeSubscription);
    NativeProxyUtility::RemoveNativeProxy<PrivacyPolicyViewController>(ProxyObjectName);
    // Completing resumes the showing, which lets go of the completion.
    if (auto closed = _taskCompletionSource) closed->TrySetResult(true);
}

}  // namespace Strova::Privacy
