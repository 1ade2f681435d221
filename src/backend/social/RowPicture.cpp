/*
 * Finds a picture for a list row from the record's cached sprite, a download or a guest avatar,
 * and writes downloaded pictures back to the record so the next showing needs no request. Each
 * request carries the row's life token and the generation it was made under, and its answer is
 * dropped if either no longer holds. Showing a record does not itself advance the generation, so
 * stop() has to come first when a row changes record.
 */
#include "RowPicture.h"

#include "backend/FacebookManager.h"
#include "backend/PlayFabManager.h"
#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "ui/GameSkinData.h"
#include "ui/UIServices.h"

namespace hearts {

ProfilePicture RowPicture::randomGuestAvatar() {
  const auto count = static_cast<int>(GameSkinData::currentGameData().guestAvatars.size());
  return ProfilePicture::guestAvatar(engine::Random::range(0, count - 1));
}

ProfilePicture RowPicture::guestAvatarOrRandom(int index) {
  ProfilePicture pic = ProfilePicture::guestAvatar(index);
  return pic.empty() ? randomGuestAvatar() : pic;
}

std::string RowPicture::facebookPictureUrl(const std::string& facebookID) {
  return FacebookManager::graphBaseUrl() + "/" + facebookID + "/picture?width=100&height=100";
}

void RowPicture::setLoader(bool on) {
  if (loader_) loader_->setActive(on);
}

void RowPicture::show(const ProfilePicture& picture) {
  // An empty picture leaves the sprite and its visibility as they were.
  if (!picture_ || picture.empty()) return;
  picture.showOn(*picture_);
  picture_->node()->setActive(true);
}

bool RowPicture::current(const std::weak_ptr<void>& life, unsigned generation) const {
  // The life token is tested first, so generation_ is not read once the row has gone.
  return !life.expired() && generation == generation_;
}

void RowPicture::showPerson(const Person& person, Kind kind) {
  const std::string& url = *person.pictureURL;
  if (FacebookManager::isAbsoluteUri(url)) {
    if (!person.sprite->empty()) {
      show(*person.sprite);
      setLoader(false);
      return;
    }
    // The person is captured by value, and its `keep` holds the record that the raw field pointers
    // point into until the answer comes.
    FacebookManager::instance().LoadImage(url, [this, person, kind, life = row_.lifeToken(), gen = generation_](
                                                   bool ok, const ProfilePicture& pic, const std::string&) {
      if (!current(life, gen)) return;
      if (ok) {
        *person.sprite = pic;
        show(pic);
        setLoader(false);
        return;
      }
      setLoader(true);
      facebookFallback(person, kind);
    });
    return;
  }
  // A field that is not an address is read as an avatar index. An empty one becomes -1, which,
  // like a negative result, takes the random avatar and the log line below.
  const int index = url.empty() ? -1 : PlayFabManager::ParseCount(url);
  if (index >= 0) {
    show(guestAvatarOrRandom(index));
  } else {
    show(randomGuestAvatar());
    UIServices::log(*person.playfabID + " avatarURL is not set");
  }
  setLoader(false);
}

void RowPicture::facebookFallback(const Person& person, Kind kind) {
  // Two requests in a row, first the id and then the picture. The second reuses the first one's
  // life token and generation, so a record change at either stage ends the whole chain.
  PlayFabManager::instance().GetPlayerTitleData(
      *person.playfabID, "facebookID",
      [this, person, kind, life = row_.lifeToken(), gen = generation_](bool ok, const std::string& id) {
        // Without the id the loader keeps turning: there is nothing more to try for this record.
        if (!ok || !current(life, gen)) return;
        *person.facebookID = id;
        if (kind == Kind::Leaderboard && !row_.isActiveAndEnabled()) return;
        FacebookManager::instance().LoadImage(
            facebookPictureUrl(id),
            [this, person, kind, life, gen](bool loaded, const ProfilePicture& pic, const std::string&) {
              if (!current(life, gen)) return;
              if (loaded) {
                *person.sprite = pic;
                show(pic);
              }
              // After a failed download a leaderboard row stops its loader, while a friend row
              // keeps it turning.
              if (loaded || kind == Kind::Leaderboard) setLoader(false);
            });
      });
}

void RowPicture::showInvite(const std::shared_ptr<FacebookInviteItem>& item) {
  if (!FacebookManager::isAbsoluteUri(item->pictureURL)) {
    UIServices::log("LoadImage error " + item->pictureURL);
    setLoader(true);
    return;
  }
  // A picture kept from an earlier showing is used at once, without a request.
  if (!item->profileSprite.empty()) {
    show(item->profileSprite);
    setLoader(false);
    return;
  }
  // The loader refuses a picture 8 pixels or less across: what Facebook sends for a missing one.
  FacebookManager::instance().LoadImage(item->pictureURL, [this, item, life = row_.lifeToken(), gen = generation_](
                                                              bool ok, const ProfilePicture& pic, const std::string&) {
    if (!current(life, gen)) return;
    if (!ok) return setLoader(true);
    item->profileSprite = pic;
    show(pic);
    setLoader(false);
  });
}

}  // namespace hearts
