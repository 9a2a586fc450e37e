/*
 * Translates one severity into the console's level and the context into a scene object, then
 * writes a single entry; a severity value with no level of its own is dropped.
 */
#include "framework/core/logger/EngineOutput.h"

#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/SceneObject.h"

namespace Strova::FilteredLogger::Output {

namespace {
// A component is reported as its owner. A null, dead or other kind of context gives null, and the
// message is still written.
const engine::SceneObject* ContextObject(const engine::Object* context) {
    if (!context || !context->IsAlive()) return nullptr;
    if (auto* o = dynamic_cast<const engine::SceneObject*>(context)) return o;
    if (auto* c = dynamic_cast<const engine::Component*>(context)) return &c->Owner();
    return nullptr;
}
}  // namespace

void EngineOutput::Log(std::string_view message, uint32_t, Severity severity, const engine::Object* context) {
    engine::LogLevel level;
    switch (severity) {
        case Severity::Error: level = engine::LogLevel::Error; break;
        case Severity::Warning: level = engine::LogLevel::Warning; break;
        case Severity::Info: level = engine::LogLevel::Info; break;
        default: return;
    }
    engine::Console::Write(level, message, ContextObject(context));
}

}  // namespace Strova::FilteredLogger::Output
