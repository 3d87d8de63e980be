#pragma once
// Draws the current scene onto an SDL renderer: the 1080 x 1920 canvas fitted into the output
// with letterboxing (through the scene's camera, or the same fit without one), the active
// objects depth first in template order (children over their parent, later siblings over
// earlier ones), their Images and Texts, then the GUI labels on top in screen pixels.
//
// Pictures are rasterised once at the size they are drawn and cached (SVGs always; PNGs too on
// the software renderer, whose scaled copies are slow), texts once per text, size, colour, style
// and width. A frame makes only a few new picture sizes (others stand in, scaled, meanwhile)
// and waits only briefly for new pictures being made on the threads (those not done show a few
// frames later); entries not drawn for a while, or past a memory budget, are dropped. A picture
// of one colour is drawn as that colour, and what an opaque backdrop hides is not drawn at all.
#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/input/Gui.h"
#include "engine/render/RasterWorkers.h"
#include "engine/render/TextRasterizer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class GameObject;
class Image;
class Text;
class Sprite;

class Renderer {
 public:
  // Does not own the SDL renderer; the textures it makes die with this object.
  explicit Renderer(SDL_Renderer* renderer);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears the output and draws one frame (without presenting it).
  void Draw();
  // Draws the frame only when it differs from the one drawn last: the same pictures and texts
  // at the same places, tints and clips give the same pixels, so an idle screen is neither
  // drawn nor presented again. False when nothing was drawn.
  bool DrawIfChanged();
  // True when the last frame drew pictures at a near size standing in for the exact one, which
  // a later frame rasterises, or texts scaled while their size changed: that frame must be
  // drawn even if nothing else changed.
  bool WantsAnotherFrame() const { return standInsLeft_; }
  // The parts of the output the last drawn frame drew again, when it drew only what changed (on
  // a software target, which keeps the rest of the frame before); empty when it drew the whole
  // output. A window shows just these parts.
  const std::vector<SDL_Rect>& ChangedAreas() const { return changed_; }

  // What the caches did since the renderer was made: tests read them to see that a second draw
  // of the same picture or text reuses the first one.
  struct Stats {
    size_t pictureRasterisations = 0;  // decoded or rasterised pictures, at some size
    size_t textRasterisations = 0;
    size_t clearsSkipped = 0;    // frames whose background covered the whole output
    size_t unchangedFrames = 0;  // frames DrawIfChanged found the same as the one before
    size_t partialFrames = 0;    // frames of which only the changed parts were drawn again
    size_t picturesLate = 0;     // new pictures not done in their first frame, shown in a later one
  };
  const Stats& stats() const { return stats_; }
  // The bytes of the pictures kept now, and what may be kept at this output's size.
  size_t PictureBytes() const { return pictureBytes_; }
  size_t PictureBudget() const { return pictureBudget_; }
  size_t TextBytes() const;  // of the texts' pictures kept now
  // How long a frame of the window loop waits for its new pictures (tests that are not about
  // pictures coming late wait as long as it takes, so that the load of the machine decides
  // nothing).
  void SetNewPictureWait(std::chrono::microseconds wait) { newPictureWait_ = wait; }
  void ClearCaches();

  // One thing a frame draws, as it is handed to SDL: compared with the frame before, replayed
  // when anything differs. Plain data, value-initialised, so two equal draws compare equal
  // byte for byte.
  struct Command {
    SDL_Texture* texture = nullptr;
    unsigned long serial = 0;  // 0: a plain rectangle
    bool clipped = false;      // inside the canvas's clip
    bool geometry = false;     // turned: two triangles
    bool blend = true;
    SDL_Rect src{}, dst{};
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_Vertex vertices[4]{};
  };
  // The SDL calls of the frame drawn last, as they were handed over: its commands, in order, and
  // the canvas's clip that the clipped ones were drawn inside (a benchmark replays them).
  const std::vector<Command>& DrawnCommands() const { return previous_; }
  const SDL_Rect& DrawnClip() const { return lastClip_; }
  bool DrawnCleared() const { return lastCleared_; }

 private:
  struct Cached {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    unsigned long lastFrame = 0;
    bool opaque = false;       // every pixel fully covers: copied without blending
    unsigned long serial = 0;  // names the picture in a frame's commands (a freed texture's
                               // address may come back for another one)
  };
  bool Render(bool always);
  // Replays this frame's commands; given an area, only those that reach into it, clipped to it.
  void Replay(const SDL_Rect* area = nullptr);
  // The output pixels a command may touch (within the canvas's clip for clipped ones).
  SDL_Rect Bounds(const Command& c) const;
  // Sets changed_ to the areas where this frame's commands differ visibly from the last drawn
  // frame's: none, a few parts, or most of the output, which is then drawn whole.
  enum class Change { None, Parts, Whole };
  Change FindChangedAreas(int outW, int outH);
  // Marks in hidden_ the commands of this frame whose pixels a later one overwrites whole (or
  // that draw nothing): they are neither drawn nor count as changes.
  void MarkHidden();
  struct Decoded {
    SDL_Surface* surface = nullptr;
    unsigned long lastFrame = 0;
  };
  using PictureKey = std::tuple<std::string, int, int>;           // file, drawn width, drawn height
  using PictureKeyView = std::tuple<std::string_view, int, int>;  // to look one up
  // Orders keys and their views alike (as views, so every compiler compares the same types),
  // so that a lookup needs no copy of the file name.
  struct PictureKeyLess {
    using is_transparent = void;
    static PictureKeyView View(const PictureKey& k) {
      return {std::get<0>(k), std::get<1>(k), std::get<2>(k)};
    }
    static PictureKeyView View(const PictureKeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return View(a) < View(b);
    }
  };

  // Rasterises, side by side on several threads, the SVG sizes this frame will draw that are not
  // cached yet (within the frame's budget when a near size can stand in). True when an opaque
  // picture or plain rectangle will cover the whole output, so nothing needs clearing first.
  // Pictures made on the threads, past the frame's wait, keep being made and show in a later
  // frame; a frame drawn whole on request waits for every one.
  bool RasteriseNewSvgs(const SDL_Rect& canvas, int outW, int outH, bool waitForAll);
  // A picture being made on the threads, and what it became.
  struct NewPicture {
    std::shared_ptr<Sprite> sprite;
    PictureKey key;
    SDL_Surface* surface = nullptr;  // made apart, to become a texture
    SDL_Texture* texture = nullptr;  // or read straight into this, locked at pixels
    void* pixels = nullptr;
    int pitch = 0;
    bool made = false, opaque = false;
    bool cover = false;  // over the whole canvas: always waited for
    std::atomic<bool> done{false};
    std::atomic<int> bandsLeft{0};  // made in bands into surface: those not done yet
    std::atomic<bool> bandFailed{false};
  };
  // One of the bands of a large picture, into its surface; the last one done finishes it.
  static void RasteriseBand(NewPicture& job, int band, int bands);
  void KeepNewPicture(NewPicture& job);
  void KeepFinishedPictures();
  bool Making(const PictureKey& key) const;
  // Adds the Images and Texts of the object and its active children, depth first in template
  // order, with their placement on the output, to drawables_.
  void Gather(const GameObject& object, const Affine2D& parentToOutput);
  void DrawImage(const Image& image, const Affine2D& toOutput, const RectTransform::Rect& rect);
  void DrawText(const Text& text, const Affine2D& toOutput, const RectTransform::Rect& rect);
  void DrawLabel(const GuiLabel& label, size_t index, const Camera::Viewport& canvas, int outH);

  // The picture as a texture drawn at width x height pixels; nullptr when it cannot be had.
  // standIn, when given, says whether a near size stands in for the exact one.
  Cached* Picture(const Sprite& sprite, int width, int height, bool* standIn = nullptr);
  PictureKey KeyFor(const Sprite& sprite, int width, int height) const;
  PictureKeyView KeyViewFor(const Sprite& sprite, int width, int height) const;
  // Makes a texture of the surface (freed when owned) and caches it; nullptr for no surface.
  Cached* Store(const PictureKey& key, SDL_Surface* surface, bool owned);
  // Keeps a picture's texture (null: it cannot be drawn) under its key.
  Cached* Keep(const PictureKey& key, SDL_Texture* texture, int width, int height, bool opaque);
  // The cached size of a file closest in area to width x height, to stand in for it.
  Cached* NearestPicture(const std::string& file, int width, int height);
  SDL_Surface* DecodedPng(const Sprite& sprite);
  // The colour of a picture that is one colour throughout at its own size (a dimmer behind a
  // window, a plain band), drawn as a rectangle of that colour at any size: rasterised at the
  // size of a screen it would cost a frame and megabytes for pixels that are all the same.
  // Nothing for any other picture; only small pictures are looked at, once each.
  const Color* PlainColour(const Sprite& sprite);
  // The text's picture, rasterised when its key is not cached yet.
  Cached* TextTexture(const TextRasterizer::Request& request, const std::string& key);
  // A Text's picture at that size and wrap width, with the tint to draw it with and the key it
  // is cached by; nullptr when it has nothing to draw.
  Cached* TextTexture(const Text& text, int pixelSize, int maxWidth, Color& tint, std::string& key);
  // The local rectangle through toOutput, the part `fill` of it (from the left, or from the
  // bottom when vertical), textured or plain: a blit when it stays an upright rectangle, else
  // two triangles. The texture is expected at the rectangle's drawn size.
  void DrawRect(const Affine2D& toOutput, const RectTransform::Rect& rect, bool vertical,
                float fill, const Cached* texture, Color tint);
  void Evict();

  SDL_Renderer* renderer_;
  bool software_ = false;
  unsigned long frame_ = 0;
  int rasterisedThisFrame_ = 0;
  bool spreadNewTexts_ = false;  // new texts past the frame's share wait for the next frames
  double newTextSeconds_ = 0;    // spent on them this frame
  bool standInsLeft_ = false;
  size_t pictureBytes_ = 0;
  size_t pictureBudget_ = 0;  // sized to the output
  Stats stats_;
  std::map<PictureKey, Cached, PictureKeyLess> pictures_;
  std::map<std::string, Decoded> decoded_;
  // Found by the file's name without a copy of it: looked up for every small image a frame.
  std::map<std::string, std::optional<Color>, std::less<>> plain_;
  std::unordered_map<std::string, Cached> texts_;
  // Counts the cache entries ever dropped: a memo's pointer to an entry holds while it is the
  // same as when the memo took it.
  unsigned long dropped_ = 0;
  // Each Image's picture as it was drawn last, found again without a lookup by file name.
  struct ImageMemo {
    std::shared_ptr<Sprite> sprite;  // held, so that no other picture takes its address
    int width = 0, height = 0;       // of the picture
    Cached* picture = nullptr;
    unsigned long dropped = 0;
    unsigned long lastFrame = 0;
    int shownWidth = 0, shownHeight = 0;  // the size it was drawn at, since movedFrame
    unsigned long movedFrame = 0;
  };
  std::unordered_map<const Image*, ImageMemo> imageMemos_;
  // The size the image's picture is made at this frame: its drawn size, or while that moves
  // from frame to frame, the next rung above it, drawn scaled.
  std::pair<int, int> MadeSize(const Image& image, int width, int height) const;
  // The exact picture of the image at that size when the memo has it, else nullptr.
  Cached* RememberedPicture(const Image& image, int width, int height);
  // Each GUI label as it was drawn last (by its place in the list), with its picture.
  struct LabelMemo {
    GuiRect rect{};
    std::string text;
    GuiStyle style;
    float scale = 0;
    Cached* picture = nullptr;
    unsigned long dropped = ~0ul;
  };
  std::vector<LabelMemo> labelMemos_;
  size_t labelsDrawn_ = 0;
  // Each Text's inputs as it was drawn last, with the key and tint they gave.
  struct TextMemo {
    bool valid = false;
    std::string text;
    Color color, outlineColor;
    int pixelSize = 0, maxWidth = 0;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1;
    bool richText = true, bold = false, italic = false, outline = false;
    Color tint;
    std::string key;
    Cached* picture = nullptr;  // the entry under key, while dropped_ is as it was
    unsigned long dropped = 0;
    unsigned long lastFrame = 0;
    // While the text's size changes from frame to frame (a scale tween), it is drawn scaled
    // from a picture at the next size of a coarse ladder above it: a few rasterisations for a
    // whole tween, not one per size.
    int lastSize = 0;  // the size asked for last frame
    int rungSize = 0;
    Cached* rungPicture = nullptr;
    unsigned long rungDropped = 0;
    Color rungTint;
    Color rungColour;  // the text's colour when its rung picture was made
    bool Matches(const Text& t, int size, int width) const;
    bool SameLook(const Text& t) const;  // all but the size and the wrap width
    bool SameLookButAlpha(const Text& t) const;
    void Remember(const Text& t, int size, int width, Color drawnTint, std::string cacheKey);
  };
  std::unordered_map<const Text*, TextMemo> textMemos_;
  unsigned long serials_ = 0;
  bool clipped_ = false;  // while the canvas's clip holds for the commands being made
  SDL_Rect clip_{}, lastClip_{};
  int lastW_ = -1, lastH_ = -1;
  bool lastCleared_ = true;
  std::vector<Command> commands_, previous_;       // this frame's and the last drawn frame's
  std::vector<SDL_Rect> bounds_, previousBounds_;  // of each of them
  std::vector<char> hidden_, previousHidden_;      // likewise
  std::vector<SDL_Rect> covering_;
  // Kept between frames so that finding the changed areas allocates nothing once warm.
  std::vector<std::pair<std::uint64_t, int>> previousByDigest_;
  std::vector<int> match_, tails_, links_;
  std::vector<char> previousKept_, kept_;
  std::vector<SDL_Rect> changed_;
  // What this frame draws, in order: gathered in one walk over the scene, read by the passes
  // after it (kept between frames, so that an unchanged scene allocates nothing).
  struct Drawable {
    const Image* image;  // one of the two
    const Text* text;
    Affine2D toOutput;
    RectTransform::Rect rect;
  };
  std::vector<Drawable> drawables_;
  static bool OutsideCanvas(const Drawable& d, const SDL_Rect& canvas);
  // The images of this frame that cover the whole canvas, in drawing order, kept likewise.
  struct Cover {
    size_t index;            // in drawables_
    PictureKeyView picture;  // its picture at the drawn size
    bool plain;              // a colour, no picture: opaque
  };
  std::vector<Cover> covers_;
  bool OpaqueCover(const Cover& cover) const;
  // Drops from drawables_ what the topmost opaque cover hides.
  void HideBeneathCovers();
  std::vector<std::unique_ptr<NewPicture>> newPictures_;     // this frame's, kept likewise
  std::vector<std::unique_ptr<NewPicture>> makingPictures_;  // begun in an earlier frame
  std::chrono::microseconds newPictureWait_;
  // Last, so that its threads are done before the pictures they make into go.
  std::unique_ptr<RasterWorkers> workers_;
};

}  // namespace engine
