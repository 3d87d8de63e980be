#pragma once
// Small value types of the scene: vectors, colours and a 2D affine matrix.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vector2, Vector2) = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vector3, Vector3) = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
  Vector2 xy() const { return {x, y}; }
};

// Colour with components 0..1, as a template writes it ("#RRGGBB" or "#RRGGBBAA").
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
  static Color Lerp(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
  }
  // Parses "#RRGGBB" or "#RRGGBBAA"; nothing for any other text.
  static std::optional<Color> FromHex(std::string_view hex);
  std::string ToHex() const;  // "#RRGGBBAA"
  std::uint8_t R8() const { return To8(r); }
  std::uint8_t G8() const { return To8(g); }
  std::uint8_t B8() const { return To8(b); }
  std::uint8_t A8() const { return To8(a); }

 private:
  static std::uint8_t To8(float v) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
  }
};

// 2D affine placement: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// The UI is flat, so only the rotation about z takes part in placement.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Affine2D Compose(Vector3 position, float rotationZDegrees, Vector3 scale);
  Affine2D operator*(const Affine2D& o) const;  // this after o
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2D Inverse() const;
};

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace engine
