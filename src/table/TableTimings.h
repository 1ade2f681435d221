#pragma once
// Every duration of the table in one place: they make the feel of the game and are fixed.
namespace hearts::timings {

// Round driver
constexpr double DEAL_START_DELAY = 1.0;  // before a fresh (not next-match) deal starts
constexpr double LEAD_AFTER_PASS = 0.5;   // passes complete -> first turn
constexpr double TURN_OVER_DELAY = 0.5;   // card on the table -> next turn
constexpr double AI_THINK_OFFLINE = 0.5;  // a computer seat's thinking delay offline
constexpr double AI_THINK_ONLINE_MIN = 0.5;
constexpr double AI_THINK_ONLINE_MAX = 1.5;
constexpr double RESUME_DELAY = 1.0;
constexpr double RESULT_WAIT_ONLINE = 2.0;
constexpr int NEXT_GAME_COUNTDOWN = 15;  // seconds, one step a second
constexpr int PASS_TIMER = 20;
constexpr double TURN_TIME = 20;  // an online turn's time limit

// Card table
constexpr double DEAL_WAIT_BEFORE = 0.5;
constexpr double DEAL_ONE_CARD_WAIT = 0.21;
constexpr double DEAL_MOVE = 0.5;  // MOVE_SPEED: a dealt card's flight
constexpr double DEAL_TO_PLAYER_WAIT = 0.3;
constexpr double DEAL_AFTER_STACK = 0.5;
constexpr double DEAL_SETTLE = 0.2;
constexpr double DEAL_EVENT_DELAY = 0.5;
constexpr double LAYOUT_MOVE = 0.3;
constexpr double LAYOUT_ROTATE = 0.1;
constexpr double LAYOUT_SCALE = 0.1;
constexpr double DISCARD_FLIGHT = 0.3;
constexpr float DISCARD_SCALE = 0.9f;
constexpr double PASS_START = 0.5;
constexpr double PASS_SETTLE = 0.3;
constexpr double PASS_EVENT = 0.1;
constexpr double PASS_RISE = 0.5;
constexpr float PASS_RISE_HEIGHT = 15;
constexpr double PASS_RISE_HOLD_DELAY = 0.3;
constexpr double PASS_RISE_HOLD = 0.5;
constexpr double PASS_RISE_CLEAR = 1.0;
constexpr double TRICK_WAIT = 0.5;
constexpr double TRICK_GATHER = 0.3;
constexpr double TRICK_GATHER_STAGGER = 0.02;
constexpr double TRICK_GATHER_WAIT = 0.3;
constexpr double TRICK_TO_PILE = 0.5;
constexpr double RESUME_LAYOUT_WAIT = 0.5;
constexpr double RESUME_SHOW_WAIT = 0.5;

// Hand interaction
constexpr double PICK_UP_SCALE = 0.3;
constexpr double DROP_BACK_SCALE = 0.3;
constexpr double NO_SLOT_SCALE = 0.2;
constexpr double INTO_SLOT = 0.3;
constexpr float DRAG_BEGIN_FOLLOW = 0.1f;
constexpr float DRAG_FOLLOW = 0.8f;

// Scales
constexpr float PLAYER_CARD_SCALE = 1.0f;
constexpr float OPPNT_CARD_SCALE = 0.6f;
constexpr double MOVE_SPEED = DEAL_MOVE;

}  // namespace hearts::timings
