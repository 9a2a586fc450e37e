/*
 * Registers the assets command, which turns script words into calls on the remote-assets service.
 * A table maps each sub-command to its argument form and to the function that makes the call;
 * Check reads the form, the run handler looks up the function. Those functions index the words and
 * unwrap the version without testing them, so Check has to pass first. Requests returned by the
 * load sub-commands go into one shared list, which ForgetHeldAssets empties.
 */
#include "app/AssetCommands.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ScriptCommands.h"
#include "engine/Console.h"
#include "engine/Format.h"
#include "framework/assets/IAssetFileDownloadRequest.h"
#include "framework/assets/IBundleRequest.h"
#include "framework/assets/ITextureRequest.h"
#include "framework/core/Core.h"
#include "framework/core/services/IAssetsService.h"

namespace {

using Strova::Assets::IAssetsService;

// Which words follow the sub-command: Resource takes a name and perhaps a variant, Url a URL and a
// version, Variant one variant.
enum class Form { Resource, Url, Variant };

struct SubCommand {
    Form form;
    std::function<void(IAssetsService&, const std::vector<std::string>&)> run;
};

// Parses a whole number that fits 32 bits. The limit of ten digits comes first, so stoull cannot
// overflow; 4294967296 has ten digits, passes that test and is refused by the range check.
std::optional<uint32_t> Version(const std::string& word) {
    if (word.empty() || word.size() > 10 || word.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    uint64_t v = std::stoull(word);
    if (v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<uint32_t>(v);
}

IAssetsService::Variant VariantOf(const std::vector<std::string>& w) {
    return w.size() > 2 ? IAssetsService::Variant(w[2]) : std::nullopt;
}

// Loads are kept until the run ends, as a caller holding its request would.
std::vector<std::shared_ptr<void>>& Held() {
    // A shared_ptr to void lets requests of different types share the list, each still destroyed
    // as its own type.
    static std::vector<std::shared_ptr<void>> held;
    return held;
}

const std::map<std::string, SubCommand>& SubCommands() {
    static const std::map<std::string, SubCommand> table = {
        {"download", {Form::Resource, [](IAssetsService& s, const auto& w) { s.DownloadResource(w[1], VariantOf(w)); }}},
        {"load-texture",
         {Form::Resource, [](IAssetsService& s, const auto& w) { Held().push_back(s.LoadTexture(w[1], VariantOf(w))); }}},
        {"load-bundle",
         {Form::Resource, [](IAssetsService& s, const auto& w) { Held().push_back(s.LoadBundle(w[1], VariantOf(w))); }}},
        {"cancel", {Form::Resource, [](IAssetsService& s, const auto& w) { s.CancelDownload(w[1], VariantOf(w)); }}},
        {"delete", {Form::Resource, [](IAssetsService& s, const auto& w) { s.DeleteCachedResource(w[1], VariantOf(w)); }}},
        {"default-variant", {Form::Variant, [](IAssetsService& s, const auto& w) { s.AddDefaultVariant(w[1]); }}},
        {"temp",
         {Form::Url, [](IAssetsService& s, const auto& w) { s.DownloadTemporaryResource(w[1], *Version(w[2])); }}},
        {"load-temp-texture",
         {Form::Url,
          [](IAssetsService& s, const auto& w) { Held().push_back(s.LoadTemporaryTexture(w[1], *Version(w[2]))); }}},
    };
    return table;
}

// Returns an empty string when the words fit, otherwise the message to show. A new sub-command
// with another argument layout needs its own Form and a case here.
std::string Check(const std::vector<std::string>& w) {
    if (w.empty()) return "assets needs a sub-command";
    auto it = SubCommands().find(w[0]);
    if (it == SubCommands().end()) return "unknown assets sub-command '" + w[0] + "'";
    switch (it->second.form) {
        case Form::Resource:
            if (w.size() < 2 || w.size() > 3) return "assets " + w[0] + " takes NAME [VARIANT]";
            break;
        case Form::Variant:
            if (w.size() != 2) return "assets " + w[0] + " takes VARIANT";
            break;
        case Form::Url:
            if (w.size() != 3) return "assets " + w[0] + " takes URL VERSION";
            if (!Version(w[2])) return "VERSION must be a whole number from 0 to 4294967295, not '" + w[2] + "'";
            break;
    }
    return {};
}

}  // namespace

void RegisterAssetCommands(ScriptCommands& commands) {
    ScriptCommand command;
    command.check = Check;
    command.usage =
        "download|load-texture|load-bundle|cancel|delete NAME [VARIANT] | temp|load-temp-texture URL VERSION | "
        "default-variant VARIANT";
    command.run = [](ScriptHost&, const ScriptArgs& a) {
        auto service = Strova::Core::GetService<IAssetsService>();
        if (!service) {
            engine::Console::Warning("assets " + a.Text(0) + ": there is no assets service");
            return;
        }
        // at() would throw on an unknown name; Check refuses those.
        SubCommands().at(a.Text(0)).run(*service, a.Words());
    };
    commands.Register("assets", std::move(command));
}

void ForgetHeldAssets() { Held().clear(); }
