/*
 * Each call to Answer first notes whether the video notice is up, then looks for an open popup:
 * the portal's, then the last pickup's, then the superpower ones. The first open popup is the only
 * one handled in that call. It has to stay in view for the reading time, after which one button is
 * tapped and the answer is said and logged. Portal and pickup popups hold the player meanwhile; a
 * superpower popup does not.
 */
#include "app/BotOffers.h"

#include "app/BotSight.h"
#include "engine/Button.h"
#include "engine/EventLog.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "game/ads/RewardedAdButton.h"
#include "game/play/SimpleDimple.h"
#include "game/play/SimpleDimpleGenerator.h"
#include "game/play/SimpledimplePopup.h"
#include "game/play/SuperpowerPopup.h"
#include "game/ui/NoAdPopup.h"
#include "game/world/PortalPopup.h"

namespace {

// False when the button is missing, inactive or not interactable, or when the click is refused, so
// a caller can fall through to its next choice.
bool Tap(engine::Button* button) {
    return button && button->Owner().ActiveInHierarchy() && button->Interactable() && engine::UI::Click(*button);
}

engine::Button* ButtonOf(const engine::Ref<RewardedAdButton>& video) {
    return video ? video->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

bool BotOffers::Read(const void* popup, double now) {
    // The clock is tied to the popup's address, so a different popup starts its own wait. One
    // first seen at 10.0 may be answered from 10.5.
    if (_reading != popup) {
        _reading = popup;
        _readingSince = now;
    }
    return now - _readingSince >= ReadSeconds;
}

void BotOffers::Answered(const char* offer, const char* answer, const std::string& line) {
    _say(line);
    engine::EventLog::Emit("bot", {{"action", "offer"}, {"offer", offer}, {"answer", answer}});
}

bool BotOffers::Answer(double now) {
    const NoAdPopup* notice = _sight.VideoNotice();
    const bool noticeUp = notice && notice->Owner().ActiveInHierarchy();
    // Only the notice's appearance starts the rest; one that stays up does not extend it. Seen
    // first at 100, it keeps videos off until 160.
    if (noticeUp && !_noticeSeen) {
        _videoRestUntil = now + VideoRestSeconds;
        _sayOnce("a video was not ready: leaving videos alone for a minute");
    }
    _noticeSeen = noticeUp;
    const bool videos = VideosWelcome(now);

    if (PortalPopup* portal = _sight.PortalOffer(); portal && portal->IsOpen()) {
        if (!Read(portal, now)) return true;
        if (portal->IsTrialShown()) {
            if (Tap(portal->trialButton.Get())) Answered("portal", "trip", "took the free trip to a giant pop-it island");
        } else if (videos && Tap(ButtonOf(portal->rewardedAdButton))) {
            Answered("portal", "video", "asked for a video to travel to a giant pop-it island");
        } else if (Tap(portal->noThanksButton.Get())) {
            Answered("portal", "no", "said no thanks to the portal");
        }
        // Holds the player even if no button took the tap; the next call tries again.
        return true;
    }
    if (const SimpleDimpleGenerator* pickups = _sight.Pickups())
        if (SimpleDimple* pickup = pickups->LastPickup())
            if (SimpledimplePopup* popup = pickup->simpledimplePopupPopup.Get(); popup && popup->IsOpen()) {
                if (!Read(popup, now)) return true;
                if (videos && Tap(ButtonOf(popup->rewardedAdButton)))
                    Answered("pickup", "video", "asked for a video to claim a pickup");
                else if (Tap(popup->noButton.Get())) Answered("pickup", "no", "let the pickup go");
                return true;
            }
    for (const engine::Ref<SuperpowerPopup>& ref : _sight.SuperpowerOffers()) {
        SuperpowerPopup* popup = ref.Get();
        if (!popup || !popup->IsOpen()) continue;
        if (!Read(popup, now)) return false;  // a shrine's offer does not hold the player
        if (videos && Tap(ButtonOf(popup->rewardedAdButton)))
            Answered("superpower", "video", "asked for a video for the superpower");
        else if (Tap(popup->noButton.Get())) Answered("superpower", "no", "passed the superpower by");
        return false;
    }
    // Reached only with no offer open, so the same popup opened again later is read afresh.
    _reading = nullptr;
    return false;
}
