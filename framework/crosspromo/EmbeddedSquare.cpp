/*
 * Plays house videos on a host object's video player and keeps one ad object going through a chain
 * of creatives. Show stores the texture, host and hide handler, then InternalShow sets up the
 * player, raises Shown and may record the impression. The end of a clip or a click can lead to
 * Next, which takes over the data of a freshly served ad and runs InternalShow again, or to Hide,
 * which ends the object for good. Callbacks hold weak pointers, so the object must be owned by a
 * shared_ptr for them to reach it.
 */
#include "framework/crosspromo/EmbeddedSquare.h"

#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "engine/Task.h"
#include "framework/core/Core.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/config/Config.h"
#include "framework/core/logger/Log.h"
#include "framework/core/utility/ThreadUtility.h"
#include "framework/crosspromo/CrossPromoConfigNode.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/WebViewAd.h"
#include "platform/DeviceProfile.h"

namespace Strova::CrossPromo {

EmbeddedSquare::EmbeddedSquare(std::string assetUrl, bool isVideo, DisplayedAdInfo info)
    : assetUrl(std::move(assetUrl)), isVideo(isVideo), currentlyDisplayedAdInfo(std::move(info)) {}

// Exceptions::Throw may only log, depending on the error switch, so the false result is what
// actually stops the caller in that case.
bool EmbeddedSquare::CheckUsable() const {
    if (!isDestroyed) return true;
    Exceptions::Throw(InvalidOperationException(WebViewAd::DisposedMessage));
    return false;
}

void EmbeddedSquare::Show() {
    Exceptions::Throw(NotSupportedException(
        "The embedded square cannot be shown without a render texture and a host object: use "
        "Show(targetTexture, host, hideElementDisplayingAdHandler)."));
}

void EmbeddedSquare::Show(const std::string& targetTexture, engine::SceneObject* host,
                          HideHandler hideElementDisplayingAdHandler) {
    if (!CheckUsable()) {
        // Reached only when the disposed error was logged rather than thrown.
        _showFailed.Raise();
        return;
    }
    if (!hideElementDisplayingAdHandler) return Exceptions::Throw(ArgumentNullException("hideElementDisplayingAdHandler"));
    if (!host) return Exceptions::Throw(ArgumentNullException("host"));
    if (targetTexture.empty()) return Exceptions::Throw(ArgumentNullException("targetTexture"));
    hideElementDisplayingAd = std::move(hideElementDisplayingAdHandler);
    hostSceneObject = host;
    renderTexture = targetTexture;
    if (Utility::ThreadUtility::IsMainThread()) {
        InternalShow();
        return;
    }
    // The queued call does not keep the ad alive; if the ad is gone by the time the main thread
    // runs it, nothing is shown.
    std::weak_ptr<EmbeddedSquare> weak = weak_from_this();
    Utility::ThreadUtility::ExecuteOnMainThread([weak] {
        if (auto self = weak.lock()) self->InternalShow();
    });
}

void EmbeddedSquare::InternalShow() {
    engine::SceneObject* host = hostSceneObject.Get();
    // A call queued from another thread can arrive after Hide or after the host was destroyed, so
    // both are checked again here.
    if (isDestroyed || !host) return;
    engine::VideoPlayer* player = videoPlayer.Get();
    // The player is created on the first show and reused for later creatives, so Next adds no
    // further components to the host.
    if (!player) {
        player = &host->AddComponent<engine::VideoPlayer>();
        videoPlayer = player;
    }
    player->targetTexture = renderTexture;
    player->audioMuted = true;
    player->clipLength = platform::DeviceProfile::Current()->houseAds.rewarded.videoSeconds;
    // Drops the subscription left from the previous creative; otherwise one clip end would call
    // OnClipEnded twice and skip a creative.
    if (_subscribed) player->ClipEnded.Remove(_clipEndedKey);
    std::weak_ptr<EmbeddedSquare> weak = weak_from_this();
    _clipEndedKey = player->ClipEnded.Add([weak] {
        if (auto self = weak.lock()) self->OnClipEnded();
    });
    _subscribed = true;
    // With automatic advance on, this is false and the clip end leads to Next. With it off,
    // LoopCreationInManualMode decides: true loops the clip, false plays it once and then hides
    // the ad.
    player->isLooping = !AutoDisplayNextCreation && LoopCreationInManualMode;
    player->url = assetUrl;
    player->Stop();
    player->Play();
    _shown.Raise();
    Log::Info("[CP] Show embedded square with promoted app id " + currentlyDisplayedAdInfo.promotedAppId + ".");
    // Each pass through here is one creative, so a chain of three creatives records three
    // impressions.
    if (AutoExecuteImpression) ExecuteImpression();
}

void EmbeddedSquare::ExecuteImpression() {
    if (auto service = Core::GetService<CrossPromoService>())
        service->ExecuteImpression(AdUnit::EmbeddedSquare, currentlyDisplayedAdInfo);
}

void EmbeddedSquare::OnClipEnded() {
    // The subscription serves a single clip end; InternalShow adds a new one if another creative
    // follows.
    if (engine::VideoPlayer* player = videoPlayer.Get(); player && _subscribed) player->ClipEnded.Remove(_clipEndedKey);
    _subscribed = false;
    if (AutoDisplayNextCreation) Next();
    else if (!LoopCreationInManualMode) Hide();
}

// Asks for a new ad of the same placement and copies its data into this object, so callers keep
// their pointer, listeners and player. The fetched object itself is never shown. Without a service
// or a ready ad, the square hides.
void EmbeddedSquare::Next() {
    if (!CheckUsable()) return;
    auto service = Core::GetService<CrossPromoService>();
    auto next = service ? service->GetAd<EmbeddedSquare>(currentlyDisplayedAdInfo.placementIdentifier) : nullptr;
    if (!next) {
        Hide();
        return;
    }
    assetUrl = next->assetUrl;
    isVideo = next->isVideo;
    currentlyDisplayedAdInfo = next->currentlyDisplayedAdInfo;
    InternalShow();
}

void EmbeddedSquare::Click() {
    // While a click is still being executed, further clicks are dropped without an event or an
    // error.
    if (!CheckUsable() || currentClickTask) return;
    try {
        if (auto service = Core::GetService<CrossPromoService>()) {
            auto task = std::make_shared<engine::Task<void>>(
                service->ExecuteClickAsync(AdUnit::EmbeddedSquare, currentlyDisplayedAdInfo));
            // Stored before OnCompleted is attached, so the callback can match and clear it even
            // if it runs at once.
            currentClickTask = task;
            std::weak_ptr<EmbeddedSquare> weak = weak_from_this();
            task->OnCompleted([weak, task] {
                if (auto self = weak.lock(); self && self->currentClickTask == task) self->currentClickTask.reset();
            });
        }
        // Raised before the configured behaviour, so listeners still see the clicked creative in
        // CurrentlyDisplayedAdInfo.
        _clicked.Raise();
        auto config = Core::Config();
        auto node = config ? config->GetDeserializedPropertyTree<CrossPromoConfigNode>(CrossPromoConfigNode::ConfigNodeKey)
                           : nullptr;
        // Without a configuration node the click moves on, the same as the default ShowNextVideo.
        if (!node) {
            Next();
            return;
        }
        switch (node->embeddedSquareConfiguration.behaviourOnClick) {
            case EmbeddedSquareBehaviourOnClick::DoNothing: return;
            case EmbeddedSquareBehaviourOnClick::Hide: Hide(); return;
            case EmbeddedSquareBehaviourOnClick::ShowNextVideo: Next(); return;
        }
        // Thrown inside the try block, so an unknown value ends up in the error log and not with
        // the caller.
        Exceptions::Throw(ArgumentOutOfRangeException("behaviourOnClick", "Unknown behaviour on click of the embedded square."));
    } catch (const std::exception& e) {
        Log::ErrorFormat("[CP] Exception during click.\n{0}", std::string(e.what()));
    }
}

void EmbeddedSquare::Hide() {
    if (!CheckUsable()) return;
    // Set before the handler and the event run, so a call to Next or Hide from inside them is
    // refused by CheckUsable.
    isDestroyed = true;
    if (engine::VideoPlayer* player = videoPlayer.Get()) {
        if (_subscribed) player->ClipEnded.Remove(_clipEndedKey);
        player->Stop();
        if (engine::Engine::HasCurrent()) engine::Engine::Current().GetScenes().Destroy(*player);
    }
    _subscribed = false;
    videoPlayer = nullptr;
    // The handler runs once the player is gone but while the host and texture name are still set.
    if (hideElementDisplayingAd) hideElementDisplayingAd(*this);
    hostSceneObject = nullptr;
    renderTexture.clear();
    _hidden.Raise();
    hideElementDisplayingAd = nullptr;
    // Listeners are removed after the final Hidden, since the object cannot be shown again.
    _hidden.Clear();
}

void EmbeddedSquare::Impress() {
    if (isDestroyed || AutoExecuteImpression) return;
    ExecuteImpression();
}

}  // namespace Strova::CrossPromo
