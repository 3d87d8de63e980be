#pragma once
namespace engine {

// How a looping tween starts its next run: from the start value again, or back the way it came.
enum class LoopType : unsigned char { Restart, Yoyo };

}  // namespace engine
