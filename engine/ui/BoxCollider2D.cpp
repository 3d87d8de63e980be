/*
 * Works out the hit box afresh at each call, so a changed rectangle, size or offset counts at
 * once.
 */
#include "engine/ui/BoxCollider2D.h"

#include "engine/ui/UiFields.h"

namespace engine {

RectTransform::Rect BoxCollider2D::LocalBox() const {
  const RectTransform* rect = transform();
  if (!rect) return {0, 0, 0, 0};
  RectTransform::Rect r = rect->rect();
  Vector2 s = size.value_or(Vector2{r.width, r.height});
  // With xMin -50, width 100 and offset.x 10, cx is 10; a size.x of 40 then puts the left edge at
  // -10.
  float cx = r.xMin + r.width / 2 + offset.x;
  float cy = r.yMin + r.height / 2 + offset.y;
  return {cx - s.x / 2, cy - s.y / 2, s.x, s.y};
}

void BoxCollider2D::Reflect(Fields<BoxCollider2D>& f) {
  f.Custom("size", &BoxCollider2D::size,
           [](BoxCollider2D& c, const nlohmann::json& v, const FieldContext& ctx) {
             Vector2 s;
             if (ReadVector2(v, s, ctx)) c.size = s;
           })
      .Vec2("offset", &BoxCollider2D::offset);
  ui_fields::Enabled(f);
}

}  // namespace engine
