#pragma once
// Whether the canvas may show something other than the frame drawn last, so that a window need
// not draw, nor even put together, a frame in which nothing changed.
//
// Changes of the tree (objects made or destroyed, switched on or off, moved to another parent or
// place among their siblings) mark it where they happen. Placements and looks are plain fields
// that any code may write (a tween, a layout, a behaviour's update), so they are not marked:
// every component with such fields (a placement, a picture, a text) gives a digest of them, and
// Take compares digests with the ones they gave the time before. That check reads a few words
// per component and allocates nothing.
//
// Decoration that moves for ever on its own (a button's endless pulse) is marked ambient: a
// window may show it at a lower frame rate, so each look also tells whether anything else
// changed.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

class Redraw {
 public:
  // Something changed that no digest shows (the tree, the GUI labels, the window).
  static void Mark() { marked_ = true; }
  // True when anything may have changed since the last call: a mark, or a watched component
  // whose digest moved (or that came or went).
  static bool Take() { return Look() != Seen::Nothing; }

  // What a look found: nothing; nothing new here, but the drawing asks for another frame (a
  // window says so, for pictures shown at a stand-in size); changes of ambient components only;
  // or anything else, which a window shows at its full rate.
  enum class Seen { Nothing, Unread, Ambient, Change };
  // Take, telling which (never Unread: that is the window's to say).
  static Seen Look();
  // Marks a watched component as ambient decoration, or no longer.
  static void SetAmbient(Component& component, bool ambient);

  // Components whose fields change the picture join when made and leave when deleted.
  static void Watch(Component& component);
  static void Unwatch(Component& component);
  static size_t WatchedCount() { return Watched().size(); }

  // Builds a component's digest from its drawn fields, a word at a time.
  class Digest {
   public:
    Digest& Add(std::uint64_t word) {
      hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ull;
      hash_ ^= hash_ >> 29;
      return *this;
    }
    Digest& Add(float a, float b = 0);
    // Narrower unsigned words as one (size_t and pointers are 32 bits in the browser build).
    template <class Word,
              class = std::enable_if_t<std::is_unsigned_v<Word> && !std::is_same_v<Word, bool>>>
    Digest& Add(Word word) {
      return Add(static_cast<std::uint64_t>(word));
    }
    Digest& Add(const void* pointer) {
      return Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)));
    }
    std::uint64_t value() const { return hash_; }

   private:
    std::uint64_t hash_ = 0x243F6A8885A308D3ull;
  };

 private:
  static std::vector<Component*>& Watched();
  static std::vector<Component*>& AmbientOnes();
  static bool IsAmbient(const Component* component);
  static inline bool marked_ = true;
};

}  // namespace engine
