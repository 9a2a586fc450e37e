#pragma once
#include <exception>
#include <optional>
#include <string>

#include "engine/Event.h"
#include "framework/core/config/PropertyTree.h"

namespace Strova {

// The framework's switch between throwing caller errors and only logging them, read from the
// "diagnostics" configuration ("throwExceptions", default true) and following its later changes.
class Exceptions {
public:
    static void Initialize(const std::optional<Data::PropertyTree>& diagnosticsConfig);
    static void Deinitialize();
    static bool ThrowExceptions();

    // Announces the error, then throws it when the switch is on; otherwise logs
    // "Exception has not been thrown! " with its text.
    template <class E>
    static void Throw(const E& exception) {
        WouldThrow().Raise(exception);
        if (ThrowExceptions()) throw exception;
        LogSuppressed(exception);
    }

    static engine::Event<const std::exception&>& WouldThrow();

private:
    static void LogSuppressed(const std::exception& exception);
};

}  // namespace Strova
