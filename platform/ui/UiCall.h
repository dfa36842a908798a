// UiCall: a widget event wired in content to a named message on a scene object.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Ref.h"

namespace vx {

class World;

// {"target": "Canvas/Settings", "message": "SetFog"} sends "SetFog" to that object with the
// widget's value as argument (handlers without an argument ignore it). An explicit "argument"
// (number, bool or string) is sent instead of the value.
struct UiCall {
    std::string target;      // object path, as World::Find takes it
    std::string message;     // handler name
    Json argument;           // null: pass the widget's value
    Ref<GameObject> object;  // resolved from `target` when content is loaded

    // The message "SetActive" shows or hides the target itself (bool argument).

    // Sends the message; an object that is missing is a log line, never a failure.
    void Dispatch(World& world, const MessageArg& value) const;
};

void DispatchAll(World& world, const std::vector<UiCall>& calls, const MessageArg& value);

template <>
struct FieldCodec<UiCall> {
    static void Read(const Json& j, UiCall& out, ContentContext& ctx);
    static Json Write(const UiCall& c, ContentContext& ctx);
};

}  // namespace vx
