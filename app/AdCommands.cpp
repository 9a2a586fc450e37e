/*
 * Adds the script commands ad and banner, which act on the ads on the screen. The argument choices
 * limit the word a handler gets, so it tells its cases apart by comparing a.Text(0). Close and
 * click calls return a reason that Say prints, while showing and hiding the banner go to QVSDK
 * with no result read.
 */
#include "app/AdCommands.h"

#include "app/ScriptCommands.h"
#include "engine/Console.h"
#include "platform/AdScreen.h"
#include "sdk/QVSDK.h"

namespace {
// Warns with the command's words when there was nothing to act on.
void Say(const std::string& command, const std::string& why) {
    if (!why.empty()) engine::Console::Warning(command + ": " + why);
}
}  // namespace

void RegisterAdCommands(ScriptCommands& commands) {
    commands.Register("ad", {{ScriptArg::Choice({"close", "click"})}, [](ScriptHost&, const ScriptArgs& a) {
                                 Say("ad " + a.Text(0),
                                     a.Text(0) == "close" ? platform::AdScreen::Close() : platform::AdScreen::Click());
                             }});
    commands.Register("banner", {{ScriptArg::Choice({"show", "hide", "click"})}, [](ScriptHost&, const ScriptArgs& a) {
                                     const std::string& what = a.Text(0);
                                     if (what == "click") return Say("banner click", platform::AdScreen::ClickBanner());
                                     // Only a warning: the show or hide below is passed on even
                                     // before initialization is complete.
                                     if (!Talvane::HyperCasual::QVSDK::InitializationComplete())
                                         engine::Console::Warning("banner " + what + ": the ads have not started yet");
                                     if (what == "show") Talvane::HyperCasual::QVSDK::ShowBanner();
                                     else Talvane::HyperCasual::QVSDK::HideBanner();
                                 }});
}
