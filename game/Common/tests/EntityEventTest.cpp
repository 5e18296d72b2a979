/*
 * Pins the numbering of the game's events, their grouping into categories and the receiver of each
 * one, by comparing the header's constants and lookup functions with tables typed out here as
 * plain numbers. One table pairs constants with literals, one lists the full id set per category,
 * and two more hold the reserved ids and the server replies. The tests only read these tables, so
 * they can run in any order. An id has a meaning only together with its category, so routing and
 * membership are checked with both. Adding or renumbering an event means editing the matching
 * tables as well as the header.
 */
#include "EntityEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace EntityEventTestCases {

namespace {

using namespace HalvornGame;

// A row of kNamed, setting the header's number for a constant beside the number it must have.
// NAMED_EVENT fills the fields by position, and three of them share the type int32_t, so
// reordering those would still compile and only show up as failing or meaningless checks.
struct NamedEvent {
    const char* name;
    int32_t category;
    // Read from the header constant itself, while expected is a typed literal. Deriving both from
    // the constant would make the comparison pass for whatever number the header holds.
    int32_t actual;
    int32_t expected;
    // The receiver can't be told from the name: EVENT_SOUND_QUIT_RUN goes to AudioManager, but
    // EVENT_SOUND_PLAYER_HURT goes to EntityManager.
    EventRoute route;
};

// The member argument is used twice, once turned into text for failure messages and once evaluated
// as the header constant, so the two can't drift apart. The route is given as a bare enumerator
// name and gets its EventRoute:: prefix here. NAMED_EVENT(EVENT_RUN_START, 5, 52, AIManager)
// becomes { "EVENT_RUN_START", 5, EVENT_RUN_START, 52, EventRoute::AIManager }.
#define NAMED_EVENT(member, category, value, route)                                                          \
    { #member, category, member, value, EventRoute::route }

// Every named id with its category, number and receiver.
const NamedEvent kNamed[] = {
    NAMED_EVENT(EVENT_TOUCH_DOWN, 2, 1, Interaction),
    NAMED_EVENT(EVENT_TOUCH_UP, 2, 2, Interaction),
    NAMED_EVENT(EVENT_TOUCH_MOVE, 2, 3, Interaction),
    NAMED_EVENT(EVENT_TOUCH_CLICK, 2, 4, Interaction),
    NAMED_EVENT(EVENT_APPLY_TRANSFORM, 3, 3, Visual),
    NAMED_EVENT(EVENT_FOLLOWER_STATE, 4, 420, FollowerVisual),
    NAMED_EVENT(EVENT_RUN_START, 5, 52, AIManager),
    NAMED_EVENT(EVENT_RUN_PAUSE, 5, 84, AIManager),
    NAMED_EVENT(EVENT_RUN_PAUSE_WINDOW, 5, 85, AIManager),
    NAMED_EVENT(EVENT_RUN_RESUME, 5, 86, AIManager),
    NAMED_EVENT(EVENT_RUN_QUIT_TUTORIAL, 5, 87, AIManager),
    NAMED_EVENT(EVENT_RUN_RESTART, 5, 88, AIManager),
    NAMED_EVENT(EVENT_RUN_QUICK_START, 5, 89, AIManager),
    NAMED_EVENT(EVENT_RUN_QUIT, 5, 90, AIManager),
    NAMED_EVENT(EVENT_RUN_RESTART_TUTORIAL, 5, 95, AIManager),
    NAMED_EVENT(EVENT_RUN_TUTORIAL_FINISHED, 5, 96, AIManager),
    NAMED_EVENT(EVENT_AI_PAUSE, 5, 107, AIManager),
    NAMED_EVENT(EVENT_AI_RESUME, 5, 108, AIManager),
    NAMED_EVENT(EVENT_RUN_HURT_OVER, 5, 173, AIManager),
    NAMED_EVENT(EVENT_RUN_ITEM_ANIMATION_OVER, 5, 189, AIManager),
    NAMED_EVENT(EVENT_RUN_REVIVE_ACCEPTED, 5, 384, AIManager),
    NAMED_EVENT(EVENT_RUN_REVIVE_DECLINED, 5, 385, AIManager),
    NAMED_EVENT(EVENT_MENU_SWITCH_STATE, 9, 44, GUIManager),
    NAMED_EVENT(EVENT_MENU_SHOW_PAGE, 9, 45, GUIManager),
    NAMED_EVENT(EVENT_MENU_HIDE_PAGE, 9, 46, GUIManager),
    NAMED_EVENT(EVENT_MENU_QUEUE_PAGE, 9, 47, GUIManager),
    NAMED_EVENT(EVENT_MENU_QUEUED_PAGE_ENDED, 9, 48, GUIManager),
    NAMED_EVENT(EVENT_MENU_TRY_START_RUN, 9, 51, GUIManager),
    NAMED_EVENT(EVENT_MENU_RUN_ACCEPTED, 9, 53, GUIManager),
    NAMED_EVENT(EVENT_MENU_HALL_TO_PREPARATION, 9, 68, GUIManager),
    NAMED_EVENT(EVENT_MENU_ROTATE_QUIT, 9, 69, GUIManager),
    NAMED_EVENT(EVENT_MENU_PUSH_PAGE, 9, 80, GUIManager),
    NAMED_EVENT(EVENT_MENU_POP_PAGE, 9, 81, GUIManager),
    NAMED_EVENT(EVENT_MENU_RUN_DISPLAY_UPDATE, 9, 125, GUIManager),
    NAMED_EVENT(EVENT_MENU_PET_SELECTION_UPDATE, 9, 317, GUIManager),
    NAMED_EVENT(EVENT_MENU_SHOW_POINT_MALL_ENTRY, 9, 430, GUIManager),
    NAMED_EVENT(EVENT_MENU_HIDE_POINT_MALL_ENTRY, 9, 431, GUIManager),
    NAMED_EVENT(EVENT_MENU_TOP_BAR_ANIMATION, 9, 435, GUIManager),
    NAMED_EVENT(EVENT_TRANSFORM_CHANGED, 10, 1, EntityManager),
    NAMED_EVENT(EVENT_TRANSFORM_DEPTH, 10, 2, EntityManager),
    NAMED_EVENT(EVENT_ENTITY_TOUCH_DOWN, 10, 5, EntityManager),
    NAMED_EVENT(EVENT_ENTITY_TOUCH_UP, 10, 6, EntityManager),
    NAMED_EVENT(EVENT_ENTITY_TOUCH_MOVE, 10, 7, EntityManager),
    NAMED_EVENT(EVENT_ENTITY_CLICK, 10, 8, EntityManager),
    NAMED_EVENT(EVENT_ANIMATION_PLAYED_OUT, 10, 12, EntityManager),
    NAMED_EVENT(EVENT_ANIMATION_MARK, 10, 13, EntityManager),
    NAMED_EVENT(EVENT_VISUAL_TOUCH_DOWN, 10, 14, EntityManager),
    NAMED_EVENT(EVENT_VISUAL_TOUCH_UP, 10, 15, EntityManager),
    NAMED_EVENT(EVENT_VISUAL_TOUCH_MOVE, 10, 16, EntityManager),
    NAMED_EVENT(EVENT_VISUAL_CLICK, 10, 17, EntityManager),
    NAMED_EVENT(EVENT_VISUAL_TOUCH_LEFT, 10, 18, EntityManager),
    NAMED_EVENT(EVENT_VISUAL_TOUCH_ENTERED, 10, 19, EntityManager),
    NAMED_EVENT(EVENT_WORLD_LOADED, 10, 20, EntityManager),
    NAMED_EVENT(EVENT_ROAD_WAYPOINT_REACHED, 10, 21, EntityManager),
    NAMED_EVENT(EVENT_ROAD_FINISHED, 10, 22, EntityManager),
    NAMED_EVENT(EVENT_RUN_WORLD_BUILT, 10, 24, AudioManager),
    NAMED_EVENT(EVENT_MAIN_MENU_WORLD_BUILT, 10, 29, AudioManager),
    NAMED_EVENT(EVENT_COMIC_WORLD_BUILT, 10, 30, AudioManager),
    NAMED_EVENT(EVENT_SHOW_PAGE, 10, 40, PageOwner),
    NAMED_EVENT(EVENT_HIDE_PAGE, 10, 41, PageOwner),
    NAMED_EVENT(EVENT_HEART_ICON_POSITION, 10, 54, EntityManager),
    NAMED_EVENT(EVENT_RANK_CHANGE_CLOSED, 10, 63, EntityManager),
    NAMED_EVENT(EVENT_RESULTS_QUIT, 10, 64, EntityManager),
    NAMED_EVENT(EVENT_SOUND_QUIT_RUN, 10, 90, AudioManager),
    NAMED_EVENT(EVENT_RUN_RETRIED, 10, 91, EntityManager),
    NAMED_EVENT(EVENT_SOUND_PLAYER_HURT, 10, 107, EntityManager),
    NAMED_EVENT(EVENT_SHOW_RUN_PAGE, 10, 109, EntityManager),
    NAMED_EVENT(EVENT_HIDE_RUN_PAGE, 10, 110, EntityManager),
    NAMED_EVENT(EVENT_RESET_RUN_PAGES, 10, 111, EntityManager),
    NAMED_EVENT(EVENT_SOUND_STAR, 10, 125, EntityManager),
    NAMED_EVENT(EVENT_PLATFORM_LOGIN_SUCCEEDED, 10, 211, EntityManager),
    NAMED_EVENT(EVENT_PLATFORM_LOGIN_FAILED, 10, 212, EntityManager),
    NAMED_EVENT(EVENT_SHARE_SUCCEEDED, 10, 213, EntityManager),
    NAMED_EVENT(EVENT_SHARE_FAILED, 10, 214, EntityManager),
    NAMED_EVENT(EVENT_KICKED_OFF, 10, 219, EntityManager),
    NAMED_EVENT(EVENT_WORLD_MATCH_ENDED, 10, 299, EntityManager),
    NAMED_EVENT(EVENT_PET_LIST_UPDATE, 10, 317, EntityManager),
    NAMED_EVENT(EVENT_MESSAGING_WAKE_UP, 10, 350, EntityManager),
    NAMED_EVENT(EVENT_RUN_MAIN_PART_STARTS, 10, 356, EntityManager),
    NAMED_EVENT(EVENT_RESOURCE_UPDATE_FINISHED, 10, 359, EntityManager),
    NAMED_EVENT(EVENT_FPS_ANALYSIS_RESULT, 10, 366, EntityManager),
    NAMED_EVENT(EVENT_LOGO_FINISHED, 10, 368, EntityManager),
    NAMED_EVENT(EVENT_APP_BECAME_ACTIVE, 10, 379, EntityManager),
    NAMED_EVENT(EVENT_REQUEST_REVIVE, 10, 388, EntityManager),
    NAMED_EVENT(EVENT_MATCH_RESULT_QUIT, 10, 425, EntityManager),
    NAMED_EVENT(EVENT_MATCH_RESULT_QUIT_FOLLOW_UP, 10, 426, EntityManager),
    NAMED_EVENT(EVENT_SERVER_SHARE_CONFIRMED, 10, 308, EntityManager),
    NAMED_EVENT(EVENT_SHARE_REQUEST, 10, 428, EntityManager),
    NAMED_EVENT(EVENT_SHARE_PANEL_PREPARE, 10, 445, GUIManager),
    NAMED_EVENT(EVENT_MENU_ROLE_SKILL_PANEL, 9, 409, GUIManager),
    NAMED_EVENT(EVENT_SOUND_PET_ARRIVED, 10, 66, EntityManager),
    NAMED_EVENT(EVENT_PET_PAGE_SEEN, 10, 153, EntityManager),
    NAMED_EVENT(EVENT_ITEM_UPGRADED, 10, 172, EntityManager),
    NAMED_EVENT(EVENT_PET_FROM_MAIL, 10, 412, EntityManager),
    NAMED_EVENT(EVENT_DESCRIBE_PET_TYPE, 10, 429, EntityManager),
    NAMED_EVENT(EVENT_MOUNT_COUNTDOWN_ENDED, 10, 432, EntityManager),
    NAMED_EVENT(EVENT_ROLE_COUNTDOWN_ENDED, 10, 433, EntityManager),
    NAMED_EVENT(EVENT_PET_COUNTDOWN_ENDED, 10, 434, EntityManager),
    NAMED_EVENT(EVENT_REPLY_SETTLE_GAME, 10, 215, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_CHARACTER_LIST, 10, 216, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_BGP_LIST, 10, 217, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_PROFILE, 10, 218, EntityManager),
    NAMED_EVENT(EVENT_REPLY_START_NEW_GAME, 10, 220, EntityManager),
    NAMED_EVENT(EVENT_REPLY_PURCHASE_PROPS, 10, 221, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_RANK, 10, 224, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_PROPS, 10, 231, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_MAIL_LIST, 10, 234, EntityManager),
    NAMED_EVENT(EVENT_REPLY_DELETE_MAILS, 10, 235, EntityManager),
    NAMED_EVENT(EVENT_REPLY_SELECT_ROLE_TYPE, 10, 237, EntityManager),
    NAMED_EVENT(EVENT_REPLY_SELECT_MOUNT_TYPE, 10, 238, EntityManager),
    NAMED_EVENT(EVENT_REPLY_SELECT_BGP_TYPE, 10, 239, EntityManager),
    NAMED_EVENT(EVENT_REPLY_SEND_TICKET, 10, 240, EntityManager),
    NAMED_EVENT(EVENT_REPLY_RECEIVE_TICKETS, 10, 241, EntityManager),
    NAMED_EVENT(EVENT_REPLY_RECEIVE_SYSTEM_BONUS, 10, 242, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_PET_LIST, 10, 243, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_CRYSTAL_BALANCE, 10, 244, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_PLAYER_INFO, 10, 250, EntityManager),
    NAMED_EVENT(EVENT_REPLY_SELECT_PLAY_PET, 10, 252, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_PET_REWARD, 10, 253, EntityManager),
    NAMED_EVENT(EVENT_REPLY_LBS_SET_POSITION, 10, 254, EntityManager),
    NAMED_EVENT(EVENT_REPLY_LBS_REQ_RANK, 10, 255, EntityManager),
    NAMED_EVENT(EVENT_REPLY_LBS_CLEAR_POSITION, 10, 256, EntityManager),
    NAMED_EVENT(EVENT_REPLY_SEND_MESSAGE_MAIL, 10, 257, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_ACTIVE_THRESHOLD, 10, 258, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_ACTIVE_REWARD, 10, 259, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REPORT_INVITE, 10, 260, EntityManager),
    NAMED_EVENT(EVENT_REPLY_SWITCH_CHALLENGE_STATUS, 10, 262, EntityManager),
    NAMED_EVENT(EVENT_REPLY_SWITCH_RECV_SWING_STATUS, 10, 263, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_SHOP_ITEM, 10, 266, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_MOUNTS_LIST, 10, 267, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_ROLE_LEVEL_LIST, 10, 268, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_PET_ITEM, 10, 269, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_NOTICE, 10, 271, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_ALL_NOTICE, 10, 272, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_MOUNTS_LEVEL_LIST, 10, 273, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_LOGIN_REWARD_LIST, 10, 274, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_ROLE_INFO_CONFIG, 10, 275, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_MOUNTS_INFO_CONFIG, 10, 276, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_MAIL_COUNT, 10, 278, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_ACHIEVE_FLAG, 10, 279, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_MASK_FRIEND, 10, 280, EntityManager),
    NAMED_EVENT(EVENT_REPLY_QUERY_MASK_FRIEND, 10, 281, EntityManager),
    NAMED_EVENT(EVENT_REPLY_SHARE_SEND_TICKET, 10, 282, EntityManager),
    NAMED_EVENT(EVENT_REPLY_SHARE_SUPRASS_MSG, 10, 283, EntityManager),
    NAMED_EVENT(EVENT_REPLY_SHARE_NORMAL_MSG, 10, 284, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_ORIGIN_PVP_LIST, 10, 285, EntityManager),
    NAMED_EVENT(EVENT_REPLY_UPDATE_ACCEPT_PVP_LIST, 10, 286, EntityManager),
    NAMED_EVENT(EVENT_REPLY_START_ORI_CHALLENGE, 10, 287, EntityManager),
    NAMED_EVENT(EVENT_REPLY_FINISH_ORI_CHALLENGE, 10, 288, EntityManager),
    NAMED_EVENT(EVENT_REPLY_START_ACCEPT_CHALLENGE, 10, 289, EntityManager),
    NAMED_EVENT(EVENT_REPLY_FINISH_ACCEPT_CHALLENGE, 10, 290, EntityManager),
    NAMED_EVENT(EVENT_REPLY_POKE_RECEIVER, 10, 291, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQ_CHANLLENGE_REWARD, 10, 292, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_PVP_DRAW, 10, 293, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_WORLD_PVP_MATCH_APPLY, 10, 294, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_WOLRD_PVP_HISTORY_LIST, 10, 303, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_WORLD_PVP_GET_REWARD, 10, 304, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_WORLD_PVP_MATCH_STATUS, 10, 306, EntityManager),
    NAMED_EVENT(EVENT_REPLY_GET_PLAYER_PETS_INFO, 10, 307, EntityManager),
    NAMED_EVENT(EVENT_REPLY_REQUEST_TASK_REWARD, 10, 311, EntityManager),
    NAMED_EVENT(EVENT_REPLY_LBS_REQ_STRANGER_INFO, 10, 324, EntityManager),
};

#undef NAMED_EVENT

// Every id the game builds, per category, as the register groups them: the ids with a fixed
// meaning first, then the further ids (and in category 10 the server replies).
const std::map<int32_t, std::vector<int32_t>> kRegister = {
    {2, {1, 2, 3, 4}},
    {4, {420}},
    {5,
     {
         52,  84,  85,  86,  87,  88,  89,  90,  95,  96,  107, 108, 173, 189, 384, 385, 97,
         101, 123, 174, 176, 180, 181, 182, 183, 184, 185, 186, 187, 188, 191, 397, 421,
     }},
    {9,
     {
         44,  45,  46,  47,  48,  51,  53,  68,  69,  80,  81,  430, 431, 435, 58,
         59,  61,  70,  73,  78,  79,  82,  125, 152, 178, 179, 309, 310, 315, 316,
         317, 318, 353, 367, 375, 380, 381, 383, 390, 394, 395, 409, 423, 436, 438,
     }},
    {10,
     {
         1,   2,   5,   6,   7,   8,   12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  24,  29,
         30,  40,  41,  54,  63,  64,  91,  109, 110, 111, 211, 212, 213, 214, 219, 299, 350, 356, 359,
         366, 368, 379, 388, 425, 426, 34,  42,  43,  55,  66,  67,  71,  72,  90,  93,  94,  103, 104,
         105, 106, 107, 112, 115, 117, 119, 120, 121, 124, 125, 126, 127, 128, 129, 131, 132, 133, 134,
         139, 140, 141, 143, 144, 145, 146, 147, 149, 150, 151, 153, 154, 155, 156, 157, 158, 159, 167,
         168, 169, 170, 171, 172, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 261, 296, 297,
         300, 305, 308, 312, 313, 314, 317, 319, 320, 325, 327, 328, 329, 330, 331, 332, 335, 336, 337,
         338, 339, 340, 343, 344, 347, 348, 349, 351, 354, 355, 357, 358, 364, 365, 369, 371, 372, 373,
         374, 392, 396, 398, 406, 407, 408, 410, 411, 412, 413, 414, 415, 418, 419, 422, 424, 427, 428,
         429, 432, 433, 434, 437, 439, 440, 441, 442, 443, 444, 445, 215, 216, 217, 218, 220, 221, 224,
         231, 234, 235, 237, 238, 239, 240, 241, 242, 243, 244, 250, 252, 253, 254, 255, 256, 257, 258,
         259, 260, 262, 263, 266, 267, 268, 269, 271, 272, 273, 274, 275, 276, 278, 279, 280, 281, 282,
         283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 303, 304, 306, 307, 311, 324,
         341, 342, 416, 417, // the scene masks' cues to the course spawner
     }},
};

// Ids that appear in no category of kRegister. They must stay in ascending order, because they are
// compared element by element with ReservedEventIds() and neither side is sorted first. An id that
// gains a sender has to move from here to kRegister; leaving it in both places fails
// OnlySixIdsAreSharedAcrossCategories.
const std::vector<int32_t> kHandledWithoutSender = {
    56,  57,  60,  65,  99,  100, 102, 113, 114, 122, 130, 136, 137, 138, 142, 148, 175, 177, 190,
    223, 225, 226, 264, 295, 302, 321, 322, 323, 352, 370, 382, 389, 391, 393,
};

// Each row holds the event id, the request name and the command number. The id is the only usable
// key, since commands repeat: 126 stands in eight rows and 112 in four. Request names are compared
// character by character, so a spelling such as "ReqChanllengeReward" has to agree exactly with
// the table behind FindServerReply.
const ServerReply kReplies[] = {
    {215, "SettleGame", -1},
    {216, "UpdateCharacterList", 120},
    {217, "UpdateBGPList", 147},
    {218, "UpdateProfile", 110},
    {220, "StartNewGame", 400},
    {221, "PurchaseProps", 118},
    {224, "RequestRank", 300},
    {231, "UpdateProps", 116},
    {234, "RequestMailList", 204},
    {235, "DeleteMails", 202},
    {237, "SelectRoleType", 112},
    {238, "SelectMountType", 112},
    {239, "SelectBGPType", 112},
    {240, "SendTicket", 402},
    {241, "ReceiveTickets", 406},
    {242, "ReceiveSystemBonus", 212},
    {243, "RequestPetList", 124},
    {244, "UpdateCrystalBalance", 140},
    {250, "RequestPlayerInfo", 310},
    {252, "SelectPlayPet", 112},
    {253, "RequestPetReward", 140},
    {254, "LBSSetPosition", 306},
    {255, "LBSReqRank", 304},
    {256, "LBSClearPosition", 308},
    {257, "SendMessageMail", 200},
    {258, "UpdateActiveThreshold", 126},
    {259, "RequestActiveReward", 140},
    {260, "ReportInvite", 680},
    {262, "SwitchChallengeStatus", 130},
    {263, "SwitchRecvSwingStatus", 130},
    {266, "RequestShopItem", 126},
    {267, "RequestMountsList", 138},
    {268, "UpdateRoleLevelList", 126},
    {269, "RequestPetItem", 126},
    {271, "RequestNotice", 601},
    {272, "RequestAllNotice", 601},
    {273, "UpdateMountsLevelList", 126},
    {274, "RequestLoginRewardList", 126},
    {275, "UpdateRoleInfoConfig", 126},
    {276, "UpdateMountsInfoConfig", 126},
    {278, "RequestMailCount", 210},
    {279, "UpdateAchieveFlag", 702},
    {280, "RequestMaskFriend", 320},
    {281, "QueryMaskFriend", 323},
    {282, "ShareSendTicket", 673},
    {283, "ShareSuprassMsg", 675},
    {284, "ShareNormalMsg", 671},
    {285, "UpdateOriginPvpList", 566},
    {286, "UpdateAcceptPvpList", 568},
    {287, "StartOriChallenge", 572},
    {288, "FinishOriChallenge", 570},
    {289, "StartAcceptChallenge", 562},
    {290, "FinishAcceptChallenge", 560},
    {291, "PokeReceiver", 576},
    {292, "ReqChanllengeReward", 574},
    {293, "RequestPVPDraw", 140},
    {294, "RequestWorldPVPMatchApply", 530},
    {303, "RequestWolrdPVPHistoryList", 539},
    {304, "RequestWorldPVPGetReward", 541},
    {306, "RequestWorldPVPMatchStatus", 532},
    {307, "GetPlayerPetsInfo", 145},
    {311, "RequestTaskReward", 142},
    {324, "LBSReqStrangerInfo", 310},
};
// Copies an id list into a vector so that EXPECT_EQ can compare it as a whole and print both sides
// on a mismatch. Order and repeats are kept, so a list with the right ids in the wrong order, or
// with one id twice, still fails.
std::vector<int32_t> Ids(EventIdList list) {
    return std::vector<int32_t>(list.begin(), list.end());
}

// Checks each row of kNamed for its number, its route and its membership in the category. The
// EXPECT macros don't end the loop, so one run reports all the wrong rows, each by its constant's
// name.
TEST(EntityEventTest, NamedIdsHaveTheirNumberCategoryAndReceiver) {
    for (const NamedEvent& e : kNamed) {
        EXPECT_EQ(e.actual, e.expected) << e.name;
        // Uses the header's number rather than the literal, so the route is tested for the value
        // that senders using the constant really pass.
        EXPECT_EQ(RouteOf(e.category, e.actual), e.route) << e.name;
        // Category 3 is in kNamed but not in kRegister, and EveryCategoryHoldsExactlyItsIds
        // demands that it hold no ids. EVENT_APPLY_TRANSFORM therefore has a route, Visual,
        // without counting as an entity event, and the membership check would fail for it.
        if (e.category != EVENT_CATEGORY_TRANSFORM) {
            EXPECT_TRUE(IsEntityEvent(e.category, e.actual)) << e.name;
        }
    }
}

// Compares the complete id list of each category with kRegister, so a missing id and an extra one
// both fail. The same ids then go through IsEntityEvent, which ties the list and the membership
// lookup to each other.
TEST(EntityEventTest, EveryCategoryHoldsExactlyItsIds) {
    for (const auto& [category, listed] : kRegister) {
        // The register is const and grouped by meaning rather than by number, so a copy is sorted.
        // In category 9, for example, 58 is written after 435 and has to end up between 53 and 59.
        std::vector<int32_t> expected = listed;
        std::sort(expected.begin(), expected.end());
        // Equal ids are neighbours once sorted, so reaching the end here means that the category
        // lists no id twice. This guards the table above against typing slips and depends on the
        // sort having run first.
        EXPECT_EQ(std::adjacent_find(expected.begin(), expected.end()), expected.end()) << category;
        // Only the expected side is sorted, which makes ascending order part of what
        // EntityEventIds has to deliver.
        EXPECT_EQ(Ids(EntityEventIds(category)), expected) << "category " << category;
        for (int32_t id : expected) {
            EXPECT_TRUE(IsEntityEvent(category, id)) << category << "/" << id;
        }
    }
    // Categories without registered ids must give an empty list and no members. Id 1 is a real id
    // in categories 2 and 10, so a false result here comes from the category and not from an
    // unknown id. The value -10 makes sure that a negative category isn't taken for 10.
    for (int32_t category : {0, 1, 3, 6, 7, 8, 11, -10}) {
        EXPECT_EQ(EntityEventIds(category).count, 0u) << category;
        EXPECT_FALSE(IsEntityEvent(category, 1)) << category;
    }
    // A near miss: 53 directly follows EVENT_RUN_START, which is 52, but it is registered in
    // category 9.
    EXPECT_FALSE(IsEntityEvent(EVENT_CATEGORY_RUN_CONTROL, 53));
    // 446 is one above 445, the largest id in category 10, so this catches a range check that
    // reaches too far.
    EXPECT_FALSE(IsEntityEvent(EVENT_CATEGORY_ENTITY, 446));
}

// Only six ids mean different things in different categories; any other id seen in two
// categories is a numbering clash.
TEST(EntityEventTest, OnlySixIdsAreSharedAcrossCategories) {
    // Turns the lists around, from category to ids into id to categories. Using a set means that
    // an id repeated inside one category would still count as one category.
    std::map<int32_t, std::set<int32_t>> categoriesOf;
    // These are the same five categories that kRegister has as keys. A new category must be added
    // here as well, or its clashes with the others go unnoticed.
    for (int32_t category : {2, 4, 5, 9, 10}) {
        for (int32_t id : EntityEventIds(category)) {
            categoriesOf[id].insert(category);
        }
    }
    std::map<int32_t, std::set<int32_t>> shared;
    // Keeps the ids found in at least two categories. Id 90 is listed in 5 and in 10 and is kept
    // as {90, {5, 10}}, while 52 is listed in 5 alone and is dropped.
    for (const auto& [id, categories] : categoriesOf) {
        if (categories.size() > 1) {
            shared[id] = categories;
        }
    }
    const std::map<int32_t, std::set<int32_t>> expected = {
        {1, {2, 10}}, {2, {2, 10}}, {90, {5, 10}}, {107, {5, 10}}, {125, {9, 10}}, {317, {9, 10}},
    };
    // Comparing whole maps fails in both directions: when a new clash appears, and when one of the
    // known ids loses or changes a category.
    EXPECT_EQ(shared, expected);
    // A reserved id must not occur in any of the five categories collected above. The lookup uses
    // count because operator[] would insert an empty entry for each id it didn't find.
    for (int32_t id : ReservedEventIds()) {
        EXPECT_EQ(categoriesOf.count(id), 0u) << "reserved id " << id << " is also sent";
    }
}

// Checks the reserved ids twice, as a complete ordered list and one at a time through
// IsReservedEventId, so that the two lookups can't disagree about an id in the table.
TEST(EntityEventTest, ReservedIdsAreExactlyThoseHandledWithoutSender) {
    EXPECT_EQ(Ids(ReservedEventIds()), kHandledWithoutSender);
    for (int32_t id : kHandledWithoutSender) {
        EXPECT_TRUE(IsReservedEventId(id)) << id;
    }
    // The counterexample: EVENT_WORLD_LOADED is 20, a registered id of category 10.
    // IsReservedEventId takes no category, so an id is either reserved for the whole numbering or
    // not at all.
    EXPECT_FALSE(IsReservedEventId(EVENT_WORLD_LOADED));
}

// A shared id reaches a different receiver depending on its category.
TEST(EntityEventTest, SharedIdsAreRoutedByCategory) {
    struct Case {
        int32_t category;
        int32_t id;
        EventRoute route;
    };
    // The first six rows set both meanings of each shared id side by side; 90, for instance, goes
    // to AIManager in category 5 and to AudioManager in category 10. The following rows sample the
    // other receivers. The last two cases combine ids that exist in category 10, namely 1 and 20,
    // with the unknown categories 0 and 11, where the result must be None.
    const Case cases[] = {
        {2, 1, EventRoute::Interaction},      {10, 1, EventRoute::EntityManager},
        {2, 2, EventRoute::Interaction},      {10, 2, EventRoute::EntityManager},
        {5, 90, EventRoute::AIManager},       {10, 90, EventRoute::AudioManager},
        {5, 107, EventRoute::AIManager},      {10, 107, EventRoute::EntityManager},
        {9, 125, EventRoute::GUIManager},     {10, 125, EventRoute::EntityManager},
        {9, 317, EventRoute::GUIManager},     {10, 317, EventRoute::EntityManager},
        {3, 3, EventRoute::Visual},           {4, 420, EventRoute::FollowerVisual},
        {10, 24, EventRoute::AudioManager},   {10, 29, EventRoute::AudioManager},
        {10, 30, EventRoute::AudioManager},   {10, 40, EventRoute::PageOwner},
        {10, 41, EventRoute::PageOwner},      {10, 94, EventRoute::AIManager},
        {10, 418, EventRoute::AIManager},     {10, 71, EventRoute::GUIManager},
        {10, 445, EventRoute::GUIManager},    {10, 20, EventRoute::EntityManager},
        {10, 379, EventRoute::EntityManager}, {0, 1, EventRoute::None},
        {11, 20, EventRoute::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteOf(c.category, c.id), c.route) << c.category << "/" << c.id;
    }
}

// Category 10 ids that only one family must see; everything else in the category reaches every
// entity through the entity manager.
TEST(EntityEventTest, CategoryTenFamilyRoutes) {
    // The four sets have no id in common, so the order of the branches below doesn't affect the
    // result. Each id in them must also be registered in category 10, because the loop visits
    // registered ids only and would silently pass over any other.
    const std::set<int32_t> audio = {24, 29, 30, 55, 90, 93, 325, 327, 330, 335, 351};
    const std::set<int32_t> ai = {94, 418};
    const std::set<int32_t> gui = {71, 72, 143, 338, 445};
    const std::set<int32_t> pageOwner = {40, 41};
    // The loop runs over the ids that EntityEventIds returns, so a newly registered id is tested
    // without an edit here and is expected at EntityManager unless it is added to one of the sets.
    // An empty list would pass unnoticed in this test; EveryCategoryHoldsExactlyItsIds catches
    // that case.
    for (int32_t id : EntityEventIds(EVENT_CATEGORY_ENTITY)) {
        EventRoute expected = EventRoute::EntityManager;
        if (audio.count(id) != 0) {
            expected = EventRoute::AudioManager;
        } else if (ai.count(id) != 0) {
            expected = EventRoute::AIManager;
        } else if (gui.count(id) != 0) {
            expected = EventRoute::GUIManager;
        } else if (pageOwner.count(id) != 0) {
            expected = EventRoute::PageOwner;
        }
        EXPECT_EQ(RouteOf(EVENT_CATEGORY_ENTITY, id), expected) << id;
    }
}

// Looks up each row of kReplies by its event id and compares the request name and command found.
// It also requires the id to be registered in category 10 and routed to EntityManager, so a reply
// can't be described in the reply table yet be unknown to the event numbering.
TEST(EntityEventTest, ServerRepliesNameTheirRequestAndCommand) {
    for (const ServerReply& reply : kReplies) {
        const ServerReply* found = FindServerReply(reply.id);
        // ASSERT rather than EXPECT, because the pointer is dereferenced in the next lines. A
        // missing reply therefore ends the test, and the rows after it stay unchecked in that run.
        ASSERT_NE(found, nullptr) << reply.id;
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(found->request, reply.request) << reply.id;
        EXPECT_EQ(found->command, reply.command) << reply.id;
        EXPECT_TRUE(IsEntityEvent(EVENT_CATEGORY_ENTITY, reply.id)) << reply.id;
        EXPECT_EQ(RouteOf(EVENT_CATEGORY_ENTITY, reply.id), EventRoute::EntityManager) << reply.id;
    }
    // Events near the replies that answer no request.
    for (int32_t id : {0, 214, 219, 222, 299, 325, 446}) {
        // FindServerReply must return null instead of a neighbouring entry. Ids 214, 219, 299 and
        // 325 are registered events of category 10 that aren't replies, while 0, 222 and 446
        // aren't registered in any category.
        EXPECT_EQ(FindServerReply(id), nullptr) << id;
    }
    // Both texts are fixed down to their lower case letters and the exclamation mark.
    EXPECT_STREQ(kServerErrorText, "server error!");
    EXPECT_STREQ(kNetworkErrorText, "network error!");
}

} // namespace

} // namespace EntityEventTestCases
