#pragma once
// The settings of the game about to be played, the remembered choices per play mode, and the
// persistent record of an interrupted offline game. Settings live for the process; the rest are
// thin accessors over the preferences, each reading or writing its key at once.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/PrefProperty.h"
#include "rules/HardPlayer.h"

namespace hearts {

enum class PlayMode : int32_t { Offline = 0, Online = 1, PlayWithFriends = 2 };
enum class PlayType : int32_t { New = 0, Resume = 1 };
enum class GameType : int32_t { NoKnock = 0, Knock = 1 };
enum class PvtTableMode : int32_t { Create = 0, Join = 1, None = 2 };
enum class GuestType : int32_t { Male = 0, Female = 1 };

struct GameConsts {
  enum class CardSymbols : int32_t { Club = 0, Diamond = 1, Spade = 2, Heart = 3, None = 4 };
  enum class FaceCards : int32_t {
    Two = 2,
    Three,
    Four,
    Five,
    Six,
    Seven,
    Eight,
    Nine,
    Ten,
    Jack,
    Queen,
    King,
    Ace,
    None
  };

  // --- settings of the coming table (not persisted)
  inline static PlayMode PLAY_MODE = PlayMode::Offline;
  inline static int NUM_OF_PLAYERS = 4;
  inline static int PLAYER_BET_AMOUNT = 100;
  // The total that ends a game; only autoplay's test setting lowers it (shorter games).
  inline static int MATCH_POINT = 100;
  inline static PlayType PLAY_TYPE = PlayType::New;
  inline static const GameType GAME_TYPE = GameType::Knock;
  inline static PvtTableMode PVT_TABLE_MODE = PvtTableMode::None;
  // The computer's level per seat when set (autoplay's --seat-levels and --difficulty); otherwise
  // the saved setting for every seat but the local one.
  inline static std::optional<std::array<rules::Difficulty, 4>> SEAT_LEVELS;
  // Where the hard seats' own streams start: from --seed when given, so a seeded run replays.
  inline static std::uint64_t COMPUTER_SEED = 0x6A09E667F3BCC908ULL;
  // The level of the computer at `seat` of the coming table. Online tables keep the default at
  // every seat, takeovers and a table of computer seats included, so that every device would
  // choose the same cards.
  static rules::Difficulty computerLevelOf(int seat);
  inline static std::string PVT_ROOM_CODE;
  static constexpr const char* PLAYERDATA_GAMESWONCOUNT = "gamesWon";

  // --- remembered choices per play mode
  inline static const PrefInt onlineBetAmount{"onlineBetAmount", 100};
  inline static const PrefInt PWFbetAmount{"PWFbetAmount", 100};
  inline static const PrefInt POfbetAmount{"POfbetAmount", 100};
  inline static const PrefInt mPONPlayers{"mPONPlayers", 3};
  inline static const PrefInt mPWFPlayers{"mPWFPlayers", 3};
  inline static const PrefInt mPOFPlayers{"mPOFPlayers", 4};
  // The offline computer's level from the settings: 0 default, 1 hard.
  inline static const PrefInt computerLevel{"computerLevel", 0};

  // --- the saved offline game
  inline static const PrefFlag mIsResume{"Resume", false};
  inline static const PrefFlag mIsRoundOver{"RoundOver", false};
  inline static const PrefInt mNumOfPlayers{"Players", 4};
  inline static const PrefInt mRound{"Round", 1};
  inline static const PrefInt mPassDir{"PassDir", 1};
  inline static const PrefFlag mIsPassOver{"PassOver", false};
  inline static const PrefFlag mIsFirstTrick{"FirstTrick", false};
  inline static const PrefFlag mIsHeartBroken{"HeartBroken", false};
  inline static const PrefInt mTrickSuit{"TrickSuit", 0};
  inline static const PrefInt mCurTurn{"CurTurn", -1};
  inline static const PrefText mPlayerCards{"YourCards"};
  inline static const PrefText mLeftPlayerCards{"LeftCards"};
  inline static const PrefText mTopPlayerCards{"TopCards"};
  inline static const PrefText mRightPlayerCards{"RightCards"};
  inline static const PrefInt mPlayerRoundScore{"PlayerRoundScore", 0};
  inline static const PrefInt mLeftPlayerRoundScore{"LeftPlayerRoundScore", 0};
  inline static const PrefInt mTopPlayerRoundScore{"TopPlayerRoundScore", 0};
  inline static const PrefInt mRightPlayerRoundScore{"RightPlayerRoundScore", 0};
  inline static const PrefInt mPlayerScore{"PlayerScore", 0};
  inline static const PrefInt mLeftPlayerScore{"LeftPlayerScore", 0};
  inline static const PrefInt mTopPlayerScore{"TopPlayerScore", 0};
  inline static const PrefInt mRightPlayerScore{"RightPlayerScore", 0};
  inline static const PrefInt mPlayerBet{"PlayerBet", 100};
  inline static const PrefInt mLeftPlayerBet{"LeftBet", 100};
  inline static const PrefInt mTopPlayerBet{"TopBet", 100};
  inline static const PrefInt mRightPlayerBet{"RightBet", 100};
  inline static const PrefText mLeftPlayerName{"LeftName"};
  inline static const PrefText mTopPlayerName{"TopName"};
  inline static const PrefText mRightPlayerName{"RightName"};
  inline static const PrefInt mLeftPlayerProfile{"LeftProfile", 0};
  inline static const PrefInt mTopPlayerProfile{"TopProfile", 0};
  inline static const PrefInt mRightPlayerProfile{"RightProfile", 0};

  // --- computer opponents' names and pictures (process-wide, whole lists)
  static const std::vector<std::string> maleNames;
  static const std::vector<std::string> femaleNames;
  static const std::vector<int> maleIcons;
  static const std::vector<int> femaleIcons;
  // Names of the pictures in the current skin's guest avatar list, in list order; the skin sets it.
  inline static std::vector<std::string> guestAvatarNames;

  // The stake remembered for the mode; also stored in PLAYER_BET_AMOUNT.
  static int getMinimumCoinsReqToPlay(PlayMode mode);
  // Picks a name from the working copy for the type and removes it from that copy.
  static std::string getGuestName(GuestType type, std::vector<std::string>& mNames, std::vector<std::string>& fNames);
  // Picks a picture number from the working copy for the type, removes it, and returns the position
  // of the picture named after it in the guest avatar list, -1 when none is.
  static int getGuestIcon(GuestType type, std::vector<int>& mIcons, std::vector<int>& fIcons);
  static int getGuestIcon(GuestType type, std::vector<int>& mIcons, std::vector<int>& fIcons,
                          const std::vector<std::string>& avatarNames);

  // Back to the values at start; for tests.
  static void resetSettings();
};

}  // namespace hearts
