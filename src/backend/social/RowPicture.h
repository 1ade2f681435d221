#pragma once
// The picture of one list row and where it comes from: the record's picture address, then the
// person's Facebook id read from the backend and their Facebook picture, then a guest avatar. The
// downloads belong to the row: giving the row another record drops every answer still on its way,
// so a late picture never lands on the wrong person.
#include <memory>
#include <string>

#include "backend/ProfilePicture.h"
#include "backend/social/FacebookInviteItem.h"

namespace engine {
class Component;
class Node;
class Sprite;
}  // namespace engine

namespace hearts {

class RowPicture {
 public:
  // The record fields a person's picture is read from and kept in; each points into the record,
  // which `keep` holds alive while an answer is on its way.
  struct Person {
    std::shared_ptr<void> keep;
    const std::string* pictureURL = nullptr;
    const std::string* playfabID = nullptr;
    std::string* facebookID = nullptr;
    ProfilePicture* sprite = nullptr;
  };
  template <class Item>
  static Person of(const std::shared_ptr<Item>& item) {
    return {item, &item->pictureURL, &item->playfabID, &item->facebookID, &item->profileSprite};
  }
  // Leaderboard rows hide the loader whatever the Facebook picture's fate and fetch it only while
  // they are shown; friend rows hide it only when the picture came.
  enum class Kind { Leaderboard, Friend };

  explicit RowPicture(engine::Component& row) : row_(row) {}
  void attach(engine::Sprite* picture, engine::Node* loader) {
    picture_ = picture;
    loader_ = loader;
  }

  void showPerson(const Person& person, Kind kind);
  // Invite rows: the picture address only; a failure keeps the loader turning.
  void showInvite(const std::shared_ptr<FacebookInviteItem>& item);
  // Drops whatever answer the row still waits for.
  void stop() { ++generation_; }
  void setLoader(bool on);

  // A guest avatar drawn from the skin's list without its last entry, which rows never show.
  static ProfilePicture randomGuestAvatar();
  // The guest avatar a picture field names by its index, a random one for an index with none.
  static ProfilePicture guestAvatarOrRandom(int index);
  // The Facebook picture rows ask for, small enough for a list.
  static std::string facebookPictureUrl(const std::string& facebookID);

 private:
  // Whether an answer asked for under `generation` is still this row's: the row exists and was
  // not given another record since.
  bool current(const std::weak_ptr<void>& life, unsigned generation) const;
  void show(const ProfilePicture& picture);
  void facebookFallback(const Person& person, Kind kind);

  engine::Component& row_;
  engine::Sprite* picture_ = nullptr;
  engine::Node* loader_ = nullptr;
  unsigned generation_ = 0;
};

}  // namespace hearts
