/*
 * Turns a guest avatar index into an asset path and puts a picture on a sprite, preferring a
 * downloaded texture over the asset.
 */
#include "ProfilePicture.h"

#include "engine/Sprite.h"
#include "ui/GameSkinData.h"

namespace hearts {

ProfilePicture ProfilePicture::guestAvatar(int index) {
  const auto& avatars = GameSkinData::currentGameData().guestAvatars;
  // The negative check must precede the cast, which would wrap.
  if (index < 0 || static_cast<size_t>(index) >= avatars.size()) return {};
  return {"avatars/" + avatars[static_cast<size_t>(index)] + ".png", nullptr};
}

void ProfilePicture::showOn(engine::Sprite& sprite) const {
  if (texture)
    sprite.setTexture(texture);
  else
    sprite.setPicture(asset);
}

}  // namespace hearts
