#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Task.h"
#include "engine/VideoPlayer.h"
#include "framework/crosspromo/DisplayedAdInfo.h"
#include "framework/crosspromo/IAd.h"

namespace Strova::CrossPromo {

// A house video inside the game's own UI: a video player on a host object plays the creative
// into a render texture and moves on to the next creative of its placement at the end of the clip
// (or loops, or hides, as its flags say) and on a click (as the configuration says). Hiding
// destroys it. Its own show impresses each creative while AutoExecuteImpression is set; the
// caller's Impress() counts only while it is not, so each creative counts once. Main thread.
class EmbeddedSquare : public IAd, public std::enable_shared_from_this<EmbeddedSquare> {
public:
    using HideHandler = std::function<void(EmbeddedSquare&)>;

    EmbeddedSquare(std::string assetUrl, bool isVideo, DisplayedAdInfo info);

    bool AutoExecuteImpression = true;
    bool AutoDisplayNextCreation = true;
    bool LoopCreationInManualMode = true;

    engine::Event<>& Shown() override { return _shown; }
    engine::Event<>& Hidden() override { return _hidden; }
    engine::Event<>& ShowFailed() override { return _showFailed; }
    engine::Event<>& Clicked() override { return _clicked; }

    // Not offered: the square needs a texture and a host (the other Show).
    void Show() override;
    void Show(const std::string& targetTexture, engine::SceneObject* host, HideHandler hideElementDisplayingAdHandler);
    void Next();
    void Click() override;
    void Hide() override;
    void Destroy() override { Hide(); }
    void Impress() override;

    const std::string& AssetUrl() const { return assetUrl; }
    const DisplayedAdInfo& CurrentlyDisplayedAdInfo() const { return currentlyDisplayedAdInfo; }
    bool IsDestroyed() const { return isDestroyed; }
    bool IsClickInFlight() const { return currentClickTask != nullptr; }
    engine::VideoPlayer* Player() const { return videoPlayer.Get(); }

private:
    bool CheckUsable() const;
    void InternalShow();
    void OnClipEnded();
    void ExecuteImpression();

    std::string assetUrl;
    bool isVideo;
    DisplayedAdInfo currentlyDisplayedAdInfo;
    bool isDestroyed = false;
    engine::Event<> _shown, _hidden, _showFailed, _clicked;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::SceneObject> hostSceneObject;
    std::string renderTexture;
    HideHandler hideElementDisplayingAd;
    std::shared_ptr<engine::Task<void>> currentClickTask;
    engine::EventKey _clipEndedKey;
    bool _subscribed = false;
};

}  // namespace Strova::CrossPromo
