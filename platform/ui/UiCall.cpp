// UiCall: dispatch of content-wired widget events, and their content field form.
#include "UiCall.h"

#include "platform/engine/World.h"

namespace vx {

namespace {

// Carries a widget event to a scene object by message name, and reads and writes that wiring as
// JSON. DispatchAll runs a widget's calls in list order; each finds its object, picks the argument
// and sends the message.
MessageArg ArgumentFrom(const Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    // Must come before is_number, which is also true for integers.
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    return {};
}

// An argument that cannot be converted counts as false, so SetActive then hides the target.
bool ToBool(const MessageArg& arg) {
    bool on = false;
    return detail::ConvertArg(arg, on) && on;
}

}  // namespace

void UiCall::Dispatch(World& world, const MessageArg& value) const {
    GameObject* go = object.Get();
    // The path is looked up only when the reference is empty, and the result is not stored, so
    // such a call searches again on each event.
    if (!go && !target.empty()) go = world.Find(target);
    if (!go) {
        world.log().Warning("UI event \"" + message + "\": no object \"" + target + "\"");
        return;
    }
    MessageArg arg = argument.is_null() ? value : ArgumentFrom(argument);
    if (message == "SetActive") {
        go->SetActive(ToBool(arg));
        return;
    }
    go->SendMessage(message, arg);
}

void DispatchAll(World& world, const std::vector<UiCall>& calls, const MessageArg& value) {
    for (auto& c : calls) c.Dispatch(world, value);
}

void FieldCodec<UiCall>::Read(const Json& j, UiCall& out, ContentContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("message"))
        detail::WrongType("{\"target\": path, \"message\": name}", j);
    // A misspelt key such as "arguments" stops the load instead of quietly sending the widget's
    // value.
    for (auto& [key, v] : j.items())
        if (key != "target" && key != "message" && key != "argument")
            throw FieldError("unknown key \"" + key + "\" in a UI event");
    FieldCodec<std::string>::Read(j["target"], out.target, ctx);
    FieldCodec<std::string>::Read(j["message"], out.message, ctx);
    // A missing "argument" becomes null, which Dispatch takes as "send the widget's value".
    out.argument = j.value("argument", Json());
    if (!out.argument.is_null() && !out.argument.is_primitive())
        detail::WrongType("a number, bool or string argument", out.argument);
    FieldCodec<Ref<GameObject>>::Read(j["target"], out.object, ctx);
}

Json FieldCodec<UiCall>::Write(const UiCall& c, ContentContext& ctx) {
    Json j{{"message", c.message}};
    j["target"] = c.object ? FieldCodec<Ref<GameObject>>::Write(c.object, ctx) : Json(c.target);
    // Left out when null; Read restores the same null.
    if (!c.argument.is_null()) j["argument"] = c.argument;
    return j;
}

}  // namespace vx
