/*
 * Converts the record of a cached file to JSON text and back. Reading is strict: text that breaks
 * a rule gives no record at all rather than a partly filled one.
 */
#include "framework/assets/AssetMetadata.h"

#include <limits>

#include "engine/Json.h"

namespace Strova::Assets {

std::string AssetMetadata::ToJson() const {
    engine::Json json = engine::Json::object();
    json["fileVersion"] = fileVersion;
    json["mimeType"] = mimeType;
    json["fileExtension"] = fileExtension;
    // The Content-Type comes from the server and may hold invalid UTF-8; replace substitutes those
    // bytes where the default handler would throw.
    return json.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

std::optional<AssetMetadata> AssetMetadata::FromJson(std::string_view text) {
    auto json = engine::ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    auto version = json->find("fileVersion");
    if (version == json->end() || !version->is_number_integer() || version->is_number_float()) return std::nullopt;
    // Checked before the narrowing cast: 4294967296 would otherwise wrap to 0, and -1 would become
    // a huge version.
    if (version->is_number_unsigned() ? version->get<uint64_t>() > std::numeric_limits<uint32_t>::max()
                                      : version->get<int64_t>() < 0)
        return std::nullopt;
    AssetMetadata meta;
    meta.fileVersion = static_cast<uint32_t>(version->get<uint64_t>());
    auto mime = json->find("mimeType");
    // A missing member is accepted and stays empty; only one of the wrong kind rejects the record.
    if (mime != json->end()) {
        if (!mime->is_string()) return std::nullopt;
        meta.mimeType = mime->get<std::string>();
    }
    auto extension = json->find("fileExtension");
    if (extension != json->end()) {
        if (!extension->is_string()) return std::nullopt;
        meta.fileExtension = extension->get<std::string>();
    }
    if (!IsPlainExtension(meta.fileExtension)) return std::nullopt;
    return meta;
}

bool AssetMetadata::IsPlainExtension(std::string_view extension) {
    if (extension.empty()) return true;
    // The dot plus 1 to 16 characters, so a lone "." fails and ".mp4" passes.
    if (extension.size() < 2 || extension.size() > 17 || extension[0] != '.') return false;
    for (char c : extension.substr(1))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace Strova::Assets
