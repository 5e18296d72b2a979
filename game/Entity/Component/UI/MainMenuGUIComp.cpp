#include "MainMenuGUIComp.h"

#include "EntityEvent.h"
#include "RunEventPost.h"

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
    return sLiveMainMenu != nullptr && sLiveMainMenu->GetStateEntity(state) != 0;
}

bool MainMenuGUIComp::HasDirectPage(MenuDirectShowState page) {
    return sLiveMainMenu != nullptr && sLiveMainMenu->GetPageEntity(page) != 0;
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
// TODO(main menu): the state machine; for now the live menu is only known to the pages.

void MainMenuGUIComp::OnFinalize() {
    Zudad::GUIComponent::OnFinalize();
    sLiveMainMenu = this;
}

void MainMenuGUIComp::OnDestroy() {
    Zudad::GUIComponent::OnDestroy();
    if (sLiveMainMenu == this) {
        sLiveMainMenu = nullptr;
    }
}

void MainMenuGUIComp::OnEvent(Zudad::Event* event) {
    (void)event;
}

void MainMenuGUIComp::InitEntities() {}
void MainMenuGUIComp::ReleaseEntities() {}
void MainMenuGUIComp::SwitchState(MainMenuState state, void* data) {
    (void)state;
    (void)data;
}
void MainMenuGUIComp::ShowUIDirectly(const MenuDirectShowData& data) {
    (void)data;
}
void MainMenuGUIComp::HideUIDirectly(const MenuDirectShowData& data) {
    (void)data;
}
void MainMenuGUIComp::SwitchTPUIDirectly(const MenuDirectShowData& data, bool push) {
    (void)data;
    (void)push;
}
void MainMenuGUIComp::ShowNextQueueUI() {}
void MainMenuGUIComp::EndShowQueueUI() {}
void MainMenuGUIComp::TryStartGame() {}
void MainMenuGUIComp::OnTryStartGame(int32_t code, const std::string& text) {
    (void)code;
    (void)text;
}
void MainMenuGUIComp::BeKickOffByServer(int32_t code, const std::string& text) {
    (void)code;
    (void)text;
}
void MainMenuGUIComp::OnConfirmKickOff(int32_t button, int64_t code) {
    (void)button;
    (void)code;
}
void MainMenuGUIComp::OnShareFailed(const ShareRet& share) {
    (void)share;
}

} // namespace HalvornGame
