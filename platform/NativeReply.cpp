/*
 * Turns an answer into a closure and hands it to the scheduler of the engine current at the time
 * of the call; Message is Call with a bridge post as the answer.
 */
#include "platform/NativeReply.h"

#include "engine/Engine.h"
#include "engine/Scheduler.h"
#include "platform/NativeBridge.h"

namespace platform {

void NativeReply::Message(double realSeconds, std::string object, std::string method, std::string argument) {
    Call(realSeconds, [object = std::move(object), method = std::move(method), argument = std::move(argument)] {
        NativeBridge::PostMessage(object, method, argument);
    });
}

void NativeReply::Call(double realSeconds, std::function<void()> answer) {
    // An empty answer is dropped now, as invoking it later would throw.
    if (!engine::Engine::HasCurrent() || !answer) return;
    engine::Engine::Current().GetScheduler().After(realSeconds, std::move(answer), true);
}

}  // namespace platform
