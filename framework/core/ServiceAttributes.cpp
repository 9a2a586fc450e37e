/*
 * Translates service declarations to and from the type registry's generic metadata of values,
 * lists and flags. The chained setters fill a TypeMetadata that is passed along at registration,
 * and the static readers fetch the same entries back from a registered type. Both sides share the
 * key constants below, which is what keeps them in agreement.
 */
#include "framework/core/ServiceAttributes.h"

namespace Strova {

namespace {
// These strings are storage keys inside the metadata, not configuration keys. The configuration
// key is the value stored under TypeKeyValue.
constexpr std::string_view TypeKeyValue = "ServiceTypeKey.TypeKey";
constexpr std::string_view DefaultTypeValue = "ServiceTypeKey.DefaultType";
constexpr std::string_view IdentifyingFlag = "ServiceIdentifyingType";
constexpr std::string_view RequiredList = "RequiredServices";
constexpr std::string_view AfterList = "InitializeAfterServices";
constexpr std::string_view FailCoreFlag = "ServiceInitializationConfiguration.FailCoreInitializationOnServiceInitializationFail";
constexpr std::string_view ObsoleteFlag = "Obsolete";
}  // namespace

// Both values are written on each call, so a later call without a default clears an earlier one.
// For example, ("inputServiceType", "Strova.InputService") stores the first under TypeKeyValue and
// the second under DefaultTypeValue.
ServiceAttributes& ServiceAttributes::ServiceTypeKey(std::string typeKey, std::string defaultType) {
    _metadata.values[std::string(TypeKeyValue)] = std::move(typeKey);
    _metadata.values[std::string(DefaultTypeValue)] = std::move(defaultType);
    return *this;
}
ServiceAttributes& ServiceAttributes::ServiceIdentifyingType() {
    _metadata.flags.emplace(IdentifyingFlag);
    return *this;
}
// Replaces the whole list rather than adding to it, so pass all names in one call.
ServiceAttributes& ServiceAttributes::RequiredServices(std::vector<std::string> typeNames) {
    _metadata.lists[std::string(RequiredList)] = std::move(typeNames);
    return *this;
}
ServiceAttributes& ServiceAttributes::InitializeAfterServices(std::vector<std::string> typeNames) {
    _metadata.lists[std::string(AfterList)] = std::move(typeNames);
    return *this;
}
// The last call wins: false takes back a flag set earlier, and leaving the call out has the same
// result as false.
ServiceAttributes& ServiceAttributes::ServiceInitializationConfiguration(bool fail) {
    if (fail) _metadata.flags.emplace(FailCoreFlag);
    else _metadata.flags.erase(std::string(FailCoreFlag));
    return *this;
}
ServiceAttributes& ServiceAttributes::Obsolete() {
    _metadata.flags.emplace(ObsoleteFlag);
    return *this;
}

const std::string& ServiceAttributes::TypeKey(const engine::TypeInfo& t) { return t.Metadata().Value(TypeKeyValue); }
const std::string& ServiceAttributes::DefaultType(const engine::TypeInfo& t) { return t.Metadata().Value(DefaultTypeValue); }
bool ServiceAttributes::IsServiceIdentifyingType(const engine::TypeInfo& t) { return t.Metadata().HasFlag(IdentifyingFlag); }
const std::vector<std::string>& ServiceAttributes::RequiredServicesOf(const engine::TypeInfo& t) {
    return t.Metadata().List(RequiredList);
}
const std::vector<std::string>& ServiceAttributes::InitializeAfterServicesOf(const engine::TypeInfo& t) {
    return t.Metadata().List(AfterList);
}
bool ServiceAttributes::FailCoreInitializationOnServiceInitializationFail(const engine::TypeInfo& t) {
    return t.Metadata().HasFlag(FailCoreFlag);
}
bool ServiceAttributes::IsObsolete(const engine::TypeInfo& t) { return t.Metadata().HasFlag(ObsoleteFlag); }

}  // namespace Strova
