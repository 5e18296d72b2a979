#pragma once

#include <cstddef>
#include <cstdint>

namespace HalvornGame {

// Categories of the Zudad::Event records the game builds; each category has its own receiver.
enum EventCategory : int32_t {
    EVENT_CATEGORY_INPUT = 2,
    EVENT_CATEGORY_TRANSFORM = 3,
    EVENT_CATEGORY_FOLLOWER = 4,
    EVENT_CATEGORY_RUN_CONTROL = 5,
    EVENT_CATEGORY_MENU = 9,
    EVENT_CATEGORY_ENTITY = 10,
};

// The one numbering of game event ids, used with a category in every Zudad::Event and as the key
// of the sound tables. Ids are unique across categories except 1, 2, 90, 107, 125 and 317, which
// mean different things in different categories: such an id is only meaningful with its category,
// so those ids carry one name per category. Ids without a fixed meaning are registered (see
// IsEntityEvent) and get a name when the component that handles them lands.
enum EntityEvent : int32_t {
    // Category 2: input from the framework's interaction manager.
    EVENT_TOUCH_DOWN = 1,
    EVENT_TOUCH_UP = 2,
    EVENT_TOUCH_MOVE = 3,
    EVENT_TOUCH_CLICK = 4,

    // Category 3: the framework's transform component applying a transform.
    EVENT_APPLY_TRANSFORM = 3,

    // Category 4: the trainer picks a new follower state (payload: pointer to the state).
    EVENT_FOLLOWER_STATE = 420,

    // Category 5: run control.
    EVENT_RUN_START = 52,
    EVENT_RUN_GAME_OVER = 56,
    EVENT_RUN_PAUSE = 84,
    EVENT_RUN_PAUSE_WINDOW = 85,
    EVENT_RUN_RESUME = 86,
    EVENT_RUN_QUIT_TUTORIAL = 87,
    EVENT_RUN_RESTART = 88,
    EVENT_RUN_QUICK_START = 89,
    EVENT_RUN_QUIT = 90,
    EVENT_RUN_RESTART_TUTORIAL = 95,
    EVENT_RUN_TUTORIAL_FINISHED = 96,
    EVENT_AI_PAUSE = 107,
    EVENT_AI_RESUME = 108,
    EVENT_RUN_HURT_OVER = 173,
    EVENT_RUN_MAIN_GAME_BEGINS = 174,
    EVENT_RUN_ASK_SAVING_ITEM = 176,
    EVENT_RUN_OFFER_SAVING_ITEM = 177,
    EVENT_RUN_ITEM_ANIMATION_OVER = 189,
    EVENT_RUN_REVIVE_ACCEPTED = 384,
    EVENT_RUN_REVIVE_DECLINED = 385,
    EVENT_RUN_REVIVE_CRYSTALS_SHORT = 386,
    EVENT_RUN_REVIVE_WITHOUT_PAGE = 388,

    // Category 9: menus and pages.
    EVENT_MENU_SWITCH_STATE = 44,
    EVENT_MENU_SHOW_PAGE = 45,
    EVENT_MENU_HIDE_PAGE = 46,
    EVENT_MENU_QUEUE_PAGE = 47,
    EVENT_MENU_QUEUED_PAGE_ENDED = 48,
    EVENT_MENU_TRY_START_RUN = 51,
    EVENT_MENU_RUN_ACCEPTED = 53,
    EVENT_MENU_HALL_TO_PREPARATION = 68,
    EVENT_MENU_ROTATE_QUIT = 69,
    EVENT_MENU_PUSH_PAGE = 80,
    EVENT_MENU_POP_PAGE = 81,
    EVENT_MENU_DISTANCE = 82,
    EVENT_MENU_RUN_DISPLAY_UPDATE = 125,
    EVENT_MENU_REVIVE_OFFER = 383,
    EVENT_MENU_PET_SELECTION_UPDATE = 317,
    // The shop's activities changed: the preparation page redraws its commodities.
    EVENT_MENU_SHOP_ACTIVITY = 381,
    EVENT_MENU_SHOW_POINT_MALL_ENTRY = 430,
    EVENT_MENU_HIDE_POINT_MALL_ENTRY = 431,
    EVENT_MENU_TOP_BAR_ANIMATION = 435,
    // The role page's skill button (payload: u16 role).
    EVENT_MENU_ROLE_SKILL_PANEL = 409,
    EVENT_MENU_ROLE_SELECTION_UPDATE = 315,
    EVENT_MENU_MOUNT_SELECTION_UPDATE = 316,
    // A gift box of the preparation page's list shows its content (payload: the u64 box id).
    EVENT_MENU_SHOW_GIFT_BOX_CONTENT = 380,
    EVENT_MENU_POINTS_CHANGED = 423,

    // Category 10: everything else.
    EVENT_TRANSFORM_CHANGED = 1,
    EVENT_TRANSFORM_DEPTH = 2,
    EVENT_ENTITY_TOUCH_DOWN = 5,
    EVENT_ENTITY_TOUCH_UP = 6,
    EVENT_ENTITY_TOUCH_MOVE = 7,
    EVENT_ENTITY_CLICK = 8,
    EVENT_ANIMATION_PLAYED_OUT = 12,
    EVENT_ANIMATION_MARK = 13,
    EVENT_VISUAL_TOUCH_DOWN = 14,
    EVENT_VISUAL_TOUCH_UP = 15,
    EVENT_VISUAL_TOUCH_MOVE = 16,
    EVENT_VISUAL_CLICK = 17,
    EVENT_VISUAL_TOUCH_LEFT = 18,
    EVENT_VISUAL_TOUCH_ENTERED = 19,
    EVENT_WORLD_LOADED = 20,
    EVENT_ROAD_WAYPOINT_REACHED = 21,
    EVENT_ROAD_FINISHED = 22,
    EVENT_RUN_WORLD_BUILT = 24,
    EVENT_MAIN_MENU_WORLD_BUILT = 29,
    EVENT_COMIC_WORLD_BUILT = 30,
    EVENT_SHOW_PAGE = 40,
    EVENT_HIDE_PAGE = 41,
    EVENT_OVERLAY_PUSHED = 42,
    EVENT_HEART_ICON_POSITION = 54,
    EVENT_RANK_CHANGE_CLOSED = 63,
    EVENT_RESULTS_QUIT = 64,
    EVENT_SOUND_QUIT_RUN = 90,
    EVENT_RUN_RETRIED = 91,
    EVENT_STAGE_CHANGED = 128,
    EVENT_SPEED_LINE = 157,
    EVENT_SOUND_PLAYER_HURT = 107,
    EVENT_SHOW_RUN_PAGE = 109,
    EVENT_HIDE_RUN_PAGE = 110,
    EVENT_RESET_RUN_PAGES = 111,
    EVENT_FRAME_RATE_LIGHTER_EFFECTS = 139,
    EVENT_SCORE_AWARDED = 168,
    EVENT_GAME_OVER_SOUND = 351,
    EVENT_RUN_IN_BEGINS = 354,
    EVENT_RUN_IN_RUNNER_STARTS = 355,
    EVENT_INTRO_COMIC_SHOW = 357,
    EVENT_INTRO_COMIC_ENDED = 358,
    EVENT_FRAME_RATE_EFFECTS_OFF = 369,
    EVENT_APP_RETURNED_QUIT = 382,
    EVENT_SOUND_STAR = 125,
    EVENT_PLATFORM_LOGIN_SUCCEEDED = 211,
    EVENT_PLATFORM_LOGIN_FAILED = 212,
    EVENT_SHARE_SUCCEEDED = 213,
    EVENT_SHARE_FAILED = 214,
    EVENT_KICKED_OFF = 219,
    EVENT_WORLD_MATCH_ENDED = 299,
    EVENT_PET_LIST_UPDATE = 317,
    EVENT_MESSAGING_WAKE_UP = 350,
    EVENT_RUN_MAIN_PART_STARTS = 356,
    EVENT_RESOURCE_UPDATE_FINISHED = 359,
    EVENT_SECTION_CHANGED = 365,
    EVENT_FPS_ANALYSIS_RESULT = 366,
    EVENT_LOGO_FINISHED = 368,
    EVENT_GUIDE_BACK_TO_HALL = 372,
    EVENT_APP_BECAME_ACTIVE = 379,
    EVENT_REQUEST_REVIVE = 388,
    EVENT_MATCH_RESULT_QUIT = 425,
    EVENT_MATCH_RESULT_QUIT_FOLLOW_UP = 426,
    EVENT_SOUND_SETTLE_COUNT = 203,
    EVENT_SOUND_CAMERA_FLASH = 335,
    // The player confirmed a share the game server posts (payload: the share kind).
    EVENT_SERVER_SHARE_CONFIRMED = 308,
    // A page asks for the share panel (payload: StartShareData).
    EVENT_SHARE_REQUEST = 428,
    // A sharing page was filled: the share panel gets its social-space share ready.
    EVENT_SHARE_PANEL_PREPARE = 445,
    // The pet page asks for its information page (payload: u64 pet id); reserved until that page
    // sends it.
    EVENT_SHOW_PET_INFO = 65,
    // A pet arrived: hatched, harvested from or sent by mail.
    EVENT_SOUND_PET_ARRIVED = 66,
    // The pet page's seen mark changed: its red points are drawn again.
    EVENT_PET_PAGE_SEEN = 153,
    // A role or a mount was upgraded (payload: u16 role or mount).
    EVENT_ITEM_UPGRADED = 172,
    // A pet arrived by mail (payload: u32 pet id).
    EVENT_PET_FROM_MAIL = 412,
    // Describe a pet type the player need not own (payload: int pet type).
    EVENT_DESCRIBE_PET_TYPE = 429,
    // A list item's count-down ended on the mount, role or pet page (the pet's payload: int).
    EVENT_MOUNT_COUNTDOWN_ENDED = 432,
    EVENT_ROLE_COUNTDOWN_ENDED = 433,
    EVENT_PET_COUNTDOWN_ENDED = 434,
    // The treasure box: the opening sound, gold it granted, the weekly-rank page's reward for it
    // (payload: Reward) and the box closed after its hide animation.
    EVENT_SOUND_TREASURE_BOX_OPEN = 330,
    EVENT_COINS_GRANTED = 313,
    EVENT_WEEK_RANK_REWARD = 406,
    EVENT_TREASURE_BOX_CLOSED = 407,
    EVENT_TASK_STATUS_CHANGED = 312,
    // Sounds of the shop: a purchase, a lucky charm, a point draw (payload: PointItemData).
    EVENT_SOUND_PURCHASE = 34,
    // A role or a mount was bought on its selection page.
    EVENT_SOUND_SELECTION_BOUGHT = 327,
    EVENT_SOUND_LUCKY_CHARM = 331,
    EVENT_POINT_DRAW_RESULT = 424,

    // Category 10 replies to server requests, named after the request that records them.
    EVENT_REPLY_SETTLE_GAME = 215,
    EVENT_REPLY_UPDATE_CHARACTER_LIST = 216,
    EVENT_REPLY_UPDATE_BGP_LIST = 217,
    EVENT_REPLY_UPDATE_PROFILE = 218,
    EVENT_REPLY_START_NEW_GAME = 220,
    EVENT_REPLY_PURCHASE_PROPS = 221,
    EVENT_REPLY_REQUEST_RANK = 224,
    EVENT_REPLY_UPDATE_PROPS = 231,
    EVENT_REPLY_REQUEST_MAIL_LIST = 234,
    EVENT_REPLY_DELETE_MAILS = 235,
    EVENT_REPLY_SELECT_ROLE_TYPE = 237,
    EVENT_REPLY_SELECT_MOUNT_TYPE = 238,
    EVENT_REPLY_SELECT_BGP_TYPE = 239,
    EVENT_REPLY_SEND_TICKET = 240,
    EVENT_REPLY_RECEIVE_TICKETS = 241,
    EVENT_REPLY_RECEIVE_SYSTEM_BONUS = 242,
    EVENT_REPLY_REQUEST_PET_LIST = 243,
    EVENT_REPLY_UPDATE_CRYSTAL_BALANCE = 244,
    EVENT_REPLY_REQUEST_PLAYER_INFO = 250,
    EVENT_REPLY_SELECT_PLAY_PET = 252,
    EVENT_REPLY_REQUEST_PET_REWARD = 253,
    EVENT_REPLY_LBS_SET_POSITION = 254,
    EVENT_REPLY_LBS_REQ_RANK = 255,
    EVENT_REPLY_LBS_CLEAR_POSITION = 256,
    EVENT_REPLY_SEND_MESSAGE_MAIL = 257,
    EVENT_REPLY_UPDATE_ACTIVE_THRESHOLD = 258,
    EVENT_REPLY_REQUEST_ACTIVE_REWARD = 259,
    EVENT_REPLY_REPORT_INVITE = 260,
    EVENT_REPLY_SWITCH_CHALLENGE_STATUS = 262,
    EVENT_REPLY_SWITCH_RECV_SWING_STATUS = 263,
    EVENT_REPLY_REQUEST_SHOP_ITEM = 266,
    EVENT_REPLY_REQUEST_MOUNTS_LIST = 267,
    EVENT_REPLY_UPDATE_ROLE_LEVEL_LIST = 268,
    EVENT_REPLY_REQUEST_PET_ITEM = 269,
    EVENT_REPLY_REQUEST_NOTICE = 271,
    EVENT_REPLY_REQUEST_ALL_NOTICE = 272,
    EVENT_REPLY_UPDATE_MOUNTS_LEVEL_LIST = 273,
    EVENT_REPLY_REQUEST_LOGIN_REWARD_LIST = 274,
    EVENT_REPLY_UPDATE_ROLE_INFO_CONFIG = 275,
    EVENT_REPLY_UPDATE_MOUNTS_INFO_CONFIG = 276,
    EVENT_REPLY_REQUEST_MAIL_COUNT = 278,
    EVENT_REPLY_UPDATE_ACHIEVE_FLAG = 279,
    EVENT_REPLY_REQUEST_MASK_FRIEND = 280,
    EVENT_REPLY_QUERY_MASK_FRIEND = 281,
    EVENT_REPLY_SHARE_SEND_TICKET = 282,
    EVENT_REPLY_SHARE_SUPRASS_MSG = 283,
    EVENT_REPLY_SHARE_NORMAL_MSG = 284,
    EVENT_REPLY_UPDATE_ORIGIN_PVP_LIST = 285,
    EVENT_REPLY_UPDATE_ACCEPT_PVP_LIST = 286,
    EVENT_REPLY_START_ORI_CHALLENGE = 287,
    EVENT_REPLY_FINISH_ORI_CHALLENGE = 288,
    EVENT_REPLY_START_ACCEPT_CHALLENGE = 289,
    EVENT_REPLY_FINISH_ACCEPT_CHALLENGE = 290,
    EVENT_REPLY_POKE_RECEIVER = 291,
    EVENT_REPLY_REQ_CHANLLENGE_REWARD = 292,
    EVENT_REPLY_REQUEST_PVP_DRAW = 293,
    EVENT_REPLY_REQUEST_WORLD_PVP_MATCH_APPLY = 294,
    EVENT_REPLY_REQUEST_WOLRD_PVP_HISTORY_LIST = 303,
    EVENT_REPLY_REQUEST_WORLD_PVP_GET_REWARD = 304,
    EVENT_REPLY_REQUEST_WORLD_PVP_MATCH_STATUS = 306,
    EVENT_REPLY_GET_PLAYER_PETS_INFO = 307,
    EVENT_REPLY_REQUEST_TASK_REWARD = 311,
    EVENT_REPLY_LBS_REQ_STRANGER_INFO = 324,
};

// Who receives an event of a category/id pair.
enum class EventRoute {
    None,           // not a category of the game's numbering
    Interaction,    // the framework's interaction components
    Visual,         // NuboVisualComponent applies the transform to its sprite node
    FollowerVisual, // the follower's visual component, directly
    AIManager,      // hands it to every AI component
    GUIManager,     // hands it to every GUI component
    EntityManager,  // every live entity, then each entity's components
    AudioManager,   // the game's audio manager (family 9) only
    PageOwner,      // straight to one page owner's entity
};

// Where the game delivers category/id. Category 10 goes to the entity manager unless the id is one
// that only one family or one page owner must see.
EventRoute RouteOf(int32_t category, int32_t id);

// True when the pair is one the game builds. Category 3 is the framework's own and is left out.
bool IsEntityEvent(int32_t category, int32_t id);

// Ids that handlers test but that no sender builds yet: reserved, never to be reused for another
// meaning.
bool IsReservedEventId(int32_t id);

// A read-only run of ids, ascending.
struct EventIdList {
    const int32_t* first;
    size_t count;
    const int32_t* begin() const { return first; }
    const int32_t* end() const { return first + count; }
};

// Every id the game builds in the category (empty for a category outside the numbering).
EventIdList EntityEventIds(int32_t category);

// Ids reserved by IsReservedEventId, ascending.
EventIdList ReservedEventIds();

// A server request's reply id: the success, the server error and the network error of the request
// all arrive as category 10 under this id, told apart by the result code at the payload's start.
struct ServerReply {
    int32_t id;
    const char* request; // the network operation that records the id
    int32_t command;     // the command of its request message, -1 when it has none
};

// The reply record for the id, or null when the id answers no request.
const ServerReply* FindServerReply(int32_t id);

// The texts a failed request's payload carries after its result code.
constexpr const char* kServerErrorText = "server error!";
constexpr const char* kNetworkErrorText = "network error!";

} // namespace HalvornGame
