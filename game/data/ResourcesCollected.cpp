/*
 * Creates the record of the player's totals and converts it to and from JSON. HasShape is the
 * strict test for a whole value, while FromJson is tolerant and fills gaps from the defaults it is
 * given.
 */
#include "game/data/ResourcesCollected.h"

#include "engine/SaveJson.h"
#include "game/data/DatabaseCenter.h"
#include "game/data/ResourcesDatabase.h"

ResourcesCollected ResourcesCollected::NewGame() {
    ResourcesCollected record;
    // Without a registered table the resource list stays empty; coins keep the header's starting 7
    // either way.
    if (const auto* kinds = DatabaseCenter::Get<ResourcesDatabase>())
        for (const SOResources& kind : kinds->GetEveryResources()) record.resources.Set(kind.name, 0);
    return record;
}

engine::Json ResourcesCollected::ToJson() const {
    engine::Json out = engine::Json::object();
    out["coins"] = coins;
    out["diamonds"] = diamonds;
    out["lands"] = lands;
    out["resources"] = resources.ToJson();
    return out;
}

ResourcesCollected ResourcesCollected::FromJson(const engine::Json& object, const ResourcesCollected& defaults) {
    using engine::SaveJson::Member;
    ResourcesCollected record;
    record.coins = Member(object, "coins", defaults.coins);
    record.diamonds = Member(object, "diamonds", defaults.diamonds);
    record.lands = Member(object, "lands", defaults.lands);
    const engine::Json& resources = engine::SaveJson::Child(object, "resources");
    // A saved list replaces the default one whole: kinds it lacks are not added from the defaults
    // and read as 0 through Get.
    record.resources = resources.is_null() ? defaults.resources : ResourceAmounts::FromJson(resources, "resources");
    return record;
}

// One present member of the wrong kind rejects the whole object.
bool ResourcesCollected::HasShape(const engine::Json& value) {
    using namespace engine::SaveJson;
    auto isInt = [](const engine::Json& v) { return Is<int>(v); };
    return value.is_object() && MemberIs(value, "coins", isInt) && MemberIs(value, "diamonds", isInt) &&
           MemberIs(value, "lands", isInt) &&
           MemberIs(value, "resources", [&](const engine::Json& v) { return ResourceAmounts::HasShape(v); });
}
