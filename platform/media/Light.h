// Light: a light source as state the renderer reads.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Math.h"

namespace vx {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

template <>
struct EnumNames<LightType> {
    static constexpr std::array<std::pair<LightType, std::string_view>, 3> values{
        {{LightType::Spot, "Spot"},
         {LightType::Directional, "Directional"},
         {LightType::Point, "Point"}}};
};

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;      // metres, point and spot lights
    float spotAngle = 30;  // degrees, spot lights
    bool shadows = false;
};

}  // namespace vx
