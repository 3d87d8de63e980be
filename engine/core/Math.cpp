/*
 * Converts colours to and from hex text and builds, chains and inverts 2D affine matrices. A point
 * maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty.
 */
#include "engine/core/Math.h"

#include <cstdio>

namespace engine {

std::optional<Color> Color::FromHex(std::string_view hex) {
  if (hex.empty() || hex[0] != '#') return std::nullopt;
  hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  float parts[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      char ch = hex[i * 2 + k];
      int digit = (ch >= '0' && ch <= '9')   ? ch - '0'
                  : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                  : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                             : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    // Two digits give 0 to 255, so "#FF8000" becomes 1, about 0.502 and 0, with alpha left at 1.
    parts[i] = static_cast<float>(value) / 255.0f;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

std::string Color::ToHex() const {
  // Room for the '#', eight digits and the closing zero.
  char buf[10];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", R8(), G8(), B8(), A8());
  return buf;
}

Affine2D Affine2D::Compose(Vector3 position, float rotationZDegrees, Vector3 scale) {
  // Most of the screen stands upright: no sine or cosine for it (the same matrix either way).
  if (rotationZDegrees == 0) return {scale.x, 0, 0, scale.y, position.x, position.y};
  float rad = rotationZDegrees * kDegToRad;
  float cs = std::cos(rad), sn = std::sin(rad);
  return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
}

// The right operand acts first: a shift by 10 times a scale by 2 sends x = 1 to 12.
Affine2D Affine2D::operator*(const Affine2D& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2D Affine2D::Inverse() const {
  float det = a * d - b * c;
  // A flattened matrix, such as one with a zero scale, has no inverse; the all-zero result sends
  // every point to the origin.
  if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace engine
