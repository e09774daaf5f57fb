#pragma once

namespace rt {

// The numbers a library's art may hold. Drawn art lives on a stage of at
// most 4096 px a side, and the shipped art stays within 1000 px of it, so
// these leave a hundredfold room while keeping every sum, product and
// conversion of the path, bounds and damage code far from overflow.

// Any point of an outline (path data, shapes, text once it is outlined, a
// gradient's points) and a key's position, in pixels from the origin.
inline constexpr double kMaxArtCoordinate = 100000;
// A radius, a rectangle's side, a stroke's width.
inline constexpr double kMaxArtLength = 100000;
// The rotation of an arc's ellipse, in degrees either way.
inline constexpr double kMaxArcRotation = 360;
// A text's size in pixels: no glyph taller than the largest stage.
inline constexpr double kMaxTextSize = 4096;
// A key's scale either way (the shipped art uses at most 2.4).
inline constexpr double kMaxKeyScale = 1000;
// A key's rotation in degrees either way: ten turns, for tweens that spin.
inline constexpr double kMaxKeyRotation = 3600;
// Frames per second of the stage.
inline constexpr double kMinFps = 1;
inline constexpr double kMaxFps = 240;

}  // namespace rt
