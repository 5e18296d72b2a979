/*
 * Carries a run from its loading to the way out: it builds the run's entities, plays the run-in
 * and turns events into pauses, revives, settlement, retries and world changes. Methods often post
 * an event instead of calling each other, so control comes back through OnEvent. OnUpdate counts
 * the run time and, once the run is lost, slows the runner to a stop. Online, settling or starting
 * a run ends in a request under a waiting box, and the reply event continues it from what state,
 * quitMenuState and the match data hold by then.
 */
#include "GameAIComp.h"

#include "AIManager.h"
#include "AudioManager.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "Game.h"
#include "GameConfig.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "GUIManager.h"
#include "LocalSaveHelper.h"
#include "NetworkOpManager.h"
#include "NoticeModel.h"
#include "NP2DSRenderStep.h"
#include "NPCSSocketService.h"
#include "ParticleManager.h"
#include "PetManager.h"
#include "PlayAudioMgr.h"
#include "PlayerAIComp.h"
#include "PlayerManager.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ResManager.h"
#include "RunDefines.h"
#include "SceneMaskVisualComp.h"
#include "ShadowVisualComp.h"
#include "ShareModel.h"
#include "ShareUtils.h"
#include "NuboPlatformDef.h"
#include "StartReply.h"
#include "StrUtils.h"
#include "ThiefManager.h"
#include "WorldLoader.h"
#include "r3aLog.h"
#include "RunEventPost.h"

#include "Background/AlternateBGModel.h"
#include "ConfigCenter.h"

namespace HalvornGame {

namespace {

// The tutorial run's entity events (the tutorial page's owner hears them).
constexpr int32_t kEventTutorialPaused = 102;
constexpr int32_t kEventTutorialOver = 103;
constexpr int32_t kEventTutorialFinished = 104;
constexpr int32_t kEventTutorialStarts = 348;

// Settlement results with a meaning of their own.
constexpr int32_t kSettleDuplicate = -8;
// Results from this value up end the run's flow by leaving it without a message box; smaller
// nonzero ones, apart from the special cases, are shown to the player first.
constexpr int32_t kFirstNetworkCode = 10000;
// The start-of-run result when the player lacks wings (the trial refusals: StartReply.h).
constexpr int32_t kStartWingsShort = 1;
// The currency kind of the wings in the "not enough" box.
constexpr int32_t kCurrencyWings = 2;
// A share result that carries its own description.
constexpr int32_t kShareOwnDescription = 9999;

Zudad::Entity* Create(const char* templateName) {
    if (Zudad::EntityManager::self == nullptr) {
        return nullptr;
    }
    Zudad::Entity* entity = Zudad::EntityManager::self->CreateEntity(templateName, templateName, true);
    if (entity == nullptr) {
        r3aLog("GameAIComp: no entity of template \"%s\"", templateName);
    }
    return entity;
}

// Returns 0 when nothing was created. RemoveById and BeginRunIn read 0 as "no such entity", so a
// missing template needs no handling by the caller.
uint32_t CreateId(const char* templateName) {
    Zudad::Entity* entity = Create(templateName);
    return entity != nullptr ? entity->GetId() : 0;
}

// A "SceneMask" entity made the black-hole level's mask or the bonus level's.
uint32_t CreateMaskId(bool bonus) {
    Zudad::Entity* entity = Create(GameStrDef::SCENEMASK);
    if (entity == nullptr) {
        return 0;
    }
    // The same template serves both masks, so the kind has to be set on the visual after creation.
    // An entity without that visual still returns its id, so it is removed with the others.
    if (auto* visual = entity->GetComponent<SceneMaskVisualComp>(kFamilyNuboVisual)) {
        visual->SetIsBonusMask(bonus);
    }
    return entity->GetId();
}

// Takes the id by reference and zeroes it even when the entity manager is gone, so a second
// release of the same member does nothing.
void RemoveById(uint32_t& id) {
    if (id != 0 && Zudad::EntityManager::self != nullptr) {
        Zudad::EntityManager::self->RemoveEntity(id, true);
    }
    id = 0;
}

// The pointer counterpart of RemoveById. The member is nulled so that later users such as
// InitShadows skip it instead of reaching an entity given back to the manager.
void RemoveByRef(Zudad::Entity*& entity) {
    if (entity != nullptr && Zudad::EntityManager::self != nullptr) {
        Zudad::EntityManager::self->RemoveEntity(entity, true);
    }
    entity = nullptr;
}

void PostAI(int32_t id, void* data = nullptr) {
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, id, data);
}

void PostGUI(int32_t id, void* data = nullptr) {
    PostToGUIManager(EVENT_CATEGORY_MENU, id, data);
}

void PostEntities(int32_t id, void* data = nullptr) {
    PostToEntityManager(EVENT_CATEGORY_ENTITY, id, data);
}

// The payload is the address of a local variable, valid just until this call returns, so a
// listener has to copy the page type while it handles the event.
void PostPage(int32_t id, MainSceneGUIType type) {
    int32_t value = type;
    PostEntities(id, &value);
}

// An event without a payload reads as 0. OnConfirmLimitFrame relies on this: it sends a held quit
// state of 0 as a null payload and gets 0 back here.
int32_t ReadI32(const Zudad::Event* event) {
    return event->mData != nullptr ? *static_cast<const int32_t*>(event->mData) : 0;
}

GameData* GameRunData() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData() : nullptr;
}

bool IsGameTutorialRun() {
    const GameData* data = GameRunData();
    return data != nullptr && data->tutorialRun;
}

// The login mode; without a configuration the offline one.
GameVersion Version() {
    return GameConfig::self != nullptr ? GameConfig::self->GetGameVersion() : GameVersionDebug;
}

// Not the opposite of IsOffline. A guest is neither offline there nor online here, and OnFinish
// and OnQuit give that version a branch of its own.
bool IsGameOnline() {
    return IsOnlineGameVersion(Version());
}

// Versions 1 and 2 play without the game server and without a guest's limits.
bool IsOffline() {
    return Version() == GameVersionDebug || Version() == 2;
}

uint32_t MatchKind() {
    const GameData* data = GameRunData();
    return data != nullptr ? data->match.matchKind : 0;
}

// Used whenever play starts or goes on. Once the player has agreed to the limit in
// OnConfirmLimitFrame it is forced, and lifting it here would undo that choice.
void ResetLimitFrameUnlessForced() {
    if (GameConfig::self != nullptr && !GameConfig::self->IsForceLimitFrame()) {
        GameConfig::self->ResetLimitFrame();
    }
}

void ReqLimitFrame() {
    if (GameConfig::self != nullptr) {
        GameConfig::self->ReqLimitFrame();
    }
}

void PauseGame() {
    if (Game::self != nullptr) {
        Game::self->Pause();
    }
}

void ResumeGame() {
    if (Game::self != nullptr) {
        Game::self->Resume();
    }
}

FpsAnalyzeModel* FpsAnalyzer() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetFpsAnalyzeModel() : nullptr;
}

void HideNetworkLoadIfShown() {
    if (PopupGUI::IsNetworkWaitingShown()) {
        PopupGUI::HideNetworkLoad();
    }
}

// The world each way out of a run leads to, and whether the hall's notices are asked first.
struct QuitTarget {
    LoadType type;
    bool notices;
};

// QUIT_MENU_HALL has no case of its own and takes the default, as does an unknown state: the main
// menu, with the notices asked for. OnQuit overrides the result for offline and guest play.
QuitTarget QuitTargetOf(int32_t quitState) {
    switch (quitState) {
    case QUIT_MENU_LOGIN:
        return {LOAD_LOGIN, false};
    case QUIT_MENU_PAGE_4:
        return {LOAD_MENU_COINS, false};
    case QUIT_MENU_PAGE_5:
        return {LOAD_MENU_ONLY, false};
    case QUIT_MENU_PAGE_6:
        return {LOAD_MENU_WINGS, false};
    case QUIT_MENU_MAIN_MENU:
        return {LOAD_MENU_PREPARE, true};
    case QUIT_MENU_FRIEND_MATCH:
        return {LOAD_MENU_FRIEND_PVP, false};
    case QUIT_MENU_WORLD_MATCH:
        return {LOAD_MENU_WORLD_PVP, false};
    default:
        return {LOAD_MAIN_MENU, true};
    }
}

} // namespace

const Zudad::RTTI GameAIComp::TYPE("GameAIComp", &Zudad::AIComponent::TYPE);

const Zudad::RTTI* GameAIComp::GetRTTI() const {
    return &TYPE;
}

// A clone starts without the ids and pointers of this component's entities, so two components
// never release the same ones.
Zudad::Component* GameAIComp::Clone() const {
    return new GameAIComp();
}

void GameAIComp::OnEvent(Zudad::Event* event) {
    Zudad::AIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    // Ids are matched within their category. Run control returns at the end of its block, so an
    // entity event with the same number can't be taken for one of these.
    if (event->mCategory == EVENT_CATEGORY_RUN_CONTROL) {
        switch (event->mId) {
        case EVENT_RUN_START:
            OnStart();
            break;
        case EVENT_RUN_GAME_OVER:
            OnGameOver();
            break;
        case EVENT_RUN_PAUSE:
            OnPause();
            break;
        case EVENT_RUN_PAUSE_WINDOW:
            ReqPauseGame();
            break;
        case EVENT_RUN_RESUME:
            OnResume();
            break;
        case EVENT_RUN_QUIT_TUTORIAL:
            OnQuit(ReadI32(event));
            break;
        case EVENT_RUN_RESTART:
            TryReStartGame();
            break;
        case EVENT_RUN_QUICK_START:
            OnQuickStart();
            break;
        case EVENT_RUN_QUIT:
            // With a frame-limit offer due, the quit is held back: its target is stored and
            // OnProcessReqLimitFrame asks first. The answer sends the same event again, and by
            // then the flag is clear, so the second pass reaches OnQuitInGame.
            if (limitFrameOfferDue) {
                pendingQuitState = ReadI32(event);
                OnProcessReqLimitFrame(EVENT_RUN_QUIT);
            } else {
                OnQuitInGame(ReadI32(event));
            }
            break;
        case EVENT_RUN_RESTART_TUTORIAL:
            // The profile is put back into the tutorial before OnRetry, because OnRetry reads the
            // tutorial flag to choose between starting the main part directly and playing the
            // run-in.
            if (ProfileManager::self != nullptr) {
                ProfileManager::self->EndTutorial();
                ProfileManager::self->StartTutorial();
            }
            OnRetry();
            break;
        case EVENT_RUN_TUTORIAL_FINISHED:
            OnTutorialFinished();
            break;
        case EVENT_RUN_HURT_OVER:
            OnProcessHurtEnd();
            break;
        case EVENT_RUN_ITEM_ANIMATION_OVER:
            ReqRebornCheck();
            break;
        case EVENT_RUN_REVIVE_ACCEPTED:
            // The recovery file holds the revive's crystals, so a crash before the settlement
            // still reports them.
            if (GameData* data = GameRunData()) {
                data->Save();
            }
            OnResume();
            if (PlayerManager::self != nullptr) {
                PlayerManager::self->ReqReborn();
            }
            break;
        case EVENT_RUN_REVIVE_DECLINED:
            // ReqRebornCheck paused the game for the offer. The slow-down that ends the run is
            // played in the running game, so it has to resume first.
            OnResume();
            ReqGameOverDuration();
            break;
        case EVENT_RUN_REVIVE_CRYSTALS_SHORT:
            ShowGoToPurchase();
            break;
        case EVENT_RUN_REVIVE_WITHOUT_PAGE:
            ReqReborn();
            break;
        default:
            break;
        }
        return;
    }
    if (event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
    // Second half of EVENT_RESULTS_QUIT: that case stored the target in quitMenuState before it
    // opened the rank page, and closing the page uses it here.
    case EVENT_RANK_CHANGE_CLOSED:
        if (MatchKind() != 0) {
            ShowChallengeResult();
        } else {
            OnQuit(quitMenuState);
        }
        break;
    case EVENT_RESULTS_QUIT: {
        const GameData* data = GameRunData();
        // Overtaken friends are shown before anything else, then a match result, then the exit. A
        // player with both sees the rank page first and gets to the match result through
        // EVENT_RANK_CHANGE_CLOSED.
        if (data != nullptr && data->friendsExceeded) {
            quitMenuState = ReadI32(event);
            PostPage(EVENT_SHOW_RUN_PAGE, MAIN_SCENE_GUI_RANK_CHANGE);
        } else if (MatchKind() != 0) {
            ShowChallengeResult();
        } else {
            OnQuit(ReadI32(event));
        }
        break;
    }
    case EVENT_SHARE_FAILED:
        OnShareFailed(event->mData);
        break;
    case EVENT_REPLY_SETTLE_GAME:
        OnSettleGame(ReadI32(event));
        break;
    case EVENT_KICKED_OFF: {
        // The payload is the network operations' reply: the code and the server's text.
        const auto* reply = static_cast<const NetEventData*>(event->mData);
        BeKickOffByServer(reply != nullptr ? reply->result : 0,
                          reply != nullptr ? reply->message.c_str() : nullptr);
        break;
    }
    case EVENT_REPLY_START_NEW_GAME:
        OnTryStartGame(ReadI32(event));
        break;
    case EVENT_REPLY_FINISH_ORI_CHALLENGE:
    case EVENT_REPLY_FINISH_ACCEPT_CHALLENGE:
        OnFinishChallenge(ReadI32(event));
        break;
    case EVENT_WORLD_MATCH_ENDED:
        // Only the report of the run's own end leads to the settlement page: once the waiting
        // page is up its polls hear "run ended" too, and the page must stay.
        if (!matchWaitingShown) {
            OnFinishChallenge(ReadI32(event));
        }
        break;
    case EVENT_MESSAGING_WAKE_UP:
        ShareUtils::OnAppWakeUp(event->mData);
        break;
    case EVENT_RUN_MAIN_PART_STARTS:
        OnStartMainGame();
        break;
    case EVENT_FPS_ANALYSIS_RESULT:
        OnFPSAnalyzerRes(event->mData != nullptr ? *static_cast<const uint32_t*>(event->mData) : 0u);
        break;
    case EVENT_APP_BECAME_ACTIVE:
        if (NPCSSocketService::self != nullptr) {
            NPCSSocketService::self->SendHeartBeat();
        }
        break;
    case EVENT_APP_RETURNED_QUIT:
        // A finished run has already been settled by OnFinish, so the exit on returning to the app
        // applies just to a run that has not reached its end.
        if (state != kStateFinished) {
            OnQuitInGame(QUIT_MENU_MAIN_MENU);
        }
        break;
    case EVENT_REQUEST_REVIVE:
        ReqReborn();
        break;
    case EVENT_MATCH_RESULT_QUIT:
    case EVENT_MATCH_RESULT_QUIT_FOLLOW_UP:
        // Set before OnQuit, which reads it to decide whether the match data is cleared. The
        // follow-up event keeps the data for what comes after this run; the plain quit drops it.
        keepChallengeData = event->mId == EVENT_MATCH_RESULT_QUIT_FOLLOW_UP;
        OnQuit(ReadI32(event));
        break;
    default:
        break;
    }
}

void GameAIComp::OnFinalize() {
    Zudad::AIComponent::OnFinalize();
    // An existing player manager is kept and used. CreateInGameEntities repeats this check,
    // because ReqReleaseInGameEntities destroys the manager.
    if (PlayerManager::self == nullptr) {
        PlayerManager::Create();
        ownsPlayerManager = true;
    }
    PetManager::Create();
    ThiefManager::Create();
    if (ParticleManager::self != nullptr) {
        ParticleManager::self->TryReadyCase(PARTICLE_EFFECT_LIGHTSHINE, 6, PARTICLE_LAYER_DISPLAY);
    }
}

void GameAIComp::OnRemove(bool destroy) {
    Zudad::AIComponent::OnRemove(destroy);
    if (!destroy) {
        return;
    }
    // The GUI manager entity is removed here and not in ReqReleaseInGameEntities, because
    // ShowProfile calls that method and then posts a page to be shown.
    ReqReleaseInGameEntities();
    RemoveById(sceneGuiMgrId);
    if (GameConfig::self != nullptr) {
        GameConfig::self->HoldJumpAreaRight(false);
    }
}

void GameAIComp::ReqReleaseInGameEntities() {
    // The player manager's pointer to the scene spawner is cleared before the spawner is removed
    // below, so it never holds an entity that is gone. The method may run twice, from ShowProfile
    // and again from OnRemove; the second time the ids are 0 and the pointers null.
    if (PlayerManager::self != nullptr) {
        PlayerManager::self->SetSceneSpawner(nullptr);
        PlayerManager::self->ClearAllCharactors();
        PlayerManager::DestroyInstance();
    }
    ownsPlayerManager = false;
    if (PetManager::self != nullptr) {
        PetManager::self->DestroyPet();
        PetManager::DestroyInstance();
    }
    RemoveByRef(roleShadow);
    RemoveByRef(petShadow);
    RemoveByRef(boxShadow);
    RemoveByRef(sceneSpawner);
    if (ThiefManager::self != nullptr) {
        ThiefManager::self->DestroyThief();
        ThiefManager::DestroyInstance();
    }
    RemoveById(backgroundId);
    RemoveById(cameraId);
    RemoveById(surroundEffectId);
    RemoveById(showScoreId);
    RemoveById(startPlayId);
    RemoveById(startPlayComicId);
    RemoveById(useItemId);
    RemoveById(normalMaskId);
    RemoveById(bonusMaskId);
    RemoveByRef(friendHeadSpawner);
}

// ---- Start ----

void GameAIComp::OnStart() {
    const bool tutorialRun = IsGameTutorialRun();
    GameData* data = GameRunData();
    if (ConfigCenter::self != nullptr && ConfigCenter::self->GetAlternateBGModel() != nullptr) {
        AlternateBGModel* backgrounds = ConfigCenter::self->GetAlternateBGModel();
        backgrounds->PollBGInfo(tutorialRun);
        // The style is taken from the background model before CreateInGameEntities runs, so the
        // entities made there find it already set in the run's data.
        if (data != nullptr) {
            data->SetGameStyle(static_cast<GameStyle>(backgrounds->GetGameType()));
        }
    }
    if (!tutorialRun) {
        uint32_t entries = 0;
        uint32_t realFriends = 0;
        uint32_t threshold = 0;
        if (ProfileManager::self != nullptr) {
            const PageRank& friends = ProfileManager::self->GetRankModel().GetPageRank(RANK_TYPE_CLASSIC);
            entries = static_cast<uint32_t>(friends.entries.size());
            realFriends = static_cast<uint32_t>(friends.GetNumRealFriends());
            threshold = ProfileManager::self->GetPlayerData().GetInviteThreshold();
        }
        // The invitation is asked for at the end of the run when both counts are low. With a
        // threshold of 5, a list of 5 entries with 4 real friends asks for it (5 < 6 and 4 < 5),
        // while 6 entries or 5 real friends do not. A threshold of 0, also the value without a
        // profile, never asks.
        if (entries < threshold + 1 && realFriends < threshold && LocalSaveHelper::self != nullptr) {
            LocalSaveHelper::self->SetReqInviteWhenGameEnd(true);
        }
    } else if (GameConfig::self != nullptr) {
        // Held for the whole tutorial run and let go in OnRemove when the component is destroyed.
        GameConfig::self->HoldJumpAreaRight(true);
    }
    CreateInGameEntities(tutorialRun);
    // The states the run draws, drawn once while it loads: the GL driver prepares its code for a
    // state the first time it meets it, which would otherwise cost a run's frame milliseconds.
    if (NP2DSRenderStep::sInstance != nullptr) {
        NP2DSRenderStep::sInstance->WarmDrawStatesFromFile();
    }
    ResetLimitFrameUnlessForced();
    state = kStateStarted;
    // The tutorial has no run-in, so its main part begins at once. Other runs wait in BeginRunIn
    // until EVENT_RUN_MAIN_PART_STARTS brings them to OnStartMainGame.
    if (tutorialRun) {
        OnStartMainGame();
        PostEntities(kEventTutorialStarts);
    } else {
        BeginRunIn();
    }
}

void GameAIComp::CreateInGameEntities(bool tutorialRun) {
    // The calls on the player manager further down have no null check, so it must exist from here
    // on.
    if (PlayerManager::self == nullptr) {
        PlayerManager::Create();
        ownsPlayerManager = true;
    }
    const GameData* data = GameRunData();
    cameraId = CreateId(GameStrDef::CAMERA);
    backgroundId = CreateId(GameStrDef::BACKGROUND);
    sceneGuiMgrId = CreateId(GameStrDef::MAIN_SCNEN_GUI_MGR);
    roleShadow = Create(GameStrDef::SHADOW);
    if (!tutorialRun) {
        if (PetManager::self != nullptr) {
            PetManager::self->CreatePet();
        }
        if (data != nullptr && data->thiefRun && ThiefManager::self != nullptr) {
            ThiefManager::self->CreateThief();
        }
    }
    petShadow = Create(GameStrDef::SHADOW);
    boxShadow = Create(GameStrDef::SHADOW);
    PlayerManager::self->ReqCreateCharactors();
    // The spawner has to exist before the next two calls: InitShadows hands it to each shadow, and
    // the player manager keeps a pointer to it until the release.
    sceneSpawner = Create(GameStrDef::SCENESPAWNER);
    InitShadows();
    PlayerManager::self->SetSceneSpawner(sceneSpawner);

    surroundEffectId = CreateId(GameStrDef::SURROUND_EFFECT);
    showScoreId = CreateId(GameStrDef::SHOW_SCORE);
    if (!tutorialRun) {
        startPlayId = CreateId(GameStrDef::START_PLAY);
        startPlayComicId = CreateId(GameStrDef::START_PLAY_COMIC);
    }
    useItemId = CreateId(GameStrDef::INGAME_USE_ITEM);
    // The friends' markers belong to online runs outside the tutorial. In other runs the pointer
    // stays null, which RemoveByRef accepts.
    if (IsGameOnline() && !tutorialRun) {
        friendHeadSpawner = Create(GameStrDef::FRIENDHEADSPAWNER);
    }
    normalMaskId = CreateMaskId(false);
    bonusMaskId = CreateMaskId(true);
}

void GameAIComp::InitShadows() {
    // Called at the start and again by OnRetry, so the runner's shadow follows the mount data as
    // it stands at that moment: the mount's shape with a mount, the player's without one. A shadow
    // that could not be created, or has no visual, is passed over.
    const GameData* data = GameRunData();
    const bool mounted = data != nullptr && data->GetGameMountData().type != MOUNTS_NONE;
    const struct {
        Zudad::Entity* entity;
        int32_t type;
    } shadows[] = {
        {roleShadow, mounted ? SHADOW_MOUNT : SHADOW_PLAYER},
        {petShadow, SHADOW_PET},
        {boxShadow, SHADOW_THIEF},
    };
    for (const auto& shadow : shadows) {
        auto* visual = shadow.entity != nullptr
                           ? shadow.entity->GetComponent<ShadowVisualComp>(kFamilyNuboVisual)
                           : nullptr;
        if (visual != nullptr) {
            visual->Init(shadow.type, sceneSpawner);
        }
    }
}

void GameAIComp::BeginRunIn() {
    PostEntities(EVENT_RUN_IN_BEGINS);
    if (PlayerManager::self != nullptr) {
        PlayerManager::self->SetRunIn(true);
    }
    // The intro tells the runner when to run in; a run without one (no "StartPlay" template)
    // must not leave the runner waiting off screen.
    if (startPlayId == 0) {
        PostEntities(EVENT_RUN_IN_RUNNER_STARTS);
    }
}

void GameAIComp::OnStartMainGame() {
    // Ends the run-in. From here frame rates may be gathered, which OnQuit turns off again so that
    // loading the next world is not measured.
    if (PlayerManager::self != nullptr) {
        PlayerManager::self->SetRunIn(false);
    }
    if (FpsAnalyzeModel* analyzer = FpsAnalyzer()) {
        analyzer->SetCanStatistic(true);
    }
    if (!IsGameTutorialRun()) {
        PostAI(EVENT_RUN_MAIN_GAME_BEGINS);
    }
    r3aLog("GameAIComp: a run starts at speed %.0f",
           static_cast<double>(PlayerManager::self != nullptr ? PlayerManager::self->GetBaseSpeed() : 0.0f));
}

void GameAIComp::OnUpdate(float dt) {
    Zudad::AIComponent::OnUpdate(dt);
    // A positive gameOverTimeLeft doubles as the sign that the run is ending. The run's clock
    // stands still during the slow-down and otherwise grows by dt times 10000 with the fraction
    // cut off, so a dt of 0.016 adds 160.
    if (gameOverTimeLeft > 0.0f) {
        UpdateOverEnd(dt);
    } else if (GameData* data = GameRunData()) {
        data->runTime += static_cast<uint32_t>(dt * 10000.0f);
    }
}

// ---- Pause and resume ----

void GameAIComp::ReqPauseGame() {
    // The pause goes out as an event, which also comes back to this component and leads to
    // OnPause, so other listeners on the AI manager hear of it too. The page is shown afterwards.
    PostAI(EVENT_RUN_PAUSE);
    if (IsGameTutorialRun()) {
        PostEntities(kEventTutorialPaused);
    } else {
        PostPage(EVENT_SHOW_RUN_PAGE, MAIN_SCENE_GUI_CONTROLLER);
    }
}

void GameAIComp::OnPause() {
    // Besides stopping the game this asks for the frame limit, since a still picture needs no high
    // rate. OnResume lifts the limit again unless it is forced.
    PauseGame();
    ReqLimitFrame();
    state = kStatePaused;
}

void GameAIComp::OnResume() {
    ResumeGame();
    if (FpsAnalyzeModel* analyzer = FpsAnalyzer()) {
        analyzer->SetResumed(true);
    }
    ResetLimitFrameUnlessForced();
    state = kStateResumed;
}

// ---- Death, revive and game over ----

void GameAIComp::OnProcessHurtEnd() {
    // Read before anything changes the runner: the log is how a watcher of the run learns why.
    const Zudad::Entity* runner = PlayerManager::self != nullptr ? PlayerManager::self->GetCurCharactor() : nullptr;
    const auto* dead = runner != nullptr ? runner->GetComponent<PlayerAIComp>(Zudad::kFamilyAI) : nullptr;
    r3aLog("GameAIComp: the runner died (cause %d)", dead != nullptr ? static_cast<int>(dead->GetDeadType()) : -1);
    PostAI(EVENT_AI_RESUME);
    const GameData* data = GameRunData();
    // A saving item is considered just for a death before the first revive; after one, the revive
    // check comes directly.
    if (data != nullptr && data->reviveCount != 0) {
        ReqRebornCheck();
        return;
    }
    bool itemCanSave = false;
    // The answer comes back through the pointer: a listener sets the flag while the event is being
    // handled. The next line reads it at once, so this event cannot be queued for later.
    PostAI(EVENT_RUN_ASK_SAVING_ITEM, &itemCanSave);
    if (itemCanSave) {
        PostAI(EVENT_RUN_OFFER_SAVING_ITEM);
        return;
    }
    ReqRebornCheck();
}

void GameAIComp::ReqRebornCheck() {
    // Without run data or a profile both counts are 0, and 0 >= 0 ends the run instead of offering
    // a revive that could not be paid for. With a maximum of 2, the third death ends it.
    const GameData* data = GameRunData();
    const uint32_t revives = data != nullptr ? data->reviveCount : 0;
    const uint32_t max = ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerData().GetRebornMax() : 0;
    if (revives >= max) {
        ReqGameOverDuration();
        return;
    }
    OnPause();
    PostGUI(EVENT_MENU_REVIVE_OFFER);
}

void GameAIComp::ReqReborn() {
    GameData* data = GameRunData();
    if (data == nullptr || ProfileManager::self == nullptr) {
        PostAI(EVENT_RUN_REVIVE_DECLINED);
        return;
    }
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    // The price depends on how many revives the run has had. An empty list means no price is known
    // and counts as a refusal, not as a free revive.
    const std::vector<uint32_t> info = player.GetRebornReqInfo(data->reviveCount);
    const uint64_t cost = info.empty() ? 0 : info.front();
    // 64-bit sum: the crystals already spent come from the recovery file.
    if (!info.empty() && player.GetCrystal() >= cost + data->reviveCrystals) {
        data->StRebornInfo(static_cast<uint32_t>(cost));
        PostAI(EVENT_RUN_REVIVE_ACCEPTED);
    } else {
        PostAI(EVENT_RUN_REVIVE_DECLINED);
    }
}

void GameAIComp::ShowGoToPurchase() {
    constexpr int32_t kPurchaseCrystals = 0;
    // Button 1 gives up the revive and so leads to the end of the run. Another button posts
    // nothing, which leaves the offer open.
    PopupGUI::ShowNotEnoughMsg(kPurchaseCrystals, [](int32_t button, int64_t) {
        if (button == 1) {
            PostAI(EVENT_RUN_REVIVE_DECLINED);
        }
    });
}

void GameAIComp::ReqGameOverDuration() {
    // Starts the slow-down that OnUpdate hands to UpdateOverEnd. OnGameOver follows when the time
    // has run out, not here.
    gameOverTimeLeft = kGameOverDuration;
    // The base speed: the current one already carries the screen's speed scale, which setting it
    // back would apply a second time.
    gameOverSpeed = PlayerManager::self != nullptr ? PlayerManager::self->GetBaseSpeed() : 0.0f;
    PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_GAME_OVER_SOUND);
}

void GameAIComp::UpdateOverEnd(float dt) {
    gameOverTimeLeft -= dt;
    // The time is set to exactly 0 so that OnUpdate stops coming here and OnGameOver is called
    // once. The speed is set to 0 as well, because the last step before this one still left some.
    if (gameOverTimeLeft <= 0.0f) {
        gameOverTimeLeft = 0.0f;
        if (PlayerManager::self != nullptr) {
            PlayerManager::self->SetCurSpeed(0.0f);
        }
        OnGameOver();
        return;
    }
    if (PlayerManager::self != nullptr) {
        // The speed falls in a straight line with the time left: from a base speed of 600, half
        // the duration left gives 300 and a quarter gives 150.
        PlayerManager::self->SetCurSpeed(gameOverTimeLeft * (1.0f / kGameOverDuration) * gameOverSpeed);
    }
}

void GameAIComp::OnGameOver() {
    // The offer comes before the ending. Its answer sends EVENT_RUN_GAME_OVER again, and with the
    // flag cleared the call then goes on to the tutorial's or the normal end.
    if (limitFrameOfferDue) {
        OnProcessReqLimitFrame(EVENT_RUN_GAME_OVER);
    } else if (IsGameTutorialRun()) {
        OnTutorialOver();
    } else {
        OnFinish();
    }
}

void GameAIComp::OnFinish() {
    PauseGame();
    // Online the results page waits for the settlement reply in OnSettleGame. Offline no reply
    // comes, so the page is posted directly. A guest has no results page and goes straight to the
    // login.
    if (IsGameOnline()) {
        PopupGUI::ShowNetworkWaiting(true);
        SettleAndLog();
    } else if (Version() == GameVersionGuest) {
        OnQuit(QUIT_MENU_LOGIN);
    } else {
        SettleAndLog();
        PostPage(EVENT_SHOW_RUN_PAGE, MAIN_SCENE_GUI_PROFILE);
    }
    ReqLimitFrame();
    state = kStateFinished;
}

void GameAIComp::SettleAndLog() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    // Read before SettleGame, which may end the run. If no run was on, the last settlement belongs
    // to an earlier run and must not be logged as this one.
    const bool wasInGame = ProfileManager::self->IsInGame();
    ProfileManager::self->SettleGame();
    if (!wasInGame) {
        return;
    }
    const ProfileManager::Settlement& run = ProfileManager::self->GetLastSettlement();
    r3aLog("GameAIComp: run over: distance %u m, score %u, final score %u, coins %u, deaths %u",
           static_cast<unsigned>(run.distance), static_cast<unsigned>(run.score),
           static_cast<unsigned>(run.finalScore), static_cast<unsigned>(run.coins),
           static_cast<unsigned>(run.deaths));
}

// ---- Settlement ----

void GameAIComp::OnSettleGame(int32_t result) {
    HideNetworkLoadIfShown();
    // Read once at the top, because OnQuit in the branches below can reset the match data.
    const uint32_t match = MatchKind();
    // A duplicate counts as settled for a match, so the match still gets finished. Outside a match
    // it shows a message, and it never adds to the play count. So -8 in match kind 1 goes on to
    // FinishChanllenge uncounted, while 0 does the same and is counted.
    if (result == 0 || result == kSettleDuplicate) {
        if (match == 2) {
            // The waiting box is already hidden and the reply arrives as EVENT_WORLD_MATCH_ENDED,
            // which leads to OnFinishChallenge and from there to the results page.
            if (NetworkOpManager::self != nullptr) {
                NetworkOpManager::self->RequestWorldPVPMatchStatus(3, false);
            }
        } else if (match == 1) {
            PopupGUI::ShowNetworkWaiting(false);
            FinishChanllenge();
        } else if (result == 0) {
            // The player left in mid-run: OnQuitInGame stored the target and marked the state, so
            // the exit put off until this reply happens now instead of the results page.
            if (state == kStateLeaving) {
                OnQuit(quitMenuState);
            } else {
                ShowProfile();
            }
        } else {
            PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Settle_Error_Dupplicate_Request"),
                                  kButtonConfirm, [this](int32_t, int64_t) { OnShowSettleFailed(); });
        }
        if (result == 0 && LocalSaveHelper::self != nullptr) {
            LocalSaveHelper::self->AddPlayCount();
            LocalSaveHelper::self->SaveLocalInfo();
        }
    } else if (result >= kFirstNetworkCode) {
        OnQuit(QUIT_MENU_HALL);
    } else {
        PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Settle_Game_Abnormal"), kButtonConfirm,
                              [this](int32_t, int64_t) { OnShowSettleFailed(); });
        if (ProfileManager::self != nullptr) {
            ProfileManager::self->GetPlayerData().RecoverProps();
        }
    }
    // Reached on each outcome, and on a failed settlement after RecoverProps, so props are given
    // back before the run's record of them is emptied.
    if (GameData* data = GameRunData()) {
        data->ClearConsumedProps();
    }
}

void GameAIComp::OnShowSettleFailed() {
    // The match kind is read while the argument is built, before OnQuit clears the match data.
    // Read afterwards, a world match would lead to the hall.
    OnQuit(MatchKind() == 2 ? QUIT_MENU_WORLD_MATCH : QUIT_MENU_HALL);
    state = kStateLeaving;
}

void GameAIComp::ShowProfile() {
    // The run's entities and textures are freed before the results page comes up, except in
    // offline play, which keeps them. The GUI manager entity stays, as it is not among those
    // released.
    if (!IsOffline()) {
        ReqReleaseInGameEntities();
        if (ResManager::self != nullptr) {
            ResManager::self->ReqReleaseInGameTextures();
        }
    }
    PostPage(EVENT_SHOW_RUN_PAGE, MAIN_SCENE_GUI_PROFILE);
}

// ---- Leaving the run ----

void GameAIComp::OnQuitInGame(int32_t quitState) {
    if (IsGameOnline()) {
        // Online the exit happens in two steps: the target is kept here and the state becomes
        // leaving at the end, and OnSettleGame uses both when the reply arrives.
        quitMenuState = quitState;
        PopupGUI::ShowNetworkWaiting(true);
        SettleAndLog();
    } else {
        // No settlement reply comes offline: the abandoned run is settled here, as a retry's is,
        // so its score, distance and time count.
        SettleAndLog();
        OnQuit(quitState);
    }
    state = kStateLeaving;
}

void GameAIComp::OnQuit(int32_t quitState) {
    if (!keepChallengeData) {
        if (GameData* data = GameRunData()) {
            data->match.Reset();
        }
    }
    if (FpsAnalyzeModel* analyzer = FpsAnalyzer()) {
        analyzer->SetCanStatistic(false);
    }
    PostAI(EVENT_AI_PAUSE);
    // Offline there is no hall of pages to come back to but the main one; a guest has no menu at
    // all (its pages are the logged-in player's), so a guest's run leads back to the login page.
    QuitTarget target = IsOffline() ? QuitTarget{LOAD_MAIN_MENU, false} : QuitTargetOf(quitState);
    if (Version() == GameVersionGuest) {
        target = QuitTarget{LOAD_LOGIN, false};
    }
    if (target.notices) {
        if (NoticeModel::self != nullptr) {
            NoticeModel::self->ResetMaqueeNotice();
        }
        if (NetworkOpManager::self != nullptr) {
            NetworkOpManager::self->RequestNotice(0);
        }
    }
    if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
        Game::self->GetWorldLoader()->Load(target.type, true);
    }
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->ResetSetting();
    }
    // The run may have been paused on its way here, by OnFinish for one, and a pause left on would
    // carry over into the world being loaded.
    ResumeGame();
    state = kStateLeaving;
}

void GameAIComp::TryReStartGame() {
    // The abandoned run is settled before anything starts again, so its score and time count.
    SettleAndLog();
    if (!IsGameOnline()) {
        if (ProfileManager::self != nullptr) {
            ProfileManager::self->StartNewGame();
        }
        OnRetry();
    } else {
        PopupGUI::ShowNetworkWaiting(true);
    }
    state = kStateRestarting;
}

void GameAIComp::OnQuickStart() {
    // Unlike TryReStartGame this settles nothing. Online the start reply continues in
    // OnTryStartGame; offline the new run begins at once.
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->StartNewGame();
    }
    if (!IsGameOnline()) {
        OnRetry();
    } else {
        PopupGUI::ShowNetworkWaiting(true);
    }
    state = kStateStarted;
}

void GameAIComp::OnTryStartGame(int32_t result) {
    HideNetworkLoadIfShown();
    if (ForceTrialExpiryOfStartReply(result)) {
        return;
    }
    switch (result) {
    // Button 0 leaves for the wings menu. With another button the player stays where they are and
    // no run starts.
    case kStartWingsShort:
        PopupGUI::ShowNotEnoughMsg(kCurrencyWings, [this](int32_t button, int64_t) {
            if (button == 0) {
                OnQuit(QUIT_MENU_PAGE_6);
            }
        });
        break;
    default:
        // A reply of 0 comes here. The controller page is hidden first, since OnRetry sets the
        // game running again beneath it.
        PostPage(EVENT_HIDE_RUN_PAGE, MAIN_SCENE_GUI_CONTROLLER);
        OnRetry();
        break;
    }
}

void GameAIComp::OnRetry() {
    PostAI(EVENT_AI_RESUME);
    // A slow-down still under way would otherwise go on into the new run and end it.
    gameOverTimeLeft = 0.0f;
    if (PlayerManager::self != nullptr) {
        // Characters are cleared before new ones are made, while the camera, background, spawner
        // and other entities are kept and told of the new run by EVENT_RUN_RETRIED. InitShadows
        // comes after that event, and the game resumes once everything is in place.
        PlayerManager::self->ClearAllCharactors();
        PlayerManager::self->ReqCreateCharactors();
    }
    if (ThiefManager::self != nullptr) {
        ThiefManager::self->DestroyThief();
        ThiefManager::self->CreateThief();
    }
    PostEntities(EVENT_RUN_RETRIED);
    PostEntities(EVENT_RESET_RUN_PAGES);
    InitShadows();
    if (PetManager::self != nullptr) {
        PetManager::self->Reset();
    }
    if (PlayAudioMgr::self != nullptr) {
        PlayAudioMgr::self->StopAllSFX();
    }
    ResetLimitFrameUnlessForced();
    ResumeGame();
    if (IsGameTutorialRun()) {
        OnStartMainGame();
    } else {
        BeginRunIn();
    }
}

// ---- Tutorial run ----

void GameAIComp::OnTutorialFinished() {
    if (GameData* data = GameRunData()) {
        data->tutorialPause = true;
    }
    PauseGame();
    ReqLimitFrame();
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->EndTutorial();
    }
    PostEntities(kEventTutorialFinished);
}

void GameAIComp::OnTutorialOver() {
    PauseGame();
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->EndTutorial();
    }
    PostEntities(kEventTutorialOver);
    state = kStateFinished;
}

// ---- Matches ----

void GameAIComp::ShowChallengeResult() {
    const GameData* data = GameRunData();
    // The player who accepted a challenge sees the result at once, as the other side has already
    // played. The challenger and a player in a world match get the waiting page.
    const bool acceptedChallenge = data != nullptr && data->match.matchKind == 1 && !data->match.originator;
    // Once set it stays set, so later EVENT_WORLD_MATCH_ENDED reports no longer reach
    // OnFinishChallenge and can't replace the waiting page.
    matchWaitingShown = matchWaitingShown || !acceptedChallenge;
    PostPage(EVENT_SHOW_RUN_PAGE, acceptedChallenge ? MAIN_SCENE_GUI_PVP_RESULT : MAIN_SCENE_GUI_PVP_WAITING);
}

void GameAIComp::FinishChanllenge() {
    const GameData* data = GameRunData();
    if (data == nullptr || NetworkOpManager::self == nullptr) {
        return;
    }
    // The opponent's account is sent, not the player's own: the challenger is side A and names
    // side B, while the one who accepted names side A.
    if (data->match.originator) {
        NetworkOpManager::self->FinishOriChallenge(data->match.sideB.accountId, data->match.challengeId,
                                                   data->gameMode);
    } else {
        NetworkOpManager::self->FinishAcceptChallenge(data->match.sideA.accountId, data->match.challengeId,
                                                      data->gameMode);
    }
}

void GameAIComp::OnFinishChallenge(int32_t result) {
    HideNetworkLoadIfShown();
    if (result == 0) {
        ShowProfile();
    } else if (result >= kFirstNetworkCode) {
        // The kind is read before OnQuit resets the match. A world match goes back to its own
        // menu, another one to the target stored last.
        OnQuit(MatchKind() == 2 ? QUIT_MENU_WORLD_MATCH : quitMenuState);
    } else {
        PopupGUI::ShowMessage(PopupGUI::GetErrorDesc(result), kButtonConfirm,
                              [this](int32_t, int64_t) { OnShowSettleFailed(); });
    }
}

// ---- Server and platform notices ----

void GameAIComp::BeKickOffByServer(int32_t code, const char* text) {
    PauseGame();
    if (NPCSSocketService::self != nullptr) {
        NPCSSocketService::self->Close(true);
    }
    HideNetworkLoadIfShown();
    // The code travels as the box's user data and returns as a 64-bit value in the callback, where
    // it decides how far the logout goes. Nothing is left or logged out until the player confirms;
    // until then the game stays paused.
    PopupGUI::ShowMessage(
        NetworkOpManager::GetKickOffTipMsg(code, text != nullptr ? text : ""), kButtonConfirm, kButtonNone,
        [this](int32_t, int64_t userData) {
            OnQuit(QUIT_MENU_LOGIN);
            if (ProfileManager::self != nullptr) {
                ProfileManager::self->Logout(NetworkOpManager::NeedLogout(static_cast<int32_t>(userData)));
            }
            state = kStateLeaving;
        },
        code);
}

void GameAIComp::OnShareFailed(const void* shareRet) {
    const auto* share = static_cast<const ShareRet*>(shareRet);
    if (share == nullptr) {
        return;
    }
    const std::string text =
        share->flag == kShareOwnDescription ? share->desc : ShareModel::GetShareFailedDesc(share->flag);
    if (!text.empty()) {
        PopupGUI::ShowMessage(text, kButtonConfirm);
    }
}

// ---- Frame-rate relief ----

void GameAIComp::OnFPSAnalyzerRes(uint32_t lowFrameRate) {
    if (lowFrameRate == 0 || GameConfig::self == nullptr) {
        return;
    }
    r3aLog("FPS is Low, Changed automaticly!\n");
    // Levels 0 to 2 are steps that can still be taken; from 3 on there is nothing more to lower.
    // The tip is shown just with the first step, the flag keeping it from coming back.
    const uint16_t level = GameConfig::self->GetNextOptimizationLevel();
    if (level >= 3) {
        return;
    }
    if (!GameConfig::self->IsOptimizationWarningShown()) {
        GameConfig::self->SetOptimizationWarningShown(true);
        PopupGUI::ShowTipsMsg(StrUtils::GetLocalizetionString("TEXT_AutoOptimize_TipsWarning"), kReliefTipSeconds);
    }
    OnAutoOptimization(level);
}

void GameAIComp::OnAutoOptimization(uint16_t level) {
    if (GameConfig::self == nullptr) {
        return;
    }
    switch (level) {
    case 0:
        PostEntities(EVENT_FRAME_RATE_EFFECTS_OFF);
        GameConfig::self->UseVisualEffect(false);
        break;
    case 1: {
        uint32_t taken = 0;
        // Listeners report through the pointer whether they became lighter. The count is read
        // right after the call, so they must answer while the event is handled.
        PostEntities(EVENT_FRAME_RATE_LIGHTER_EFFECTS, &taken);
        // Marked as taken before the next level is asked for below, so the recursion moves on
        // instead of choosing this level again.
        GameConfig::self->SetOptimizationFlag(1, true);
        if (taken == 0) {
            // Nothing became lighter: the next level is taken at once.
            const uint16_t next = GameConfig::self->GetNextOptimizationLevel();
            if (next < 3) {
                OnAutoOptimization(next);
            }
        }
        break;
    }
    case 2:
        // Nothing changes in mid-run: the flag just makes the next quit or game over ask the
        // player, so no box interrupts the running. A player who refused before is not asked
        // again.
        if (GameConfig::self->IsLimitFrameOfferAllowed()) {
            limitFrameOfferDue = true;
        }
        break;
    default:
        break;
    }
}

void GameAIComp::OnProcessReqLimitFrame(int32_t eventId) {
    // Cleared before the box opens, because the held event passes the same check again after the
    // answer and would otherwise ask without end.
    limitFrameOfferDue = false;
    pendingEventId = eventId;
    PopupGUI::ShowConfirmMessage(StrUtils::GetLocalizetionString("TEXT_AutoOptimize_LimitFrame_IOS"),
                                 [this](int32_t button, int64_t) { OnConfirmLimitFrame(button); });
    OnPause();
}

void GameAIComp::OnConfirmLimitFrame(int32_t button) {
    if (GameConfig::self != nullptr) {
        // Button 0 keeps the limit on for good, since ResetLimitFrameUnlessForced then leaves it
        // alone. Another button stops later offers. Either way the held event goes on.
        if (button == 0) {
            GameConfig::self->SetForceLimitFrame(true);
        } else {
            GameConfig::self->SetLimitFrameOfferAllowed(false);
        }
    }
    // Cleared before the held event runs, which reads its own copy.
    int32_t quitState = pendingQuitState;
    pendingQuitState = 0;
    // The payload points to a local variable, which works because OnEvent is called directly and
    // finishes before this method returns. A held game over finds the stored quit state at 0 and
    // so carries no payload.
    Zudad::Event held(EVENT_CATEGORY_RUN_CONTROL, pendingEventId, quitState != 0 ? &quitState : nullptr);
    OnEvent(&held);
}

} // namespace HalvornGame
