#pragma once
// The headless sign-in of `hearts --sign-in guest`: this data folder's device signs in to the
// configured backend through the game's own login path, the login's data is applied as the game
// applies it, and one JSON line tells the outcome.
#include <iosfwd>
#include <string>

namespace hearts {

struct SignInOutcome {
  bool ok = false;
  std::string error;  // why it failed; never a token or a ticket
  std::string playFabId;
  bool newlyCreated = false;
  std::string displayName;
  int coins = 0;
  int xp = 0;
  int requests = 0;  // calls the login made, writes included
};

// Runs the login to its end (its writes too) or until `timeoutSeconds` pass. `name`, when given,
// goes through the guest name rule and becomes the display name.
SignInOutcome signInGuest(const std::string& name, double timeoutSeconds);
// The JSON line of a successful sign-in.
std::string signInLine(const SignInOutcome& o);

// The top of a leaderboard as the signed-in device sees it, one JSON line:
// {"leaderboard":NAME,"rows":[{"playFabId","position","statValue","displayName","avatarUrl"}...]}.
// Empty, with `error` set, when the service does not answer.
std::string leaderboardLine(const std::string& statistic, int maxResults, double timeoutSeconds, std::string& error);

// Brings the account's games played and won into the profile, as the menu does after a login, so
// that a game finished later counts on from them rather than from the device's own counts.
void loadGameCounts();

// In an online build, signs the device in before autoplay starts, so that its games count for the
// account. A sign-in that fails is reported on stderr and the games are played on the local profile.
void signInBeforeAutoplay(const std::string& name);

}  // namespace hearts
