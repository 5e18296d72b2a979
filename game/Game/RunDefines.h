#pragma once

#include <cstdint>

// The run's shared vocabulary: roles, mounts, power-ups, sprints, deaths and the runner's state
// numbers. Every run component takes these values from here.

namespace HalvornGame {

// The playable role; any value outside 1..9 plays as the default runner.
enum RoleType : int32_t {
    ROLE_NONE = 0,
    ROLE_DEFAULT = 1,
    ROLE_GLIDER = 2,
    ROLE_DOUBLE_JUMP = 3,
    ROLE_FLAMES = 4,
    ROLE_ENGINEER = 5,
    ROLE_GOLD = 6,
    ROLE_ADJUDICATOR = 7,
    ROLE_TRAINER = 8,
    ROLE_BOTHACTER = 9,
};

// The mount the runner rides; 0 is none.
enum MountsType : int32_t {
    MOUNTS_NONE = 0,
    MOUNTS_1 = 1,
    MOUNTS_2 = 2,
    MOUNTS_3 = 3,
    MOUNTS_LION = 4,
    MOUNTS_LEOPARD = 5,
    MOUNTS_STEAK = 6,
    MOUNTS_7 = 7,
    MOUNTS_MTV308 = 8,
};

// Power-ups.
enum PropsType : int32_t {
    PROPS_INVINCIBLE = 0,
    PROPS_MAGNET = 1,
    PROPS_FLY = 2,
    PROPS_CLOUDLADDER = 3,
    PROPS_CHANGEGOLD = 4,
    PROPS_BIGFLY = 5,
    PROPS_SHELL = 6,
    PROPS_DOUBLEGOLD = 7,
    PROPS_MOUNTSTARCHANGE = 8,
};

// The kind of a sprint; 8 is never requested.
enum SprintType : int32_t {
    SPRINT_FINALFLIGHT = 0,
    SPRINT_RUSH = 1,
    SPRINT_BLACKHOLE_RUSH = 2,
    SPRINT_BONUS_START = 3,
    SPRINT_344 = 4,
    SPRINT_FLY = 5,
    SPRINT_BIGFLY = 6,
    SPRINT_REVIVE = 7,
    SPRINT_UNUSED = 8,
    SPRINT_FLAMES_RUSH = 9,
    SPRINT_SHELL_BREAK = 10,
    SPRINT_BEAST = 11,
    SPRINT_BLACKHOLE_ENTER = 12,
    SPRINT_BLACKHOLE_LEAVE = 13,
};

// A sprint request, passed by reference to ReqSprint.
struct SprintReqInfo {
    uint32_t mode = 0; // 0: amount is seconds; 1: amount is metres of run distance
    SprintType type = SPRINT_FINALFLIGHT;
    float amount = 0.0f;
    float speedCoeff = 1.0f;
};

// The cause of a death; the run data counts deaths by the causes 1..6.
enum DeadType : int32_t {
    DEAD_OTHER = 0,
    DEAD_MONSTER = 1,
    DEAD_FALL = 2,
    DEAD_CLOUD = 3,
    DEAD_PUSHED_OUT = 4,
    DEAD_AEROLITE = 5,
    DEAD_ICEAWL = 6,
};

// The runner's state number; 4 and 6 are not used.
enum PlayerState : uint32_t {
    PLAYER_STATE_RUN = 0,
    PLAYER_STATE_AIR = 1,
    PLAYER_STATE_HURT = 2,
    PLAYER_STATE_SPRINT = 3,
    PLAYER_STATE_SLIDE = 5,
    PLAYER_STATE_INITIAL = 7,
};

// The runner's part in the run's flow.
enum PlayerGameState : int32_t {
    PLAYER_GAME_PLAYING = 0,
    PLAYER_GAME_WAITING = 1,
    PLAYER_GAME_RUNNING_IN = 2,
};

// The step of a running sprint.
enum SprintStep : int32_t {
    SPRINT_STEP_REQUESTED = 0,
    SPRINT_STEP_RISING = 1,
    SPRINT_STEP_CRUISING = 2,
    SPRINT_STEP_ENDING = 3,
    SPRINT_STEP_NONE = 4,
};

// The character's action animations, indexing kPlayActionActorNames.
enum PlayAction : int32_t {
    PLAY_ACTION_NONE = 0,
    PLAY_ACTION_NORMAL = 1,
    PLAY_ACTION_JUMPUP = 2,
    PLAY_ACTION_JUMPDOWN = 3,
    PLAY_ACTION_JUMPROLL = 4,
    PLAY_ACTION_TUMBLINGRUN = 5,
    PLAY_ACTION_SKATEBOARDRUN = 6,
    PLAY_ACTION_FLIGHT = 7,
    PLAY_ACTION_COUNT = 8,
};

// Actor names of the actions in the character's action file.
inline constexpr const char* kPlayActionActorNames[PLAY_ACTION_COUNT] = {
    "", "Normal", "JumpUp", "JumpDown", "JumpRoll", "TumblingRun", "SkateboardRun", "Flight",
};

// A timed blinking protection of the runner.
enum PassThroughType : int32_t {
    PASS_THROUGH_SHELL_BROKEN = 0,
    PASS_THROUGH_REVIVE = 1,
    PASS_THROUGH_TRAINER = 2,
};

// The run's page entities, by the number the run's events carry.
enum MainSceneGUIType : int32_t {
    MAIN_SCENE_GUI_SCENE_MENU = 1,   // "SceneMenu": the running display
    MAIN_SCENE_GUI_CONTROLLER = 2,   // "MainSceneControler": the pause page
    MAIN_SCENE_GUI_PROFILE = 3,      // "Profile": the run settlement page
    MAIN_SCENE_GUI_RANK_CHANGE = 4,  // "RankChangeUI"
    MAIN_SCENE_GUI_PVP_WAITING = 5,  // "PvpWaiting"
    MAIN_SCENE_GUI_PVP_RESULT = 6,   // "PvpResult"
    MAIN_SCENE_GUI_TUTORIAL = 7,     // "TutorialUI"
    MAIN_SCENE_GUI_SHARE = 9,        // "Share"
};

// Where a left run leads.
enum QuitMenuState : int32_t {
    QUIT_MENU_HALL = 0,
    QUIT_MENU_LOGIN = 1,
    QUIT_MENU_PAGE_4 = 2,
    QUIT_MENU_PAGE_5 = 3,
    QUIT_MENU_PAGE_6 = 4,
    QUIT_MENU_MAIN_MENU = 5,
    QUIT_MENU_FRIEND_MATCH = 6,
    QUIT_MENU_WORLD_MATCH = 7,
};

// Constants the runner's components fix.
namespace RunConst {
// Half the character's height in design pixels.
inline constexpr float HALF_ROLE_HEIGHT = 55.0f;
// Seconds between two skill cool-down refreshes sent to the display.
inline constexpr float Refresh_CD_Time = 0.1f;
// No touch held in a control area.
inline constexpr int32_t INVALID_TOUCH_ID = -1;
inline constexpr const char* PLAYER_RES_JUMPROLL = "JumpRoll";
// Followed by 1, 2 or 3.
inline constexpr const char* STR_RES_SPEEDLINE = "speedline_";
// Design pixels of run distance per metre.
inline constexpr uint32_t PIXELS_PER_METRE = 69;
} // namespace RunConst

// The entity template of a role's runner outside the tutorial.
const char* RolePlayerTemplate(int32_t role);
// The character file stem of a role ("Character1" for any role outside 1..9).
const char* RoleResName(int32_t role);
// The sprite stem of a mount; empty for 0 and any value outside 1..8 (no mount visual).
const char* MountResName(int32_t mount);

} // namespace HalvornGame
