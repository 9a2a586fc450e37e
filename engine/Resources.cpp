/*
 * Maps slash-separated resource paths to files under one root and reads them as text or JSON.
 * Every lookup goes through Resolve first, which checks the path by its text alone and does not
 * look at the disk. Failures come back as an empty optional, false or a shorter list, with
 * unreadable or malformed files logged.
 */
#include "engine/Resources.h"

#include <algorithm>

#include "engine/Console.h"
#include "engine/Engine.h"
#include "engine/FileIO.h"

namespace engine {

namespace {
constexpr std::string_view Bom = "\xEF\xBB\xBF";
}

Resources::Resources(std::filesystem::path root) : _root(std::move(root)) {}

Resources& Resources::Current() { return Engine::Current().GetResources(); }

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path) const {
    if (_root.empty()) return std::nullopt;  // an engine without app data finds nothing
    bool safe = !path.empty() && path.front() != '/' && path.find('\\') == std::string_view::npos &&
                path.find('\0') == std::string_view::npos;
    std::filesystem::path resolved = _root;
    // The bound includes path.size() so that the empty part after a trailing '/' is visited too:
    // "a/" passes with parts "a" and "", while "a//b" is refused at its middle part.
    for (size_t start = 0; safe && start <= path.size();) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = path.substr(start, end - start);
        // A trailing '/' names a folder; any other empty part is a mistake.
        if (part.empty() && end != path.size()) safe = false;
        if (part == "..") safe = false;
        // A "." part adds nothing, so "./a" and "a" give the same file, and "." alone gives the
        // root.
        if (!part.empty() && part != ".") resolved /= std::string(part);
        start = end + 1;
    }
    if (!safe) {
        Console::Error("Resource path '" + std::string(path) + "' refused: it must stay inside the resources");
        return std::nullopt;
    }
    return resolved;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path) const {
    auto base = Resolve(path);
    if (!base) return std::nullopt;
    for (std::string_view ext : TextExtensions) {
        std::filesystem::path candidate = *base;
        // Appends instead of replacing an extension, so the name "level.1" looks for "level.1.csv"
        // and keeps its dot.
        candidate += std::string(ext);
        // The error_code overload makes a failed check count as no match instead of throwing, and
        // the next extension is tried.
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    auto file = Find(path);
    if (!file) return std::nullopt;
    auto text = ReadFile(*file);
    if (!text) {
        Console::Error("Resource '" + std::string(path) + "' cannot be read");
        return std::nullopt;
    }
    // compare clamps to the text's length, so a text shorter than the mark is simply unequal.
    if (text->compare(0, Bom.size(), Bom) == 0) text->erase(0, Bom.size());
    return text;
}

bool Resources::HasFolder(std::string_view folder) const {
    auto dir = Resolve(folder);
    std::error_code ec;
    return dir && std::filesystem::is_directory(*dir, ec);
}

std::vector<Resources::Asset> Resources::LoadFolder(std::string_view folder) const {
    std::vector<Asset> assets;
    auto dir = Resolve(folder);
    std::error_code ec;
    if (!dir || !std::filesystem::is_directory(*dir, ec)) return assets;
    std::vector<std::filesystem::path> files;
    // Errors while listing end the loop without throwing; the files gathered up to then are still
    // loaded after the error is logged.
    for (std::filesystem::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec so that one entry whose type cannot be read is skipped without ending
        // the listing.
        std::error_code typeError;
        if (it->path().extension() == ".json" && it->is_regular_file(typeError)) files.push_back(it->path());
    }
    if (ec) Console::Error("Resource folder '" + std::string(folder) + "' could not be listed: " + ec.message());
    // std::string compares bytes as unsigned char, so this is the byte-wise order.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.stem().string() < b.stem().string(); });
    for (const auto& file : files) {
        std::string name = file.stem().string();
        // Stands when ReadFile gives nothing, since the parser, which is handed this string for
        // its own reason, then never runs.
        std::string reason = "it cannot be read";
        std::optional<Json> content;
        if (auto text = ReadFile(file)) content = ParseJson(*text, &reason);
        if (!content) {
            Console::Error("Resource '" + std::string(folder) + "/" + name + "' is not valid JSON (" + reason +
                           "); it is left out");
            continue;
        }
        assets.push_back({std::move(name), std::move(*content)});
    }
    return assets;
}

}  // namespace engine
