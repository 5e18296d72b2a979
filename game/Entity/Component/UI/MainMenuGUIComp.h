#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GUIComponent.h"

struct ShareRet;

namespace HalvornGame {

// The full-screen states of the main menu; exactly one is current.
enum MainMenuState : int32_t {
    MAIN_MENU_STATE_NONE = 0,
    MAIN_MENU_STATE_HALL = 1,
    MAIN_MENU_STATE_PURCHASE = 2, // the pre-run preparation page, over the hall
    MAIN_MENU_STATE_PVP_MODE = 3,
    MAIN_MENU_STATE_LBS_RANK = 5,
    MAIN_MENU_STATE_TUTORIAL_START = 6,
    MAIN_MENU_STATE_PVP_RANK = 7,
    MAIN_MENU_STATE_SHARE = 8,
    MAIN_MENU_STATE_WORLD_BATTLE = 9,
    MAIN_MENU_STATE_FUNC_DEBUG = 10,
};

// The overlay pages shown above the current state.
enum MenuDirectShowState : int32_t {
    MENU_DIRECT_NONE = 0,
    MENU_DIRECT_PURCHASE = 1,
    MENU_DIRECT_CHARACTER_SELECTION = 3,
    MENU_DIRECT_MOUNT_SELECTION = 4,
    MENU_DIRECT_PET_SELECTION = 5,
    MENU_DIRECT_PET_INFO = 6,
    MENU_DIRECT_PET_PURCHASE = 7,
    MENU_DIRECT_MARQUEE = 8,
    MENU_DIRECT_BROADCAST = 9,
    MENU_DIRECT_OPTION = 10,
    MENU_DIRECT_STATISTIC = 11,
    MENU_DIRECT_FEEDBACK = 12,
    MENU_DIRECT_ABOUT = 13,
    MENU_DIRECT_QA = 14,
    MENU_DIRECT_LOGIN_REWARD = 15,
    MENU_DIRECT_WEEK_RANK = 16,
    MENU_DIRECT_ACTIVE_REWARD = 17,
    MENU_DIRECT_ACTIVE_DESCRIBE = 18,
    MENU_DIRECT_MAILBOX = 19,
    MENU_DIRECT_MILESTONE = 20,
    MENU_DIRECT_MAIN_UPGRADE = 22,
    MENU_DIRECT_DAILY_REPORT = 23,
    MENU_DIRECT_POINT_MALL = 24,
    MENU_DIRECT_PVP_START = 25,
    MENU_DIRECT_PVP_RESULT = 26,
};

// The payload of the overlay requests (9/45, 9/46, 9/80, 9/81). The data pointer goes unchanged to
// the page's entity as the payload of its show or hide request.
struct MenuDirectShowData {
    MenuDirectShowState page;
    void* data;
};

// The payload of a state switch (9/44); the data pointer goes to the new state's entity.
struct MainMenuStateData {
    MainMenuState state;
    void* data;
};

// The main menu's root component. It owns one entity per menu page, made from named templates
// when the menu world is built, and switches them in answer to category-9 events: a full-screen
// state at a time, overlay pages on a back stack, shown directly or one after the other from a
// queue. It also starts a run from the menu and handles a kick-off by the server. It never touches
// a page window: it only sends the page's entity the show (10/40) or hide (10/41) request.
class MainMenuGUIComp : public Zudad::GUIComponent {
public:
    static const Zudad::RTTI TYPE;

    MainMenuGUIComp();
    ~MainMenuGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnDestroy() override;
    void OnEvent(Zudad::Event* event) override;

    // Requests of the other pages; each posts one category-9 event to the GUI manager.
    static void ShowCharacterSelection();
    static void ShowMountSelection();
    static void ShowPetSelection();
    static void HidePetSelection();
    static void ShowPetInfo();
    static void HidePetInfo();
    static void ShowPurchase(int32_t purchaseType);
    static void ShowMailBox();
    static void ShowOption();
    static void ShowFeedBack(MenuDirectShowState from);
    static void ShowMileStone(void* data);
    static void HideMileStone();
    static void ShowActiveDescribe();
    static void HideActiveDescribe();
    static void ShowPointMall();
    static void ShowLoginReward();
    static void ShowWeekRank();
    static void ShowQueueUI(MenuDirectShowState page);
    static void HideQueueUI();
    static void ShowMainUpgradeUI(uint16_t itemType, bool mount);
    static void ShowPvpStartUI();
    static void ShowPvpResultUI(void* data);
    static void HidePvpResultUI();
    static void GotoHall();
    // The hall as the step between a match page and the match's preparation page, which follows
    // at once: the match the player is entering stays, where GotoHall ends it.
    static void GotoHallForMatch();
    static void GotoLBS();
    static void ShowPvpModeUI();
    static void ShowFriendPvp(int32_t gameMode);
    static void GotoWorldPVP();

    // The page at the front of the queue, 0 when the queue is empty.
    static MenuDirectShowState CurMenuShowState();

    // Whether the live main menu has a page to show for the state or overlay page: a page whose
    // template the content lacks has no entity, a page whose layout it lacks has nothing to show,
    // and the entries that lead to either show disabled.
    static bool HasStatePage(MainMenuState state);
    static bool HasDirectPage(MenuDirectShowState page);
    // Whether the live main menu has nothing to show for the overlay page; false without a live
    // menu, which decides nothing.
    static bool IsPageMissing(MenuDirectShowState page);

    // The way back (the Escape key, the top bar's home button): a notice on screen and every pushed
    // overlay close as their own buttons would, the weekly ranking as its close would (its reward
    // still comes), any other queued page on screen ends its turn, and the hall becomes the state.
    // False (and nothing done) without a live main menu or without a hall (the debug and tutorial
    // start pages).
    static bool BackToHall();
    // The Escape key's first way back: the topmost dialog closes as a player backing out of it
    // would (a message box, the treasure box, the share panel, the hall's guide hints and
    // invitation, the hall's nearby ranking dialogs), one per press. False when none is up; the pages then go (BackToHall).
    static bool CloseTopDialog();
    // CloseTopDialog without the message boxes and the treasure box: the share panel, the guide,
    // the hall's dialogs.
    static bool CloseOverDialog();
    // A login or mailbox notice on screen closes as its own button would (its web page with it).
    // False when none is up.
    static bool CloseNotice();
    // Closes the daily report's card one step, as its own buttons would; false when none is up.
    static bool CloseDailyReport();
    // The treasure box on screen (a reward, the weekly one among them, or a run's combo) ends as
    // its OK would, so that whoever waits for its close hears it; false when none is up.
    static bool CloseRewardBox();
    // The live main menu's state; MAIN_MENU_STATE_NONE without a live menu (benchmarks watch it).
    static MainMenuState LiveState();

    // The current state, and the back stack with its top first (for tests and the pages).
    MainMenuState GetCurState() const { return m_CurState; }
    const std::deque<MenuDirectShowState>& GetBackStack() const { return m_BackStack; }
    // The entity bound to a state or page, 0 when none.
    uint32_t GetStateEntity(MainMenuState state) const;
    uint32_t GetPageEntity(MenuDirectShowState page) const;
    uint32_t GetTopBarEntity() const { return m_TopBarEntity; }

    void InitEntities();
    void ReleaseEntities();
    void SwitchState(MainMenuState state, void* data);
    void ShowUIDirectly(const MenuDirectShowData& data);
    void HideUIDirectly(const MenuDirectShowData& data);
    void SwitchTPUIDirectly(const MenuDirectShowData& data, bool push);
    void ShowNextQueueUI();
    // The weekly ranking at the front of the queue, on screen, closes as its close button would;
    // false when it is not up.
    bool CloseQueuedWeekRank();
    void EndShowQueueUI();
    void TryStartGame();
    void OnTryStartGame(int32_t code, const std::string& text);
    void BeKickOffByServer(int32_t code, const std::string& text);
    void OnConfirmKickOff(int32_t button, int64_t code);
    void OnShareFailed(const ShareRet& share);

    // The hall's payload that says another page follows at once (the hall skips its own openers).
    static constexpr int32_t kHallNextPageFollows = 1;

    // The page queue (class-wide), front first.
    static std::vector<MenuDirectShowState> m_QueuetShowStateVec;

private:
    bool m_EntitiesCreated = false;
    MainMenuState m_CurState = MAIN_MENU_STATE_NONE;
    std::map<MainMenuState, uint32_t> m_StateEntities;
    std::map<MenuDirectShowState, uint32_t> m_PageEntities;
    uint32_t m_TopBarEntity = 0;
    bool m_QueuePageShown = false;
    std::deque<MenuDirectShowState> m_BackStack;
    // Page entities whose page was built without its layout (or not at all): never shown.
    std::set<uint32_t> m_UnbuiltEntities;

    bool CanShow(uint32_t entityId) const { return entityId != 0 && m_UnbuiltEntities.count(entityId) == 0; }
};

} // namespace HalvornGame
