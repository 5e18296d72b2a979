#include "MainMenuGUIComp.h"

#include <algorithm>
#include <string>

#include "BroadCastGUIImpl.h"
#include "BroadCastUIComp.h"
#include "ComboGUIComp.h"
#include "DailyReportGUIComp.h"
#include "DailyReportGUIImpl.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "Game.h"
#include "GameConfig.h"
#include "GameGUIComponent.h"
#include "GameGUIWinInterface.h"
#include "GameStrDef.h"
#include "GuideGUIImpl.h"
#include "HallGUIComp.h"
#include "HallGUIImpl.h"
#include "MailBoxUIComp.h"
#include "NPCSSocketService.h"
#include "NetworkOpManager.h"
#include "NuboPlatformDef.h"
#include "PanelCenter.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PurchaseMenuGUIComp.h"
#include "PurchaseMenuGUIImpl.h"
#include "PvpStartGUIComp.h"
#include "RunEventPost.h"
#include "ShareModel.h"
#include "ShareUIComp.h"
#include "ShareUtils.h"
#include "StartReply.h"
#include "TutorialOffer.h"
#include "WeekRankUIComp.h"
#include "WeekRankUIImpl.h"
#include "WorldLoader.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The live main menu, for the questions other pages ask of it.
MainMenuGUIComp* sLiveMainMenu = nullptr;

void PostMenuDirect(int32_t id, MenuDirectShowState page, void* data) {
    MenuDirectShowData request{page, data};
    PostToGUIManager(EVENT_CATEGORY_MENU, id, &request);
}

void PostMenuState(MainMenuState state, void* data) {
    MainMenuStateData request{state, data};
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_SWITCH_STATE, &request);
}

void PostMenuQueued(MenuDirectShowState page) {
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_QUEUE_PAGE, &page);
}

// Read by the re-shown page's owner as "an overlay closed": it skips its opening work.
constexpr int32_t kMenuReShow = -1;
// A share result whose own description is the text to show.
constexpr int32_t kMenuShareOwnText = 9999;
// The currency page's wings tab, offered when a run's start lacks wings.
constexpr int32_t kMenuPurchaseWings = 2;
// The start-of-run reply when the player lacks wings.
constexpr int32_t kMenuStartNoWings = 1;

// Where a page of the long list goes: a state, an overlay page or the top bar.
enum class MenuBinding { State, Page, TopBar };

struct MenuPageTemplate {
    const char* name;
    MenuBinding binding;
    int32_t value;
};

// The pages of a player who has been through the tutorial, in the order they are created.
const MenuPageTemplate kMenuFullPages[] = {
    {GameStrDef::MAIN_MENU_HALL, MenuBinding::State, MAIN_MENU_STATE_HALL},
    {GameStrDef::MAIN_MENU_BASE_FRAME, MenuBinding::TopBar, 0},
    {GameStrDef::MAIN_MENU_PURCHASE, MenuBinding::State, MAIN_MENU_STATE_PURCHASE},
    {GameStrDef::LBS_RANK, MenuBinding::State, MAIN_MENU_STATE_LBS_RANK},
    {GameStrDef::MILESTONE_UI, MenuBinding::Page, MENU_DIRECT_MILESTONE},
    {GameStrDef::OPTION_UI, MenuBinding::Page, MENU_DIRECT_OPTION},
    {GameStrDef::STATISTIC_UI, MenuBinding::Page, MENU_DIRECT_STATISTIC},
    {GameStrDef::MAIN_MENU_CHARACTER_SELECTION, MenuBinding::Page, MENU_DIRECT_CHARACTER_SELECTION},
    {GameStrDef::MAIN_MENU_MOUNT_SELECTION, MenuBinding::Page, MENU_DIRECT_MOUNT_SELECTION},
    {GameStrDef::MAIN_MENU_PET_SELECTION, MenuBinding::Page, MENU_DIRECT_PET_SELECTION},
    {GameStrDef::PET_INFORMATION, MenuBinding::Page, MENU_DIRECT_PET_INFO},
    {GameStrDef::PURCHASE, MenuBinding::Page, MENU_DIRECT_PURCHASE},
    {GameStrDef::PET_PURCHASE, MenuBinding::Page, MENU_DIRECT_PET_PURCHASE},
    {GameStrDef::BROADCAST, MenuBinding::Page, MENU_DIRECT_BROADCAST},
    {GameStrDef::MARQUEE, MenuBinding::Page, MENU_DIRECT_MARQUEE},
    {GameStrDef::DAILY_REPORT_UI, MenuBinding::Page, MENU_DIRECT_DAILY_REPORT},
    {GameStrDef::Feed_Back_UI, MenuBinding::Page, MENU_DIRECT_FEEDBACK},
    {GameStrDef::LOGINREWARD, MenuBinding::Page, MENU_DIRECT_LOGIN_REWARD},
    {GameStrDef::WEEKRANK, MenuBinding::Page, MENU_DIRECT_WEEK_RANK},
    {GameStrDef::ABOUT_UI, MenuBinding::Page, MENU_DIRECT_ABOUT},
    {GameStrDef::QA_UI, MenuBinding::Page, MENU_DIRECT_QA},
    {GameStrDef::ACTIVE_REWARD_UI, MenuBinding::Page, MENU_DIRECT_ACTIVE_REWARD},
    {GameStrDef::ACTIVE_DESCRIBE_UI, MenuBinding::Page, MENU_DIRECT_ACTIVE_DESCRIBE},
    {GameStrDef::MAILBOX, MenuBinding::Page, MENU_DIRECT_MAILBOX},
    {GameStrDef::MAIN_UPGRADE, MenuBinding::Page, MENU_DIRECT_MAIN_UPGRADE},
    {GameStrDef::POINT_MALL_UI, MenuBinding::Page, MENU_DIRECT_POINT_MALL},
    {GameStrDef::PVP_MODE, MenuBinding::State, MAIN_MENU_STATE_PVP_MODE},
    {GameStrDef::PVP_START, MenuBinding::Page, MENU_DIRECT_PVP_START},
    {GameStrDef::PVP_RESULT, MenuBinding::Page, MENU_DIRECT_PVP_RESULT},
    {GameStrDef::PVPRANK, MenuBinding::State, MAIN_MENU_STATE_PVP_RANK},
    {GameStrDef::SHARE, MenuBinding::State, MAIN_MENU_STATE_SHARE},
    {GameStrDef::WORLD_BATTLE_UI, MenuBinding::State, MAIN_MENU_STATE_WORLD_BATTLE},
};

// Without the configuration the game is the debug login it starts as.
GameVersion MenuLoginKind() {
    return GameConfig::self != nullptr ? GameConfig::self->GetGameVersion() : GameVersionDebug;
}

// A request straight to one page entity; an id of 0, or an entity gone meanwhile, gets nothing.
void SendToMenuPage(uint32_t entityId, int32_t id, void* data) {
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    if (entityId == 0 || entities == nullptr) {
        return;
    }
    if (Zudad::Entity* entity = entities->GetEntity(entityId)) {
        Zudad::Event event(EVENT_CATEGORY_ENTITY, id, data);
        entity->OnEvent(&event);
    }
}

// Whether the entity owns a page that has nothing to show: built without its layout, or not built
// at all. An entity without a page owner is taken as it is.
bool MenuPageUnbuilt(const Zudad::Entity& entity) {
    for (int32_t family : entity.GetFamilyOrder()) {
        if (const auto* owner = entity.GetComponent<GameGUIComponent>(family)) {
            return owner->GetPage() == nullptr || owner->GetPage()->IsBare();
        }
    }
    return false;
}

// The kick-off's confirmation uses nothing of the menu, which may be gone by the time the player
// answers.
void ConfirmMenuKickOff(int64_t code) {
    const bool logoutPlatform = NetworkOpManager::NeedLogout(static_cast<int32_t>(code));
    if (Game::self != nullptr) {
        Game::self->Resume();
    }
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->Logout(logoutPlatform);
    }
    if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
        Game::self->GetWorldLoader()->Load(LOAD_LOGIN, true);
    }
}

// Whether the state keeps the match the player is on the way into: the match pages, the
// preparation page, and the hall when it passes the player straight on to the preparation page.
bool KeepsMatchUnderWay(MainMenuState state, const void* data) {
    switch (state) {
        case MAIN_MENU_STATE_PVP_MODE:
        case MAIN_MENU_STATE_PVP_RANK:
        case MAIN_MENU_STATE_WORLD_BATTLE:
        case MAIN_MENU_STATE_PURCHASE:
            return true;
        case MAIN_MENU_STATE_HALL:
            return data != nullptr &&
                   *static_cast<const int32_t*>(data) == MainMenuGUIComp::kHallNextPageFollows;
        default:
            return false;
    }
}

// Leaving the way into a match by any road (a page's own back, Home, Escape, a page that takes its
// place) ends the match as the world arena's back does: a run started from the hall afterwards is
// a plain run, with no stake and no rival.
void EndMatchUnderWay() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    ChanllengeData& match = ProfileManager::self->GetGameData().match;
    if (match.matchKind == 0 && match.rewardId == 0 && match.challengeId == 0) {
        return;
    }
    r3aLog("MainMenuGUIComp: the way into the match (kind %u, arena %u) was left; the match ends",
           static_cast<unsigned>(match.matchKind), static_cast<unsigned>(match.rewardId));
    match.Reset();
}

// Whether a run is on its way: the server took the start and the preparation page's heart flies to
// the run, or the match start page is up; the run (or the start page's own give-up) follows.
bool StartUnderWay() {
    if (PanelCenter::self == nullptr) {
        return false;
    }
    NPGUIWindow* start = PanelCenter::self->GetPanel(PvpStartGUIComp::kPanelType, false);
    auto* preparation = NPDynamicCast<PurchaseMenuGUIImpl>(
        PanelCenter::self->GetPanel(PurchaseMenuGUIComp::kPanelType, false));
    return (start != nullptr && start->GetVisible()) ||
           (preparation != nullptr && preparation->GetVisible() && preparation->IsStartUnderWay());
}

} // namespace

const Zudad::RTTI MainMenuGUIComp::TYPE("MainMenuGUIComp", &Zudad::GUIComponent::TYPE);

std::vector<MenuDirectShowState> MainMenuGUIComp::m_QueuetShowStateVec;

MainMenuGUIComp::MainMenuGUIComp() = default;

MainMenuGUIComp::~MainMenuGUIComp() {
    if (sLiveMainMenu == this) {
        sLiveMainMenu = nullptr;
    }
}

const Zudad::RTTI* MainMenuGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* MainMenuGUIComp::Clone() const {
    return new MainMenuGUIComp();
}

// ---- Requests of the other pages ----

void MainMenuGUIComp::ShowCharacterSelection() {
    PostMenuDirect(EVENT_MENU_PUSH_PAGE, MENU_DIRECT_CHARACTER_SELECTION, nullptr);
}

void MainMenuGUIComp::ShowMountSelection() {
    PostMenuDirect(EVENT_MENU_PUSH_PAGE, MENU_DIRECT_MOUNT_SELECTION, nullptr);
}

void MainMenuGUIComp::ShowPetSelection() {
    PostMenuDirect(EVENT_MENU_PUSH_PAGE, MENU_DIRECT_PET_SELECTION, nullptr);
}

void MainMenuGUIComp::HidePetSelection() {
    PostMenuDirect(EVENT_MENU_POP_PAGE, MENU_DIRECT_PET_SELECTION, nullptr);
}

void MainMenuGUIComp::ShowPetInfo() {
    PostMenuDirect(EVENT_MENU_PUSH_PAGE, MENU_DIRECT_PET_INFO, nullptr);
}

void MainMenuGUIComp::HidePetInfo() {
    PostMenuDirect(EVENT_MENU_POP_PAGE, MENU_DIRECT_PET_INFO, nullptr);
}

void MainMenuGUIComp::ShowPurchase(int32_t purchaseType) {
    PostMenuDirect(EVENT_MENU_PUSH_PAGE, MENU_DIRECT_PURCHASE, &purchaseType);
}

void MainMenuGUIComp::ShowMailBox() {
    PostMenuDirect(EVENT_MENU_PUSH_PAGE, MENU_DIRECT_MAILBOX, nullptr);
}

void MainMenuGUIComp::ShowOption() {
    PostMenuDirect(EVENT_MENU_PUSH_PAGE, MENU_DIRECT_OPTION, nullptr);
}

void MainMenuGUIComp::ShowFeedBack(MenuDirectShowState from) {
    PostMenuDirect(EVENT_MENU_PUSH_PAGE, MENU_DIRECT_FEEDBACK, &from);
}

void MainMenuGUIComp::ShowMileStone(void* data) {
    PostMenuDirect(EVENT_MENU_PUSH_PAGE, MENU_DIRECT_MILESTONE, data);
}

void MainMenuGUIComp::HideMileStone() {
    PostMenuDirect(EVENT_MENU_POP_PAGE, MENU_DIRECT_MILESTONE, nullptr);
}

void MainMenuGUIComp::ShowActiveDescribe() {
    PostMenuDirect(EVENT_MENU_PUSH_PAGE, MENU_DIRECT_ACTIVE_DESCRIBE, nullptr);
}

void MainMenuGUIComp::HideActiveDescribe() {
    PostMenuDirect(EVENT_MENU_POP_PAGE, MENU_DIRECT_ACTIVE_DESCRIBE, nullptr);
}

void MainMenuGUIComp::ShowPointMall() {
    PostMenuDirect(EVENT_MENU_PUSH_PAGE, MENU_DIRECT_POINT_MALL, nullptr);
}

void MainMenuGUIComp::ShowLoginReward() {
    PostMenuQueued(MENU_DIRECT_LOGIN_REWARD);
}

void MainMenuGUIComp::ShowWeekRank() {
    PostMenuQueued(MENU_DIRECT_WEEK_RANK);
}

void MainMenuGUIComp::ShowQueueUI(MenuDirectShowState page) {
    PostMenuQueued(page);
}

void MainMenuGUIComp::HideQueueUI() {
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_QUEUED_PAGE_ENDED);
}

void MainMenuGUIComp::ShowMainUpgradeUI(uint16_t itemType, bool mount) {
    // The level-up page reads bits 0 to 7 as the role or mount type; bit 8 says a mount.
    uint16_t value = static_cast<uint16_t>(mount ? (itemType | 0x100u) : itemType);
    PostMenuDirect(EVENT_MENU_SHOW_PAGE, MENU_DIRECT_MAIN_UPGRADE, &value);
}

void MainMenuGUIComp::ShowPvpStartUI() {
    PostMenuDirect(EVENT_MENU_SHOW_PAGE, MENU_DIRECT_PVP_START, nullptr);
}

void MainMenuGUIComp::ShowPvpResultUI(void* data) {
    PostMenuDirect(EVENT_MENU_SHOW_PAGE, MENU_DIRECT_PVP_RESULT, data);
}

void MainMenuGUIComp::HidePvpResultUI() {
    PostMenuDirect(EVENT_MENU_HIDE_PAGE, MENU_DIRECT_PVP_RESULT, nullptr);
}

void MainMenuGUIComp::GotoHall() {
    PostMenuState(MAIN_MENU_STATE_HALL, nullptr);
}

void MainMenuGUIComp::GotoHallForMatch() {
    int32_t follows = kHallNextPageFollows;
    PostMenuState(MAIN_MENU_STATE_HALL, &follows);
}

void MainMenuGUIComp::GotoLBS() {
    PostMenuState(MAIN_MENU_STATE_LBS_RANK, nullptr);
}

void MainMenuGUIComp::ShowPvpModeUI() {
    PostMenuState(MAIN_MENU_STATE_PVP_MODE, nullptr);
}

void MainMenuGUIComp::ShowFriendPvp(int32_t gameMode) {
    PostMenuState(MAIN_MENU_STATE_PVP_RANK, &gameMode);
}

void MainMenuGUIComp::GotoWorldPVP() {
    PostMenuState(MAIN_MENU_STATE_WORLD_BATTLE, nullptr);
}

MenuDirectShowState MainMenuGUIComp::CurMenuShowState() {
    return m_QueuetShowStateVec.empty() ? MENU_DIRECT_NONE : m_QueuetShowStateVec.front();
}

bool MainMenuGUIComp::HasStatePage(MainMenuState state) {
    return sLiveMainMenu != nullptr && sLiveMainMenu->CanShow(sLiveMainMenu->GetStateEntity(state));
}

bool MainMenuGUIComp::HasDirectPage(MenuDirectShowState page) {
    return sLiveMainMenu != nullptr && sLiveMainMenu->CanShow(sLiveMainMenu->GetPageEntity(page));
}

MainMenuState MainMenuGUIComp::LiveState() {
    return sLiveMainMenu != nullptr ? sLiveMainMenu->GetCurState() : MAIN_MENU_STATE_NONE;
}

bool MainMenuGUIComp::IsPageMissing(MenuDirectShowState page) {
    return sLiveMainMenu != nullptr && !HasDirectPage(page);
}

namespace {
// The dialogs that can be up at once over the hall and its pages: the share panel, the guide and
// one of the hall's own.
constexpr int kMaxOverDialogs = 3;
} // namespace

bool MainMenuGUIComp::BackToHall() {
    MainMenuGUIComp* menu = sLiveMainMenu;
    // The debug and tutorial start pages are menus without a hall: there is nothing to go back to.
    if (menu == nullptr || !menu->m_EntitiesCreated ||
        !menu->CanShow(menu->GetStateEntity(MAIN_MENU_STATE_HALL))) {
        return false;
    }
    // A started run has no way back: the wing is spent, or the match is applied for, and the run
    // follows (or the match start page gives up and returns to the hall itself).
    if (StartUnderWay()) {
        r3aLog("MainMenuGUIComp: a run is on its way; the way back waits for it");
        return false;
    }
    // A notice closes as its own button would: its web page goes with it, it counts as shown, and
    // the login notices after it come over the hall.
    const bool noticeClosed = CloseNotice();
    // The treasure box goes as its OK would, before the weekly ranking's close may hand it a reward
    // that then shows over the hall.
    CloseRewardBox();
    // Each close goes out as the page's own would, so that its owner and the hall hear it.
    for (size_t pages = menu->m_BackStack.size(); pages > 0 && !menu->m_BackStack.empty(); --pages) {
        PostMenuDirect(EVENT_MENU_POP_PAGE, menu->m_BackStack.front(), nullptr);
    }
    if (menu->m_QueuePageShown && !noticeClosed && !menu->CloseQueuedWeekRank()) {
        HideQueueUI();
    }
    // Nothing the pages or the hall opened over it stays: the hall comes back alone.
    for (int dialogs = 0; dialogs < kMaxOverDialogs && CloseOverDialog(); ++dialogs) {
    }
    GotoHall();
    return true;
}

bool MainMenuGUIComp::CloseTopDialog() {
    // A message box is modal: it is on top of whatever else is up.
    if (PopupGUI::self != nullptr && PopupGUI::self->Dismiss()) {
        r3aLog("MainMenuGUIComp: the message box was closed");
        return true;
    }
    // The treasure box is modal too, in front of every page: its close is what the weekly ranking
    // waits for before the next queued page comes.
    if (CloseRewardBox()) {
        return true;
    }
    // A notice is brought to the front when it shows: Escape closes it as its own button does, so
    // that the next login notice still comes (or the mailbox is back).
    return CloseNotice() || CloseDailyReport() || CloseOverDialog();
}

bool MainMenuGUIComp::CloseRewardBox() {
    auto* box = PanelCenter::self != nullptr
                    ? NPDynamicCast<ComboGUIImpl>(PanelCenter::self->GetPanel(ComboGUIComp::kPanelType, false))
                    : nullptr;
    if (box == nullptr || !box->CloseAsOk()) {
        return false;
    }
    r3aLog("MainMenuGUIComp: the treasure box was closed");
    return true;
}

bool MainMenuGUIComp::CloseDailyReport() {
    // The daily report's card comes over the page as a notice does and goes as its own buttons do.
    auto* report = PanelCenter::self != nullptr
                       ? NPDynamicCast<DailyReportGUIImpl>(
                             PanelCenter::self->GetPanel(DailyReportGUIComp::kPanelType, false))
                       : nullptr;
    if (report == nullptr || !report->GetVisible()) {
        return false;
    }
    report->Close();
    r3aLog("MainMenuGUIComp: the daily report was closed");
    return true;
}

bool MainMenuGUIComp::CloseNotice() {
    for (PanelType type : {BroadCastUIComp::kPanelType, MailBoxUIComp::kNoticePanelType}) {
        auto* notice = PanelCenter::self != nullptr
                           ? NPDynamicCast<BroadCastGUIImpl>(PanelCenter::self->GetPanel(type, false))
                           : nullptr;
        if (notice != nullptr && notice->GetVisible()) {
            notice->Close();
            r3aLog("MainMenuGUIComp: the notice was closed");
            return true;
        }
    }
    return false;
}

bool MainMenuGUIComp::CloseQueuedWeekRank() {
    if (m_QueuetShowStateVec.empty() || m_QueuetShowStateVec.front() != MENU_DIRECT_WEEK_RANK ||
        PanelCenter::self == nullptr) {
        return false;
    }
    auto* week =
        NPDynamicCast<WeekRankUIImpl>(PanelCenter::self->GetPanel(WeekRankUIComp::kPanelType, false));
    if (week != nullptr && week->IsWaitingForRewardBox()) {
        // Already closed: the reward box's close, which the way back brings, ends its turn.
        return true;
    }
    if (week == nullptr || !week->GetVisible()) {
        return false;
    }
    // Its close hands the week's reward to the reward box and ends the turn when the box closes.
    week->Close();
    r3aLog("MainMenuGUIComp: the weekly ranking was closed");
    return true;
}

bool MainMenuGUIComp::CloseOverDialog() {
    if (ShareUIComp::DismissPanel()) {
        r3aLog("MainMenuGUIComp: the share panel was closed");
        return true;
    }
    if (PanelCenter::self == nullptr) {
        return false;
    }
    auto* guide = NPDynamicCast<GuideGUIImpl>(PanelCenter::self->GetPanel(GuideGUIDesign::kPanelType, false));
    if (guide != nullptr && guide->GetVisible()) {
        guide->HideAllGuide();
        r3aLog("MainMenuGUIComp: the hall's guide was closed");
        return true;
    }
    auto* hall = NPDynamicCast<HallGUIImpl>(PanelCenter::self->GetPanel(HallGUIComp::kPanelType, false));
    if (hall != nullptr && hall->GetVisible() && hall->CloseOverlay()) {
        r3aLog("MainMenuGUIComp: the hall's dialog was closed");
        return true;
    }
    return false;
}

uint32_t MainMenuGUIComp::GetStateEntity(MainMenuState state) const {
    auto found = m_StateEntities.find(state);
    return found != m_StateEntities.end() ? found->second : 0;
}

uint32_t MainMenuGUIComp::GetPageEntity(MenuDirectShowState page) const {
    auto found = m_PageEntities.find(page);
    return found != m_PageEntities.end() ? found->second : 0;
}

// ---- The state machine ----

void MainMenuGUIComp::OnFinalize() {
    Zudad::GUIComponent::OnFinalize();
    sLiveMainMenu = this;
    m_QueuetShowStateVec.clear();
    InitEntities();
}

void MainMenuGUIComp::OnDestroy() {
    Zudad::GUIComponent::OnDestroy();
    ReleaseEntities();
    m_QueuetShowStateVec.clear();
    if (sLiveMainMenu == this) {
        sLiveMainMenu = nullptr;
    }
}

void MainMenuGUIComp::OnEvent(Zudad::Event* event) {
    if (event == nullptr || !m_EntitiesCreated) {
        return;
    }
    void* data = event->mData;
    if (event->mCategory == EVENT_CATEGORY_MENU) {
        switch (event->mId) {
            case EVENT_MENU_SWITCH_STATE:
                if (data != nullptr) {
                    const auto* request = static_cast<const MainMenuStateData*>(data);
                    SwitchState(request->state, request->data);
                }
                break;
            case EVENT_MENU_SHOW_PAGE:
                if (data != nullptr) {
                    ShowUIDirectly(*static_cast<const MenuDirectShowData*>(data));
                }
                break;
            case EVENT_MENU_HIDE_PAGE:
                if (data != nullptr) {
                    HideUIDirectly(*static_cast<const MenuDirectShowData*>(data));
                }
                break;
            case EVENT_MENU_QUEUE_PAGE:
                if (data != nullptr) {
                    // A page waiting its turn already (the notices of a hall shown again) is not
                    // queued twice: it would come back after its turn, over whatever page is up.
                    const auto page = *static_cast<const MenuDirectShowState*>(data);
                    if (std::find(m_QueuetShowStateVec.begin(), m_QueuetShowStateVec.end(), page) ==
                        m_QueuetShowStateVec.end()) {
                        m_QueuetShowStateVec.push_back(page);
                    }
                    ShowNextQueueUI();
                }
                break;
            case EVENT_MENU_QUEUED_PAGE_ENDED:
                EndShowQueueUI();
                ShowNextQueueUI();
                break;
            case EVENT_MENU_TRY_START_RUN:
                TryStartGame();
                break;
            case EVENT_MENU_PUSH_PAGE:
            case EVENT_MENU_POP_PAGE:
                if (data != nullptr) {
                    SwitchTPUIDirectly(*static_cast<const MenuDirectShowData*>(data),
                                       event->mId == EVENT_MENU_PUSH_PAGE);
                }
                break;
            default:
                break;
        }
        return;
    }
    if (event->mCategory != EVENT_CATEGORY_ENTITY || data == nullptr) {
        return;
    }
    switch (event->mId) {
        case EVENT_SHARE_FAILED:
            OnShareFailed(*static_cast<const ShareRet*>(data));
            break;
        case EVENT_KICKED_OFF: {
            const auto* reply = static_cast<const NetEventData*>(data);
            BeKickOffByServer(reply->result, reply->message);
            break;
        }
        case EVENT_REPLY_START_NEW_GAME: {
            const auto* reply = static_cast<const NetEventData*>(data);
            OnTryStartGame(reply->result, reply->message);
            break;
        }
        case EVENT_MESSAGING_WAKE_UP:
            ShareUtils::OnAppWakeUp(data);
            break;
        default:
            break;
    }
}

void MainMenuGUIComp::InitEntities() {
    if (m_EntitiesCreated) {
        return;
    }
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    std::string missing;
    std::string unbuilt;
    const auto create = [this, entities, &missing, &unbuilt](const char* name) -> uint32_t {
        Zudad::Entity* entity = entities != nullptr ? entities->CreateEntity(name, name, true) : nullptr;
        if (entity == nullptr) {
            missing += missing.empty() ? name : std::string(", ") + name;
            return 0;
        }
        if (MenuPageUnbuilt(*entity)) {
            unbuilt += unbuilt.empty() ? name : std::string(", ") + name;
            m_UnbuiltEntities.insert(entity->GetId());
        }
        return entity->GetId();
    };
    // A page whose template the content lacks is not bound: requests for it do nothing.
    const auto bindState = [this](MainMenuState state, uint32_t id) {
        if (id != 0) {
            m_StateEntities[state] = id;
        }
    };
    const auto bindPage = [this](MenuDirectShowState page, uint32_t id) {
        if (id != 0) {
            m_PageEntities[page] = id;
        }
    };
    if (MenuLoginKind() == GameVersionDebug) {
        bindState(MAIN_MENU_STATE_FUNC_DEBUG, create(GameStrDef::FUNC_DEBUG));
    } else if (TutorialOffer::IsTutorialDone()) {
        for (const MenuPageTemplate& page : kMenuFullPages) {
            const uint32_t id = create(page.name);
            switch (page.binding) {
                case MenuBinding::State:
                    bindState(static_cast<MainMenuState>(page.value), id);
                    break;
                case MenuBinding::Page:
                    bindPage(static_cast<MenuDirectShowState>(page.value), id);
                    break;
                case MenuBinding::TopBar:
                    m_TopBarEntity = id;
                    break;
            }
        }
    } else {
        bindState(MAIN_MENU_STATE_TUTORIAL_START, create(GameStrDef::TUTORIAL_START));
    }
    if (!missing.empty()) {
        r3aLog("MainMenuGUIComp: the content has no page templates %s; their requests do nothing",
               missing.c_str());
    }
    if (!unbuilt.empty()) {
        r3aLog("MainMenuGUIComp: the content has no layouts for the pages %s; they are not shown",
               unbuilt.c_str());
    }
    m_EntitiesCreated = true;
    // Shown once for the whole menu, not switched with the states.
    SendToMenuPage(m_TopBarEntity, EVENT_SHOW_PAGE, nullptr);
}

void MainMenuGUIComp::ReleaseEntities() {
    if (!m_EntitiesCreated) {
        return;
    }
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    if (entities != nullptr) {
        for (const auto& state : m_StateEntities) {
            entities->RemoveEntity(state.second, true);
        }
        for (const auto& page : m_PageEntities) {
            entities->RemoveEntity(page.second, true);
        }
        if (m_TopBarEntity != 0) {
            entities->RemoveEntity(m_TopBarEntity, true);
        }
    }
    m_StateEntities.clear();
    m_PageEntities.clear();
    m_TopBarEntity = 0;
    m_UnbuiltEntities.clear();
    m_EntitiesCreated = false;
}

void MainMenuGUIComp::SwitchState(MainMenuState state, void* data) {
    if (state == m_CurState) {
        return;
    }
    // Leaving for a page with nothing to show would leave the player on an empty screen.
    const uint32_t next = GetStateEntity(state);
    if (next != 0 && !CanShow(next)) {
        r3aLog("MainMenuGUIComp: state %d has no page to show; the menu stays", static_cast<int>(state));
        return;
    }
    if (!KeepsMatchUnderWay(state, data)) {
        EndMatchUnderWay();
    }
    const MainMenuState old = m_CurState;
    if (old == MAIN_MENU_STATE_HALL && m_QueuePageShown && !m_QueuetShowStateVec.empty()) {
        // A queued page belongs to the hall: it goes with it and keeps its turn for the hall's return.
        HideUIDirectly(MenuDirectShowData{m_QueuetShowStateVec.front(), nullptr});
        m_QueuePageShown = false;
    }
    if (old != MAIN_MENU_STATE_NONE) {
        // The preparation page opens over the hall, which stays visible under it.
        if (!(old == MAIN_MENU_STATE_HALL && state == MAIN_MENU_STATE_PURCHASE)) {
            SendToMenuPage(GetStateEntity(old), EVENT_HIDE_PAGE, nullptr);
        }
        if (old == MAIN_MENU_STATE_PURCHASE &&
            (state == MAIN_MENU_STATE_PVP_RANK || state == MAIN_MENU_STATE_WORLD_BATTLE)) {
            SendToMenuPage(GetStateEntity(MAIN_MENU_STATE_HALL), EVENT_HIDE_PAGE, nullptr);
        }
    }
    m_CurState = state;
    if (state != MAIN_MENU_STATE_NONE) {
        SendToMenuPage(GetStateEntity(state), EVENT_SHOW_PAGE, data);
    }
    if (state == MAIN_MENU_STATE_HALL) {
        ShowNextQueueUI();
    }
}

void MainMenuGUIComp::ShowUIDirectly(const MenuDirectShowData& data) {
    const uint32_t entity = GetPageEntity(data.page);
    if (CanShow(entity)) {
        SendToMenuPage(entity, EVENT_SHOW_PAGE, data.data);
    }
}

void MainMenuGUIComp::HideUIDirectly(const MenuDirectShowData& data) {
    SendToMenuPage(GetPageEntity(data.page), EVENT_HIDE_PAGE, data.data);
}

void MainMenuGUIComp::SwitchTPUIDirectly(const MenuDirectShowData& data, bool push) {
    const uint32_t entity = GetPageEntity(data.page);
    if (entity == 0) {
        return;
    }
    if (push) {
        if (!CanShow(entity)) {
            r3aLog("MainMenuGUIComp: page %d has no layout; not opened", static_cast<int>(data.page));
            return;
        }
        int32_t pushed = kMenuReShow;
        SendToMenuPage(m_TopBarEntity, EVENT_OVERLAY_PUSHED, &pushed);
        SendToMenuPage(entity, EVENT_SHOW_PAGE, data.data);
        if (m_BackStack.empty() || m_BackStack.front() != data.page) {
            m_BackStack.push_front(data.page);
        }
        return;
    }
    SendToMenuPage(entity, EVENT_HIDE_PAGE, data.data);
    // The top goes whichever page the pop names.
    if (!m_BackStack.empty()) {
        m_BackStack.pop_front();
    }
    if (!m_BackStack.empty()) {
        SendToMenuPage(GetPageEntity(m_BackStack.front()), EVENT_SHOW_PAGE, nullptr);
        return;
    }
    if (m_CurState == MAIN_MENU_STATE_NONE) {
        return;
    }
    int32_t reShow = kMenuReShow;
    if (m_CurState == MAIN_MENU_STATE_PURCHASE) {
        SendToMenuPage(GetStateEntity(MAIN_MENU_STATE_HALL), EVENT_SHOW_PAGE, &reShow);
    }
    SendToMenuPage(GetStateEntity(m_CurState), EVENT_SHOW_PAGE, &reShow);
}

void MainMenuGUIComp::ShowNextQueueUI() {
    // Queued pages (notices, rewards, the weekly ranking) are shown over the hall only: on any other
    // page they wait for the hall.
    if (m_QueuePageShown || m_CurState != MAIN_MENU_STATE_HALL) {
        return;
    }
    // A queued page without an entity, or with nothing to show, would never end its turn and hold
    // up every page after it.
    while (!m_QueuetShowStateVec.empty() && !CanShow(GetPageEntity(m_QueuetShowStateVec.front()))) {
        m_QueuetShowStateVec.erase(m_QueuetShowStateVec.begin());
    }
    if (m_QueuetShowStateVec.empty()) {
        return;
    }
    m_QueuePageShown = true;
    ShowUIDirectly(MenuDirectShowData{m_QueuetShowStateVec.front(), nullptr});
}

void MainMenuGUIComp::EndShowQueueUI() {
    if (m_QueuetShowStateVec.empty() || !m_QueuePageShown) {
        return;
    }
    HideUIDirectly(MenuDirectShowData{m_QueuetShowStateVec.front(), nullptr});
    if (!m_QueuetShowStateVec.empty()) {
        m_QueuetShowStateVec.erase(m_QueuetShowStateVec.begin());
    }
    m_QueuePageShown = false;
}

void MainMenuGUIComp::TryStartGame() {
    ProfileManager* profile = ProfileManager::self;
    if (profile == nullptr) {
        return;
    }
    // Without the game server there is no reply to wait for: the run's world loads at once.
    if (!IsOnlineGameVersion(MenuLoginKind())) {
        profile->StartNewGame();
        if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
            Game::self->GetWorldLoader()->Load(LOAD_GAME, true);
        }
        return;
    }
    PopupGUI::ShowNetworkWaiting(true);
    profile->StartNewGame();
}

void MainMenuGUIComp::OnTryStartGame(int32_t code, const std::string& text) {
    (void)text;
    PopupGUI::HideNetworkLoad();
    if (ForceTrialExpiryOfStartReply(code)) {
        return;
    }
    switch (code) {
        case 0:
            // The top bar answers with its heart's place, from which the preparation page flies a
            // heart before it loads the run.
            PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_RUN_ACCEPTED);
            break;
        case kMenuStartNoWings:
            PopupGUI::ShowNotEnoughMsg(kMenuPurchaseWings, nullptr);
            break;
        default:
            break;
    }
}

void MainMenuGUIComp::BeKickOffByServer(int32_t code, const std::string& text) {
    // The game stays still, cut off from the server, until the player has read why.
    if (Game::self != nullptr) {
        Game::self->Pause();
    }
    if (NPCSSocketService::self != nullptr) {
        NPCSSocketService::self->Close(true);
    }
    PopupGUI::HideNetworkLoad();
    PopupGUI::ShowMessage(
        NetworkOpManager::GetKickOffTipMsg(code, text), kButtonConfirm, kButtonNone,
        [](int32_t, int64_t userData) { ConfirmMenuKickOff(userData); }, code);
}

void MainMenuGUIComp::OnConfirmKickOff(int32_t button, int64_t code) {
    (void)button;
    ConfirmMenuKickOff(code);
}

void MainMenuGUIComp::OnShareFailed(const ShareRet& share) {
    const std::string text =
        share.flag == kMenuShareOwnText ? share.desc : ShareModel::GetShareFailedDesc(share.flag);
    if (!text.empty()) {
        PopupGUI::ShowMessage(text);
    }
}

} // namespace HalvornGame
