/*
 * Answers which event ids belong to a category, who receives a category/id pair, and which request
 * a reply id stands for, all from constant tables. The lookups turn a category into a view of its
 * table and search that, or test the id against short per-receiver lists. Registration and routing
 * are separate questions: RouteOf does not consult the category tables, so it names a receiver for
 * an unregistered id too. Returned views and records point into static storage, so callers neither
 * copy nor free them.
 */
#include "EntityEvent.h"

#include <algorithm>
#include <iterator>

namespace HalvornGame {

namespace {

const int32_t kInputIds[] = {1, 2, 3, 4};
const int32_t kFollowerIds[] = {EVENT_FOLLOWER_STATE};

// Kept ascending: lookups are binary searches.
const int32_t kRunControlIds[] = {
    52,  84,  85,  86,  87,  88,  89,  90,  95,  96,  97,  101, 107, 108, 123, 173, 174,
    176, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 191, 384, 385, 397, 421,
};

// 125 and 317 are also in kEntityIds with another meaning, so a hit here proves nothing without
// the category.
const int32_t kMenuIds[] = {
    44,  45,  46,  47,  48,  51,  53,  58,  59,  61,  68,  69,  70,  73,  78,
    79,  80,  81,  82,  125, 152, 178, 179, 309, 310, 315, 316, 317, 318, 353,
    367, 375, 380, 381, 383, 390, 394, 395, 409, 423, 430, 431, 435, 436, 438,
};

// Shares 1 and 2 with the input list, 90 and 107 with run control, and 125 and 317 with the menus.
const int32_t kEntityIds[] = {
    1,   2,   5,   6,   7,   8,   12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  24,  29,  30,  34,
    40,  41,  42,  43,  54,  55,  63,  64,  66,  67,  71,  72,  90,  91,  93,  94,  103, 104, 105, 106, 107,
    109, 110, 111, 112, 115, 117, 119, 120, 121, 124, 125, 126, 127, 128, 129, 131, 132, 133, 134, 139, 140,
    141, 143, 144, 145, 146, 147, 149, 150, 151, 153, 154, 155, 156, 157, 158, 159, 167, 168, 169, 170, 171,
    172, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219,
    220, 221, 224, 231, 234, 235, 237, 238, 239, 240, 241, 242, 243, 244, 250, 252, 253, 254, 255, 256, 257,
    258, 259, 260, 261, 262, 263, 266, 267, 268, 269, 271, 272, 273, 274, 275, 276, 278, 279, 280, 281, 282,
    283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 296, 297, 299, 300, 303, 304, 305, 306, 307,
    308, 311, 312, 313, 314, 317, 319, 320, 324, 325, 327, 328, 329, 330, 331, 332, 335, 336, 337, 338, 339,
    340, 341, 342, 343, 344, 347, 348, 349, 350, 351, 354, 355, 356, 357, 358, 359, 364, 365, 366, 368, 369,
    371, 372, 373, 374, 379, 388, 392, 396, 398, 406, 407, 408, 410, 411, 412, 413, 414, 415, 416, 417, 418,
    419, 422, 424, 425, 426, 427, 428, 429, 432, 433, 434, 437, 439, 440, 441, 442, 443, 444, 445,
};

// None of these ids is in a category list above. When an id gains a sender, move it to that
// category's list, or IsEntityEvent stays false for it and IsReservedEventId stays true.
const int32_t kReservedIds[] = {
    56,  57,  60,  65,  99,  100, 102, 113, 114, 122, 130, 136, 137, 138, 142, 148, 175, 177, 190,
    223, 225, 226, 264, 295, 302, 321, 322, 323, 352, 370, 382, 389, 391, 393,
};

// Must ascend by id for the search in FindServerReply. Commands cannot serve as a key because they
// repeat: 112 belongs to 237, 238, 239 and 252.
const ServerReply kServerReplies[] = {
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

// Category 10 ids that only one component family sees.
const int32_t kAudioManagerIds[] = {24, 29, 30, 55, 90, 93, 325, 327, 330, 335, 351};
// The three receiver lists and the two page ids share no id, so the order of the tests in RouteOf
// does not affect the result. An id added to two lists would go to the first one tested.
const int32_t kAIManagerIds[] = {94, 418};
const int32_t kGUIManagerIds[] = {71, 72, 143, 338, 445};

// N is deduced from the array, so a table can grow without a separate count to update.
template <size_t N> EventIdList ListOf(const int32_t (&ids)[N]) {
    return EventIdList{ids, N};
}

// An id placed out of order in its table may be missed without any error.
bool Contains(EventIdList list, int32_t id) {
    return std::binary_search(list.begin(), list.end(), id);
}

} // namespace

// The transform category has no list and falls to the empty default, as unknown categories do.
EventIdList EntityEventIds(int32_t category) {
    switch (category) {
        case EVENT_CATEGORY_INPUT:
            return ListOf(kInputIds);
        case EVENT_CATEGORY_FOLLOWER:
            return ListOf(kFollowerIds);
        case EVENT_CATEGORY_RUN_CONTROL:
            return ListOf(kRunControlIds);
        case EVENT_CATEGORY_MENU:
            return ListOf(kMenuIds);
        case EVENT_CATEGORY_ENTITY:
            return ListOf(kEntityIds);
        default:
            return EventIdList{nullptr, 0};
    }
}

EventIdList ReservedEventIds() {
    return ListOf(kReservedIds);
}

// The pair decides: id 90 is found under categories 5 and 10 but not under 9. An empty list gives
// false.
bool IsEntityEvent(int32_t category, int32_t id) {
    return Contains(EntityEventIds(category), id);
}

bool IsReservedEventId(int32_t id) {
    return Contains(ReservedEventIds(), id);
}

// Outside category 10 the id is ignored. With id 90, category 5 gives AIManager, while category 10
// goes on to the lists and gives AudioManager.
EventRoute RouteOf(int32_t category, int32_t id) {
    switch (category) {
        case EVENT_CATEGORY_INPUT:
            return EventRoute::Interaction;
        case EVENT_CATEGORY_TRANSFORM:
            return EventRoute::Visual;
        case EVENT_CATEGORY_FOLLOWER:
            return EventRoute::FollowerVisual;
        case EVENT_CATEGORY_RUN_CONTROL:
            return EventRoute::AIManager;
        case EVENT_CATEGORY_MENU:
            return EventRoute::GUIManager;
        case EVENT_CATEGORY_ENTITY:
            break;
        default:
            return EventRoute::None;
    }
    if (Contains(ListOf(kAudioManagerIds), id)) {
        return EventRoute::AudioManager;
    }
    if (Contains(ListOf(kAIManagerIds), id)) {
        return EventRoute::AIManager;
    }
    if (Contains(ListOf(kGUIManagerIds), id)) {
        return EventRoute::GUIManager;
    }
    if (id == EVENT_SHOW_PAGE || id == EVENT_HIDE_PAGE) {
        return EventRoute::PageOwner;
    }
    // Fallback for category 10, which unregistered ids reach as well.
    return EventRoute::EntityManager;
}

const ServerReply* FindServerReply(int32_t id) {
    const auto found = std::lower_bound(std::begin(kServerReplies), std::end(kServerReplies), id,
                                        [](const ServerReply& reply, int32_t key) { return reply.id < key; });
    // The end test must come first, since end cannot be dereferenced. Id 219 stops at the record
    // for 220 and yields null; id 400 runs to the end.
    if (found == std::end(kServerReplies) || found->id != id) {
        return nullptr;
    }
    return found;
}

} // namespace HalvornGame
