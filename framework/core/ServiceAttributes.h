#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/TypeRegistry.h"

namespace Strova {

// What a service class or interface declares about itself, kept in its type registry metadata:
//   ServiceTypeKey                the configuration key naming a slot interface's class, and
//                                 the class used when it names none
//   ServiceIdentifyingType        the interface a service is known by
//   RequiredServices              services that must exist exactly once, initialised first
//   InitializeAfterServices       services initialised first when they exist
//   ServiceInitializationConfiguration  whether a failure of this service fails Core
//   Obsolete                      not started on its own
// Type names are full names as registered.
class ServiceAttributes {
public:
    ServiceAttributes& ServiceTypeKey(std::string typeKey, std::string defaultType = {});
    ServiceAttributes& ServiceIdentifyingType();
    ServiceAttributes& RequiredServices(std::vector<std::string> typeNames);
    ServiceAttributes& InitializeAfterServices(std::vector<std::string> typeNames);
    ServiceAttributes& ServiceInitializationConfiguration(bool failCoreInitializationOnServiceInitializationFail);
    ServiceAttributes& Obsolete();
    operator engine::TypeMetadata() const { return _metadata; }  // NOLINT: implicit on purpose

    static const std::string& TypeKey(const engine::TypeInfo& type);
    static const std::string& DefaultType(const engine::TypeInfo& type);
    static bool IsServiceIdentifyingType(const engine::TypeInfo& type);
    static const std::vector<std::string>& RequiredServicesOf(const engine::TypeInfo& type);
    static const std::vector<std::string>& InitializeAfterServicesOf(const engine::TypeInfo& type);
    static bool FailCoreInitializationOnServiceInitializationFail(const engine::TypeInfo& type);
    static bool IsObsolete(const engine::TypeInfo& type);

private:
    engine::TypeMetadata _metadata;
};

}  // namespace Strova
