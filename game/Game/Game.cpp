/*
 * Ties the game's services to the framework's callbacks. OnCreateManagers builds them in
 * dependency order, OnInitialize loads the first content, the per-frame hooks update and draw
 * them, and OnReleaseManagers takes them down. Within a frame the hooks split the work by mPaused:
 * sockets, timers, touches and GUI go on during a pause, while the world, its particles and the
 * sound managers stop. The services are reached through global pointers, which the per-frame hooks
 * test for null before use.
 */
#include "Game.h"

#include <vector>

#include "AIManager.h"
#include "AudioManager.h"
#include "ConfigCenter.h"
#include "DemoStage.h"
#include "FpsModule.h"
#include "GameConfig.h"
#include "LBSNoteMananger.h"
#include "LocalSaveHelper.h"
#include "NPAudioManager.h"
#include "NPBGMManagerNew.h"
#include "NPCSSocketService.h"
#include "NPGUIDesktop.h"
#include "NPGUITouchProc.h"
#include "NPIOSLoginService.h"
#include "NPSFXManagerNew.h"
#include "NPSocketManager.h"
#include "NPStreamingManager.h"
#include "NPTouchManager.h"
#include "NetDataLog.h"
#include "NetworkOpManager.h"
#include "NuboVisualManager.h"
#include "PanelCenter.h"
#include "ParticleManager.h"
#include "PhysicsManager.h"
#include "PlayAudioMgr.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ResManager.h"
#include "ResourceUpdateManager.h"
#include "ShareUtils.h"
#include "SormBinLoader.h"
#include "TimerManager.h"
#include "UserImageMgr.h"
#include "UtilsLog.h"
#include "WebViewManager.h"
#include "World.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {
// Particle layers: the scene's and the display's.
constexpr int32_t kLayerScene = 0;
constexpr int32_t kLayerDisplay = 1;

} // namespace

// Built with the object and kept until its end, so the other methods use mFpsModule without a null
// test.
Game::Game() : mFpsModule(std::make_unique<FpsModule>()) {}

// Defined here rather than in the header because the unique_ptr members need the complete
// DemoStage and FpsModule types to delete them.
Game::~Game() = default;

void Game::SetFpsCanRender(bool allowed) {
    mFpsModule->SetCanRender(allowed);
}

// The order matters: a service that is used through its self pointer or accessor here must have
// been created a few lines earlier. When adding one, place it after those it uses and give it a
// matching line in OnReleaseManagers.
void Game::OnCreateManagers() {
    Zudad::Singleton<World>::Create();
    SormBinLoader::Init();
    SormBinLoader::self->SetResPath("Config/");
    Zudad::Singleton<NuboVisualManager>::Create();
    Zudad::Singleton<PhysicsManager>::Create();
    Zudad::Singleton<AudioManager>::Create();
    Zudad::Singleton<ParticleManager>::Create();
    Zudad::Singleton<GameConfig>::Create();
    Zudad::Singleton<ConfigCenter>::Create();
    // Runs after GameConfig exists and before the dialogs do, which is why PopupGUI is created
    // later and picks up what was reported.
    ConfigCenter::self->PreInit();
    Zudad::Singleton<PanelCenter>::Create();
    // Shows what the configuration's start-up reported while there was no dialog yet.
    Zudad::Singleton<PopupGUI>::Create();
    Zudad::Singleton<PlayAudioMgr>::Create();
    Zudad::Singleton<LocalSaveHelper>::Create();
    Zudad::Singleton<ProfileManager>::Create();
    Zudad::Singleton<ResManager>::Create();
    Zudad::Singleton<TimerManager>::Create();
    Zudad::Singleton<UserImageMgr>::Create();
    UserImageMgr::self->Init("HalvornGame");
    WebViewManager::Init();
    Zudad::Singleton<NetDataLog>::Create();
    NetDataLog::self->Init("HalvornGame");
    NPSocketManager::Init();
    Zudad::Singleton<ShareUtils>::Create();
    Zudad::Singleton<LBSNoteMananger>::Create();
    // The login service only borrows the socket service; OnReleaseManagers takes the pointer back
    // before it destroys the socket service.
    NPIOSLoginService::GetInstance()->SetPylonService(NPCSSocketService::GetInstance());
    Zudad::Singleton<NetworkOpManager>::Create();
    NetworkOpManager::self->AddNotifyObsevers();
    UtilsLog::EnableLog(true);
    UtilsLog::StartLog();
    // Left to the end, when the sockets and the network operations have been set up.
    ProfileManager::self->InitHeartBeat();
}

// Not the exact reverse of the creation order: the traffic log is collected and destroyed while
// ProfileManager still knows the account, and GameConfig outlives ProfileManager.
void Game::OnReleaseManagers() {
    Zudad::Singleton<LBSNoteMananger>::DestroyInstance();
    Zudad::Singleton<NetworkOpManager>::DestroyInstance();
    // Until a page shows the traffic statistics, the log is collected at exit so that the day's
    // bytes are kept; a player who never logged in has no account to log them under.
    if (NetDataLog::self != nullptr && ProfileManager::self != nullptr &&
        !ProfileManager::self->GetAccountId().empty()) {
        // The result is thrown away; the call is made for its effect on the log.
        std::vector<NetDataInfo> fortnight;
        NetDataLog::self->GetNetData(fortnight);
    }
    Zudad::Singleton<NetDataLog>::DestroyInstance();
    WebViewManager::ShutDown();
    Zudad::Singleton<UserImageMgr>::DestroyInstance();
    Zudad::Singleton<TimerManager>::DestroyInstance();
    // r3aFrameWorkDone has usually deleted it already.
    Zudad::Singleton<ResourceUpdateManager>::DestroyInstance();
    Zudad::Singleton<ParticleManager>::DestroyInstance();
    // The null test covers all three calls, and the flags have to be cleared while the instance
    // still exists.
    if (ProfileManager::self != nullptr) {
        // A regular exit is no interrupted run.
        ProfileManager::self->SetAccidentOccur(false);
        ProfileManager::self->SetAccident(0);
        Zudad::Singleton<ProfileManager>::DestroyInstance();
    }
    Zudad::Singleton<ResManager>::DestroyInstance();
    Zudad::Singleton<LocalSaveHelper>::DestroyInstance();
    Zudad::Singleton<GameConfig>::DestroyInstance();
    Zudad::Singleton<PlayAudioMgr>::DestroyInstance();
    Zudad::Singleton<PopupGUI>::DestroyInstance();
    Zudad::Singleton<PanelCenter>::DestroyInstance();
    Zudad::Singleton<ConfigCenter>::DestroyInstance();
    Zudad::Singleton<AudioManager>::DestroyInstance();
    Zudad::Singleton<PhysicsManager>::DestroyInstance();
    Zudad::Singleton<NuboVisualManager>::DestroyInstance();
    SormBinLoader::Release();
    Zudad::Singleton<World>::DestroyInstance();
    Zudad::Singleton<ShareUtils>::DestroyInstance();
    UtilsLog::EndLog();
    // Detaches the login service first, so it is not left holding a pointer to the socket service
    // destroyed on the next line.
    NPIOSLoginService::GetInstance()->SetPylonService(nullptr);
    Zudad::Singleton<NPCSSocketService>::DestroyInstance();
    NPSocketManager::Destroy();
}

void Game::OnRegisterComponentPrototype() {
    RegisterComponentPrototype();
}

void Game::OnInitialize() {
    // The demo stage replaces the logo world: after this return the world loader has been asked
    // for nothing, and the later hooks update and draw the stage because mDemoStage is set.
    if (DemoStage::IsWanted()) {
        mDemoStage = std::make_unique<DemoStage>();
        mDemoStage->Load();
        return;
    }
    mWorldLoader->Load(LOAD_LOGO, false);
}

// The stage goes while the entities and services it uses are still there.
void Game::OnDestroy() {
    mDemoStage.reset();
}

void Game::BeforeUpdateInput(float dt) {
    if (NPTouchManager* touches = NPTouchManager::sInstance) {
        touches->Update(dt);
    }
    // Outside any pause test, so frames are counted and the rate is sampled during a pause too.
    mFpsModule->Update(dt);
}

void Game::BeforeUpdatePhys(float step) {
    (void)step;
}

void Game::BeforeUpdateAI(float dt) {
    (void)dt;
}

void Game::AfterUpdateAI(float dt) {
    (void)dt;
    // Sockets are served before the pause test, so a pause does not stall the network.
    NPSocketManager::Update(dt);
    // Timers run while the game is paused too.
    if (TimerManager::self != nullptr) {
        TimerManager::self->Update(dt);
    }
    if (!mPaused) {
        if (ResourceUpdateManager::self != nullptr) {
            ResourceUpdateManager::self->Update(dt);
        }
        if (ProfileManager::self != nullptr) {
            ProfileManager::self->Update(dt);
        }
    }
}

void Game::AfterUpdateDisplay(float dt) {
    (void)dt;
    // A pause skips only the updates. AfterDisplay goes on drawing, so the scene stays on the
    // screen as it last was.
    if (!mPaused) {
        if (NuboVisualManager::self != nullptr) {
            NuboVisualManager::self->Update(dt);
        }
        if (World::self != nullptr) {
            World::self->Update(dt);
        }
        if (ParticleManager::self != nullptr) {
            ParticleManager::self->Update(kLayerScene, dt);
        }
        if (mDemoStage) {
            mDemoStage->Update(dt);
        }
    }
}

void Game::AfterDisplay() {
    if (NuboVisualManager::self != nullptr) {
        NuboVisualManager::self->Display();
    }
    if (ParticleManager::self != nullptr) {
        ParticleManager::self->Render(kLayerScene);
    }
    if (mDemoStage) {
        mDemoStage->Render();
    }
}

// The desktop and the display's particles are updated regardless of mPaused, so a window opened
// over a paused game still reacts. The world loader and both sound managers wait for Resume.
void Game::AfterUpdateHUD(float dt) {
    if (NPTouchManager* touches = NPTouchManager::sInstance) {
        touches->PostUpdate(dt);
    }
    if (NPGUIDesktop* desktop = NPGUIDesktop::sInstance) {
        desktop->Update(dt);
    }
    if (NPStreamingManager* streaming = NPStreamingManager::sInstance) {
        streaming->UpdateStreamingTask();
    }
    if (ParticleManager::self != nullptr) {
        ParticleManager::self->Update(kLayerDisplay, dt);
    }
    if (!mPaused) {
        mWorldLoader->Update(dt);
        if (NPAudioManager* audio = NPAudioManager::sInstance) {
            audio->GetBGMManager()->Update(dt);
            audio->GetSFXManager()->Update(dt);
        }
    }
}

// Drawing order is stacking order: the display's particles lie over the GUI, and the frame-rate
// text lies over both.
void Game::AfterHUD() {
    if (NPGUIDesktop* desktop = NPGUIDesktop::sInstance) {
        desktop->Render();
    }
    if (ParticleManager::self != nullptr) {
        ParticleManager::self->Render(kLayerDisplay);
    }
    mFpsModule->Render();
}

// Offers the touch to the GUI router first and looks at the focus afterwards, so the decision
// already reflects what this very touch did to it. Returns true when the GUI keeps the touch, in
// which case the touch manager never hears of it.
bool Game::BeforeProcessInput(uint16_t type, uint32_t id, int16_t x, int16_t y, int16_t previousX,
                              int16_t previousY) {
    // The identity travels as a 32-bit pattern; the GUI and the touch manager key it signed.
    const int32_t identity = static_cast<int32_t>(id);
    if (NPGUITouchProc* router = NPGUITouchProc::sInstance) {
        switch (type) {
            case NPTouchManager::kTouchDown:
                router->OnTouchDown(identity, x, y, previousX, previousY);
                break;
            case NPTouchManager::kTouchMove:
                router->OnTouchMove(identity, x, y, previousX, previousY);
                break;
            case NPTouchManager::kTouchUp:
                router->OnTouchRise(identity, x, y, previousX, previousY);
                break;
            // Other event types skip the router but can still reach the touch manager below.
            default:
                break;
        }
    }
    // The GUI keeps the touch while one of its controls holds the focus (the desktop itself
    // holds it after a touch on no window) or a modal window is open.
    if (NPGUIDesktop* desktop = NPGUIDesktop::sInstance) {
        NPGUIControl* focus = desktop->GetFocusCtrl();
        if ((focus != nullptr && focus != desktop) || desktop->GetModalTop() != nullptr) {
            return true;
        }
    }
    if (NPTouchManager* touches = NPTouchManager::sInstance) {
        touches->OnEvent(static_cast<int16_t>(type), identity, x, y);
    }
    return false;
}

// The early return keeps the sound calls paired: two calls to Pause give one PauseBGM, and a
// single Resume undoes it.
void Game::Pause() {
    if (mPaused) {
        return;
    }
    mPaused = true;
    if (PlayAudioMgr::self != nullptr) {
        PlayAudioMgr::self->PauseBGM(false);
    }
}

void Game::Resume() {
    if (!mPaused) {
        return;
    }
    mPaused = false;
    if (PlayAudioMgr::self != nullptr) {
        PlayAudioMgr::self->ResumeBGM(false);
    }
}

// Leaves mPaused alone; the request is only passed on to the world loader.
void Game::PopUpPauseWnd() {
    mWorldLoader->PopUpPauseWnd();
}

} // namespace HalvornGame
