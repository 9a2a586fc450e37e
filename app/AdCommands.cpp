#include "app/AdCommands.h"

#include "app/ScriptCommands.h"
#include "engine/Console.h"
#include "platform/AdNetwork.h"
#include "sdk/QVSDK.h"

namespace {
// Warns with the command's words when the network had nothing to act on.
void Say(const std::string& command, const std::string& why) {
    if (!why.empty()) engine::Console::Warning(command + ": " + why);
}
}  // namespace

void RegisterAdCommands(ScriptCommands& commands) {
    commands.Register("ad", {{ScriptArg::Choice({"close", "click"})}, [](ScriptHost&, const ScriptArgs& a) {
                                 auto network = platform::AdNetwork::Current();
                                 if (!network) return;
                                 Say("ad " + a.Text(0), a.Text(0) == "close" ? network->Close() : network->Click());
                             }});
    commands.Register("banner", {{ScriptArg::Choice({"show", "hide", "click"})}, [](ScriptHost&, const ScriptArgs& a) {
                                     const std::string& what = a.Text(0);
                                     if (what == "click") {
                                         if (auto network = platform::AdNetwork::Current()) Say("banner click", network->ClickBanner());
                                         return;
                                     }
                                     if (!Talvane::HyperCasual::QVSDK::InitializationComplete())
                                         engine::Console::Warning("banner " + what + ": the ads have not started yet");
                                     if (what == "show") Talvane::HyperCasual::QVSDK::ShowBanner();
                                     else Talvane::HyperCasual::QVSDK::HideBanner();
                                 }});
}
