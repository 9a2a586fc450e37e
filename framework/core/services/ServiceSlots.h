#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/Json.h"
#include "framework/core/ICoreService.h"

// Service slots of Core that no class of this app implements yet. Each interface is only what
// Core and the framework ask of such a service; the slots stay empty until a class exists.
namespace Strova {

// One value of a data container, read and assigned in place.
class IDataProperty {
public:
    virtual ~IDataProperty() = default;
    virtual engine::Json Value() const = 0;
    virtual void SetValue(engine::Json value) = 0;
};

// Named containers of saved values (what the consent store over the data service uses).
class IDataService : public virtual ICoreService {
public:
    virtual std::string DefaultLocalContainerKey() const = 0;
    virtual bool IsContainerInitialized(std::string_view containerKey) const = 0;
    virtual engine::Event<const std::string&>& ContainerInitializationSucceeded() = 0;
    virtual std::shared_ptr<IDataProperty> GetProperty(std::string_view key, engine::Json defaultValue,
                                                       std::string_view containerKey) = 0;
    virtual void Save(std::string_view containerKey, std::function<void(const std::string& containerKey, bool success)> callback) = 0;
};

class IStateService : public virtual ICoreService {
public:
    // Called once Core initialised.
    virtual void StartStates() = 0;
    // Before Core deinitialises.
    virtual void ExitAllStates() = 0;
    virtual bool EnterState(std::string_view key) = 0;
    virtual bool ExitState(std::string_view key) = 0;
    virtual bool IsInState(std::string_view key) const = 0;
    // Offers a platform back request to the active state; true when it took it.
    virtual bool RequestBack() = 0;
};

class IAdvertsService : public virtual ICoreService {};
class IAudioService : public virtual ICoreService {};
class ILocaleService {
public:
    virtual ~ILocaleService() = default;
    virtual std::string CurrentLocale() const = 0;
};
class ILocalizationService : public virtual ICoreService {
public:
    // The locale part of the localisation service (Core's Locale slot).
    virtual ILocaleService* Locale() = 0;
    virtual std::string Localize(std::string_view key) const = 0;
    // False when the key has no text.
    virtual bool TryGetString(std::string_view key, std::string& text) const = 0;
};

// Native plugins with their remote values and tracking.
class IPluginsService : public virtual ICoreService {
public:
    // Empty when the value is unknown.
    virtual std::string GetRemoteValue(std::string_view key) const = 0;
    virtual engine::Event<>& RemoteValuesDownloaded() = 0;
    virtual void TrackEvent(std::string_view name) = 0;
};

class IStoreService : public virtual ICoreService {};

class IUIService : public virtual ICoreService {
public:
    // True when the UI took the back request.
    virtual bool RequestBack() = 0;
};

class IDateTimeService : public virtual ICoreService {};

}  // namespace Strova
