/*
 * Reads typed fields from one JSON asset and turns any problem into a TableError that names
 * folder, asset and field. The getters go through Field for the lookup and Fail for the error.
 */
#include "game/data/AssetReader.h"

#include "engine/SaveJson.h"
#include "game/data/TableError.h"

// Keeps a reference to the asset, not a copy, so the asset, and the vector from LoadFolder that
// holds it, must outlive the reader.
AssetReader::AssetReader(std::string folder, const engine::Resources::Asset& asset)
    : _folder(std::move(folder)), _asset(asset) {
    if (!_asset.content.is_object()) throw TableError(_folder + "/" + _asset.name + ": the asset is not a JSON object");
}

std::vector<engine::Resources::Asset> AssetReader::LoadFolder(std::string_view folder) {
    engine::Resources& resources = engine::Resources::Current();
    // Checked first so that a folder that does not exist is not mistaken for an empty one.
    if (!resources.HasFolder(folder)) throw TableError("Resource folder '" + std::string(folder) + "' does not exist");
    return resources.LoadFolder(folder);
}

void AssetReader::Fail(std::string_view field, std::string_view problem) const {
    throw TableError(_folder + "/" + _asset.name + ": field '" + std::string(field) + "' " + std::string(problem));
}

const engine::Json* AssetReader::Field(std::string_view field) const {
    auto it = _asset.content.find(field);
    return it == _asset.content.end() ? nullptr : &*it;
}

int AssetReader::Int(std::string_view field) const {
    const engine::Json* v = Field(field);
    if (!v) Fail(field, "is missing");
    int out = 0;
    if (!engine::SaveJson::Get(*v, out)) Fail(field, "is not a 32-bit integer: " + engine::JsonPreview(*v));
    return out;
}

std::string AssetReader::Text(std::string_view field) const {
    const engine::Json* v = Field(field);
    if (!v) Fail(field, "is missing");
    if (!v->is_string()) Fail(field, "is not a text: " + engine::JsonPreview(*v));
    return v->get<std::string>();
}

int AssetReader::Int(std::string_view field, int defaultValue) const {
    // Only absence gives the default. A present field goes through the strict overload, so a wrong
    // kind is still reported.
    return Field(field) ? Int(field) : defaultValue;
}

std::string AssetReader::Text(std::string_view field, std::string defaultValue) const {
    return Field(field) ? Text(field) : defaultValue;
}
