#pragma once
// Asking for memory before it is read. A frame over a scene bigger than the cache walks lists of
// objects that sit anywhere in memory; asking for the objects a few places ahead of the walk
// overlaps the waits for them instead of taking them one by one.

namespace engine {

// The cache lines of an object's first 128 bytes, where the fields a frame reads sit (the object
// may start mid-line). Inlined always: GCC takes a function of prefetches alone for one without
// effect and drops its calls.
[[gnu::always_inline]] inline void PrefetchObject(const void* object) {
  const char* p = static_cast<const char*>(object);
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
  __builtin_prefetch(p + 127);
}

// The cache lines from one field of an object to the end of another: only the fields a frame
// reads, so that the waits it overlaps are not crowded by lines it never reads.
[[gnu::always_inline]] inline void PrefetchFields(const void* first, const void* end) {
  const char* p = static_cast<const char*>(first);
  const char* last = static_cast<const char*>(end) - 1;
  __builtin_prefetch(p);
  if (last - p >= 64) __builtin_prefetch(p + 64);
  __builtin_prefetch(last);
}

}  // namespace engine
