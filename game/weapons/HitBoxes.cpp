// HitBoxes: the record's content form.
#include "HitBoxes.h"

#include <cmath>

#include "platform/physics/Collider.h"

namespace vx {

// Converts a hit-box record to and from JSON. Read leaves a member as it was when its key is
// missing, and Write puts out both keys.
void FieldCodec<game::HitBoxes>::Read(const Json& j, game::HitBoxes& out, ContentContext& ctx) {
    if (!j.is_object()) detail::WrongType("an object with \"box\" and \"damage\"", j);
    if (j.contains("box")) FieldCodec<Ref<Collider>>::Read(j["box"], out.box, ctx);
    if (j.contains("damage")) {
        out.damage = detail::ReadFloat(j["damage"]);
        // The finite test is needed because NaN is not below 0 and would pass the second test.
        if (!std::isfinite(out.damage) || out.damage < 0)
            ctx.Fail("\"damage\": a hit box's bonus is a finite number, 0 or more");
    }
}

Json FieldCodec<game::HitBoxes>::Write(const game::HitBoxes& h, ContentContext& ctx) {
    return Json{{"box", FieldCodec<Ref<Collider>>::Write(h.box, ctx)}, {"damage", h.damage}};
}

}  // namespace vx
