// The room chat's way through the online controller: out to every device of the table, and in to
// whoever shows it.
#include <cstdio>

#include "backend/PlayerProfile.h"
#include "table/PhotonManager.h"
#include "ui/Game.h"
#include "ui/UIServices.h"

namespace hearts {

std::string PhotonManager::chatSenderId() const {
  if (!PlayerProfile::playFabID.empty()) return PlayerProfile::playFabID;
  // Backend ids are hexadecimal: "seat" never is one, and the actor number tells the devices apart.
  return "seat" + std::to_string(localActor());
}

void PhotonManager::SendMessageToRoomChat(const std::string& message) {
  const std::string sender = chatSenderId();
  if (!mIsConnected || !client_ || !client_->inRoom()) {
    onPublishChatMessage(localActor(), sender, message);
    return;
  }
  send("onPublishChatMessage", online::CallTarget::All, {online::Value{sender}, online::Value{message}});
}

void PhotonManager::onPublishChatMessage(int actor, const std::string& sender, const std::string& message) {
  // A line from another device that claims to be this one's would show as if this player wrote it.
  if (actor != localActor() && sender == chatSenderId()) {
    std::fprintf(stderr, "hearts: dropped a chat line from actor %d that names this device as its sender\n", actor);
    UIServices::log("PhotonManager : dropped a chat line under this device's id");
    return;
  }
  UIServices::playOneShot(AudioClips::MessagePing, 1.f);
  Game::onMessageRecievedEvent().raise(sender, message);
}

}  // namespace hearts
