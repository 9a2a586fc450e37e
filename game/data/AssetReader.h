#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Resources.h"

// Reads the fields of definition assets (one JSON object per file) strictly: a field that is
// missing or of the wrong kind throws TableError naming the asset and the field.
class AssetReader {
public:
    AssetReader(std::string folder, const engine::Resources::Asset& asset);

    // Every asset of the folder in name order; throws TableError when the folder does not exist.
    static std::vector<engine::Resources::Asset> LoadFolder(std::string_view folder);

    int Int(std::string_view field) const;
    std::string Text(std::string_view field) const;
    // The default when the field is absent; the wrong kind still throws.
    int Int(std::string_view field, int defaultValue) const;
    std::string Text(std::string_view field, std::string defaultValue) const;

    const std::string& Name() const { return _asset.name; }

private:
    [[noreturn]] void Fail(std::string_view field, std::string_view problem) const;
    const engine::Json* Field(std::string_view field) const;

    std::string _folder;
    const engine::Resources::Asset& _asset;
};
