/*
 * Registers the script commands that show, click and close house ads. Each command has a check
 * that judges its words and a run step that relies on that check having passed. Showing a unit
 * looks up the cross-promotion service, settles the placement, fetches an ad and keeps it in one
 * shared Held, because the ad has to outlive the command that showed it. Clicks and closes on
 * full-screen ads and banners go to the platform's web views instead, while the square is driven
 * through its own object.
 */
#include "app/HouseAdCommands.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptCommands.h"
#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "framework/core/Core.h"
#include "framework/crosspromo/AdUnitConfiguration.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/EmbeddedSquare.h"
#include "platform/WebViews.h"

namespace {

using Strova::CrossPromo::AdUnit;
using Strova::CrossPromo::CrossPromoService;
using Strova::CrossPromo::EmbeddedSquare;
using Strova::CrossPromo::IAd;

constexpr const char* SquareHostName = "HouseSquareHost";
constexpr const char* SquareTexture = "house_square";

// What the script holds, as an integrator holds its ads until they are done.
struct Held {
    // Full-screen ads stay here until they report being hidden. Banner and square have one slot
    // each, so a new one replaces the old.
    std::vector<std::shared_ptr<IAd>> fullScreen;
    std::shared_ptr<IAd> banner;
    std::shared_ptr<EmbeddedSquare> square;
    engine::Ref<engine::SceneObject> squareHost;
};
// One instance for the whole run, created on first use, so that a later command finds what an
// earlier one showed.
Held& held() {
    static Held h;
    return h;
}

// Warns under the command's name and returns null when the service is absent; callers then stop
// without an error of their own.
std::shared_ptr<CrossPromoService> Service(const std::string& command) {
    auto service = Strova::Core::GetService<CrossPromoService>();
    if (!service) engine::Console::Warning(command + ": there is no cross-promotion service");
    return service;
}

// The script's word wins, then the unit's configured default, then "default". With at = 2, "show
// banner shop" gives "shop", while "show banner" has only two words and falls back.
std::string PlacementOf(CrossPromoService& service, AdUnit unit, const std::vector<std::string>& words, size_t at) {
    if (words.size() > at) return words[at];
    auto configuration = service.GetAdUnitConfiguration(unit);
    return configuration ? configuration->defaultPlacementIdentifier : std::string("default");
}

void ShowUnit(const std::string& name, const std::vector<std::string>& w) {
    static const std::map<std::string, AdUnit> units = {
        {"interstitial", AdUnit::Interstitial}, {"rewarded", AdUnit::Rewarded}, {"banner", AdUnit::Banner}};
    auto service = Service("house show " + name);
    if (!service) return;
    // at() would throw on an unknown name; the command's check lets through only the three names
    // in the map.
    const AdUnit unit = units.at(name);
    const std::string placement = PlacementOf(*service, unit, w, 2);
    auto ad = service->GetAd(unit, placement);
    if (!ad) {
        engine::Console::Warning("house show " + name + ": no house ad is ready at placement " + placement);
        return;
    }
    if (unit == AdUnit::Banner) {
        // The old banner is destroyed before its slot is reused, since dropping the pointer alone
        // is not relied on to take it off the screen.
        if (held().banner) held().banner->Destroy();
        held().banner = ad;
    } else {
        held().fullScreen.push_back(ad);
        // The handler is stored with the ad itself, so a shared pointer in it would keep the ad
        // alive through its own handler. The weak one leaves ownership to the list.
        std::weak_ptr<IAd> weak = ad;
        ad->Hidden().Add([weak] {
            auto done = weak.lock();
            if (!done) return;
            done->Destroy();
            // Drops the list's hold on the ad. The local pointer keeps it alive until the handler
            // returns.
            std::erase(held().fullScreen, done);
        });
    }
    // Shown only after the handler is attached, so a hide that follows at once is still noticed.
    ad->Show();
}

void Square(const std::vector<std::string>& w) {
    const std::string& action = w[1];
    auto service = Service("house square " + action);
    if (!service) return;
    Held& h = held();
    if (action == "show") {
        const std::string placement = PlacementOf(*service, AdUnit::EmbeddedSquare, w, 2);
        auto square = service->GetAd<EmbeddedSquare>(placement);
        if (!square) {
            engine::Console::Warning("house square show: no house ad is ready at placement " + placement);
            return;
        }
        // Only one square is up at a time: the former one is hidden first, unless it is already
        // destroyed.
        if (h.square && !h.square->IsDestroyed()) h.square->Hide();
        engine::SceneObject* host = h.squareHost.Get();
        // The host object is reused between squares and made again if it has gone. It persists
        // across scene loads, so a load does not take the square's parent away.
        if (!host) {
            auto& scenes = engine::Engine::Current().GetScenes();
            host = &scenes.Create(SquareHostName);
            scenes.PersistAcrossLoads(*host);
            h.squareHost = host;
        }
        h.square = square;
        square->Show(SquareTexture, host, [](EmbeddedSquare&) {});
        return;
    }
    // Click and hide act on the square kept by an earlier show, so they need one that still
    // exists.
    if (!h.square || h.square->IsDestroyed()) {
        engine::Console::Warning("house square " + action + ": there is no square on screen");
        return;
    }
    if (action == "click") h.square->Click();
    else h.square->Hide();
}

// Adapts plain functions over the words to a ScriptCommand. These commands have no use for the
// script host, so it is dropped here.
ScriptCommand Command(std::string usage, std::function<std::string(const std::vector<std::string>&)> check,
                      std::function<void(const std::vector<std::string>&)> run) {
    ScriptCommand command;
    command.usage = std::move(usage);
    command.check = std::move(check);
    command.run = [run = std::move(run)](ScriptHost&, const ScriptArgs& a) { run(a.Words()); };
    return command;
}

}  // namespace

void RegisterHouseAdCommands(ScriptCommands& commands) {
    commands.Register(
        "house",
        Command(
            "show interstitial|rewarded|banner [PLACEMENT] | square show|click|hide [PLACEMENT]",
            [](const std::vector<std::string>& w) -> std::string {
                // The words start after the command's own name, so the placement is the third:
                // "house show rewarded shop" has three words and passes, a fourth is refused.
                if (w.size() >= 2 && w[0] == "show" && (w[1] == "interstitial" || w[1] == "rewarded" || w[1] == "banner"))
                    return w.size() <= 3 ? "" : "house show takes a unit and at most a placement";
                if (w.size() >= 2 && w[0] == "square" && (w[1] == "show" || w[1] == "click" || w[1] == "hide"))
                    return w.size() <= 3 ? "" : "house square takes an action and at most a placement";
                return "house takes show interstitial|rewarded|banner [PLACEMENT] or square show|click|hide [PLACEMENT]";
            },
            [](const std::vector<std::string>& w) {
                // Indexing w[0] and w[1] relies on the check above, which demands at least two
                // words. Anything but "show" can only be "square" here.
                if (w[0] == "show") ShowUnit(w[1], w);
                else Square(w);
            }));
    commands.Register("ad", Command(
                                "click|close",
                                [](const std::vector<std::string>& w) -> std::string {
                                    return w.size() == 1 && (w[0] == "click" || w[0] == "close") ? "" : "ad takes click or close";
                                },
                                [](const std::vector<std::string>& w) {
                                    // Both calls report whether they had an ad to act on. A close
                                    // also fails while the ad on screen does not yet offer one,
                                    // hence the separate warnings.
                                    const bool done = w[0] == "click" ? platform::WebViews::ClickFullScreen()
                                                                      : platform::WebViews::CloseFullScreen();
                                    if (!done)
                                        engine::Console::Warning(w[0] == "click" ? "ad click: there is no ad on screen"
                                                                                 : "ad close: there is no ad on screen that offers a close");
                                }));
    commands.Register("banner", Command(
                                    "click",
                                    [](const std::vector<std::string>& w) -> std::string {
                                        return w.size() == 1 && w[0] == "click" ? "" : "banner takes click";
                                    },
                                    [](const std::vector<std::string>&) {
                                        // A script that clicks with no banner up gets a warning
                                        // and goes on.
                                        if (!platform::WebViews::ClickBanner())
                                            engine::Console::Warning("banner click: there is no banner on screen");
                                    }));
}
