#pragma once
// A player's picture as the profile hands it around: one of the skin's guest avatars (an asset
// path), or a picture downloaded from an address (a texture).
#include <memory>
#include <string>

namespace engine {
class Texture;
class Sprite;
}  // namespace engine

namespace hearts {

struct ProfilePicture {
  std::string asset;                         // "avatars/N.png" for a guest avatar
  std::shared_ptr<engine::Texture> texture;  // a downloaded picture

  bool empty() const { return asset.empty() && !texture; }
  // The guest avatar at `index` of the current skin's list; empty when the index is outside it.
  static ProfilePicture guestAvatar(int index);
  void showOn(engine::Sprite& sprite) const;
};

}  // namespace hearts
