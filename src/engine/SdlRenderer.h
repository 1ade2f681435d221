#pragma once
// Drawing through SDL_Renderer: into a window, or into an offscreen surface through the software
// renderer (screenshots with no display at all).
//
// The software renderer is slow wherever SDL leaves its plain blended copy: alpha or colour
// modulation, scaling (a scratch surface per draw) and turned pictures (its triangle rasteriser or
// a rotated scratch copy); and its blend costs several times a copy even where a picture is
// opaque. Its fast paths draw such a picture once, as SDL itself would, into a picture of its own
// (the "prepared" copy: turned, sized and faded), and from then on only copy that, its opaque
// middle unblended. They keep a frame's draws until its end and leave out what a later opaque
// picture paints over, and the clear under an opaque picture that covers the whole output. The
// picture is the plain paths' to a rounding of the blend. A GPU does all of this for free, so a
// window with an accelerated renderer never takes them.
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL_rect.h>

#include "engine/Renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SdlRenderer : public Renderer {
 public:
  // A window renderer (accelerated when possible, software otherwise); nullptr when no window opens.
  static std::unique_ptr<SdlRenderer> createWindowed(SDL_Window* window);
  // An offscreen software renderer of the given size.
  static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
  ~SdlRenderer() override;

  std::shared_ptr<Texture> loadTexture(const std::string& path) override;
  std::shared_ptr<Texture> textureFromMemory(const std::string& bytes) override;
  std::shared_ptr<Texture> textTexture(const std::string& utf8, TextStyle style) override;
  void beginFrame(Color clear) override;
  void drawTexture(const Texture& tex, const Affine& world, const Rect& dst, Color tint, const Rect& src) override;
  void drawRoundedRect(const Affine& world, const Rect& dst, float radius, Color color) override;
  void drawRadial(const Texture& tex, const Affine& world, const Rect& dst, float fraction, Color tint) override;
  void endFrame() override;
  bool saveScreenshot(const std::string& path) override;
  Vec2 outputSize() const override;
  int drawCalls() const override { return drawCalls_; }
  // Whoever draws through SDL itself first gets every draw of the frame so far.
  SDL_Renderer* sdl();
  // The software renderer's fast paths (on by default; off draws every frame the plain way, for
  // benchmarks and tests that compare the two). They never apply to an accelerated renderer.
  void setFastPaths(bool on);
  bool fastPaths() const { return fast_; }
  // Prepared pictures held now, and the draws of the last frame made from one (tests, benchmarks).
  size_t preparedCount() const { return prepared_.size(); }
  int preparedDraws() const { return preparedDraws_; }
  // Of those, the pictures turned to an angle off the right angles (a card at rest in the trick).
  int preparedSlantedDraws() const { return preparedSlantedDraws_; }

 private:
  // One draw as SDL is asked for it.
  struct Op;
  SdlRenderer() = default;
  std::shared_ptr<Texture> fromSurface(SDL_Surface* surface, bool mipmaps);
  void makeCorner();
  void init();
  // `op` cut to what lies inside `clip` in `out`; false when nothing of it does.
  static bool cutToClip(const Op& op, const Rect& clip, Op& out);
  // Sends `op` to SDL moved by (-dx, -dy).
  void issue(const Op& op, int dx, int dy);
  // Draws `op`, through a prepared picture when the fast paths allow it.
  void draw(const Op& op, bool prepare);
  // With the fast paths a frame's draws are kept, then drawn at its end without what later opaque
  // pictures cover.
  void record(const Op& op);
  void recordRadial(SDL_Texture* tex, std::vector<SDL_Vertex> verts, std::vector<int> idx);
  void flush();
  struct Prepared;
  Prepared prepare(const Op& op, int x, int y, int w, int h);
  // The frame's clear, put off until the first draw shows whether an opaque picture covers it all.
  void clearIfDue(const Op* first);

  struct Key {
    std::array<uint32_t, 40> words{};
    bool operator==(const Key& o) const { return words == o.words; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Prepared {
    SDL_Texture* tex = nullptr;
    SDL_Texture* solid = nullptr;  // the same pixels copied unblended, for `opaque`
    SDL_Rect opaque{0, 0, 0, 0};
    size_t bytes = 0;
    std::list<Key>::iterator age;
  };
  void dropPrepared();
  // One kept draw of the frame.
  struct Cmd;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* target_ = nullptr;  // offscreen only
  bool software_ = false;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  struct TextEntry {
    std::shared_ptr<Texture> tex;
    std::list<std::string>::iterator age;
  };
  std::map<std::string, TextEntry> text_;
  std::list<std::string> textAge_;
  std::shared_ptr<Texture> corner_;
  int drawCalls_ = 0;
  int preparedDraws_ = 0;
  int preparedSlantedDraws_ = 0;
  bool fast_ = true;
  // The fast paths apply this frame: a software renderer drawing 1:1 into its whole output.
  bool fastNow_ = false;
  bool clearDue_ = false;
  uint8_t clear_[4] = {0, 0, 0, 0};
  std::unordered_map<Key, Prepared, KeyHash> prepared_;
  std::list<Key> preparedAge_;
  size_t preparedBytes_ = 0;
  // Draws seen once: a picture is prepared the second time it is drawn the same way, so a moving
  // or fading one (never twice alike) costs no preparing.
  std::unordered_set<Key, KeyHash> seen_;
  std::vector<Cmd> cmds_;
  std::vector<SDL_Vertex> radialVerts_;
  std::vector<int> radialIdx_;
  // Scratch of the frame's drawing: the parts of each draw that show, and the opaque ones.
  std::vector<SDL_Rect> pieces_, occluders_;
  // Pictures let go during a frame whose kept draws may still name them.
  std::vector<SDL_Texture*> retired_;
  std::vector<std::shared_ptr<Texture>> retiredText_;
};

}  // namespace engine
