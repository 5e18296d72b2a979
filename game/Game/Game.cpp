#include "Game.h"

#include "ConfigCenter.h"
#include "DemoStage.h"
#include "GameConfig.h"
#include "LocalSaveHelper.h"
#include "NPAudioManager.h"
#include "NPBGMManagerNew.h"
#include "NPGUIDesktop.h"
#include "NPGUITouchProc.h"
#include "NPSFXManagerNew.h"
#include "NPStreamingManager.h"
#include "NPTouchManager.h"
#include "WebViewManager.h"
#include "World.h"

namespace HalvornGame {

Game::Game() {
    // TODO(FpsModule): create the frame-rate module.
}

Game::~Game() {
    // TODO(FpsModule): delete the frame-rate module.
}

void Game::OnCreateManagers() {
    Zudad::Singleton<World>::Create();
    // TODO(SormBinLoader): SormBinLoader::Init(), then SetResPath("Config/").
    // TODO(NuboVisualManager): create it.
    // TODO(PhysicsManager): create it.
    // TODO(AudioManager): create the game's audio component manager (family 9).
    // TODO(ParticleManager): create it.
    Zudad::Singleton<GameConfig>::Create();
    Zudad::Singleton<ConfigCenter>::Create();
    ConfigCenter::self->PreInit();
    // TODO(PanelCenter): create it.
    // TODO(PopupGUI): create it.
    // TODO(PlayAudioMgr): create it.
    // TODO(LocalSaveHelper): the stand-in holds only the loading-tip index.
    Zudad::Singleton<LocalSaveHelper>::Create();
    // TODO(ProfileManager): create it.
    // TODO(ResManager): create it.
    // TODO(TimerManager): create it.
    // TODO(UserImageMgr): create it, then Init("HalvornGame").
    WebViewManager::Init();
    // TODO(NetDataLog): create it, then Init("HalvornGame").
    // TODO(NPSocketManager): NPSocketManager::Init(); the network starts here.
    // TODO(ShareUtils): create it.
    // TODO(LBSNoteMananger): create it.
    // TODO(NPIOSLoginService): GetInstance()->SetPylonService(NPCSSocketService::GetInstance()).
    // TODO(NetworkOpManager): create it, then AddNotifyObsevers().
    // TODO(UtilsLog): EnableLog(true), StartLog().
    // TODO(ProfileManager): InitHeartBeat().
}

void Game::OnReleaseManagers() {
    // TODO(LBSNoteMananger): delete it.
    // TODO(NetworkOpManager): delete it.
    // TODO(NetDataLog): delete it.
    WebViewManager::ShutDown();
    // TODO(UserImageMgr): delete it.
    // TODO(TimerManager): delete it.
    // TODO(ResourceUpdateManager): delete it (r3aFrameWorkDone usually has already).
    // TODO(ParticleManager): delete it.
    // TODO(ProfileManager): SetAccidentOccur(false), SetAccident(0), then delete it.
    // TODO(ResManager): delete it.
    Zudad::Singleton<LocalSaveHelper>::DestroyInstance();
    Zudad::Singleton<GameConfig>::DestroyInstance();
    // TODO(PlayAudioMgr): delete it.
    // TODO(PopupGUI): delete it.
    // TODO(PanelCenter): delete it.
    Zudad::Singleton<ConfigCenter>::DestroyInstance();
    // TODO(AudioManager): delete it.
    // TODO(PhysicsManager): delete it.
    // TODO(NuboVisualManager): delete it.
    // TODO(SormBinLoader): SormBinLoader::Release().
    Zudad::Singleton<World>::DestroyInstance();
    // TODO(ShareUtils): delete it.
    // TODO(UtilsLog): EndLog().
    // TODO(NPSocketManager): NPSocketManager::Destroy().
}

void Game::OnRegisterComponentPrototype() {
    RegisterComponentPrototype();
}

void Game::RegisterComponentPrototype() {
    // TODO(Component): AddComponentPrototype of the game's components, NuboVisualComponent first.
}

void Game::OnInitialize() {
    if (DemoStage::IsWanted()) {
        mDemoStage = std::make_unique<DemoStage>();
        mDemoStage->Load();
        return;
    }
    mWorldLoader->Load(LOAD_LOGO, false);
}

void Game::OnDestroy() {}

void Game::BeforeUpdateInput(float dt) {
    if (NPTouchManager* touches = NPTouchManager::sInstance) {
        touches->Update(dt);
    }
    // TODO(FpsModule): FpsModule::Update(dt).
}

void Game::BeforeUpdatePhys(float step) {
    (void)step;
}

void Game::BeforeUpdateAI(float dt) {
    (void)dt;
}

void Game::AfterUpdateAI(float dt) {
    (void)dt;
    // TODO(NPSocketManager): NPSocketManager::Update(dt).
    // TODO(TimerManager): TimerManager::Update(dt).
    if (!mPaused) {
        // TODO(ResourceUpdateManager): ResourceUpdateManager::Update(dt).
        // TODO(ProfileManager): ProfileManager::Update(dt).
    }
}

void Game::AfterUpdateDisplay(float dt) {
    (void)dt;
    if (!mPaused) {
        // TODO(NuboVisualManager): NuboVisualManager::Update(dt).
        if (World::self != nullptr) {
            World::self->Update(dt);
        }
        // TODO(ParticleManager): ParticleManager::Update(dt) of layer 0 (the scene).
        if (mDemoStage) {
            mDemoStage->Update(dt);
        }
    }
}

void Game::AfterDisplay() {
    // TODO(NuboVisualManager): NuboVisualManager::Display().
    // TODO(ParticleManager): ParticleManager::Render(0).
    if (mDemoStage) {
        mDemoStage->Render();
    }
}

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
    // TODO(ParticleManager): ParticleManager::Update(dt) of layer 1 (the display).
    if (!mPaused) {
        mLogoStandIn.Update(*mWorldLoader, dt);
        mWorldLoader->Update(dt);
        if (NPAudioManager* audio = NPAudioManager::sInstance) {
            audio->GetBGMManager()->Update(dt);
            audio->GetSFXManager()->Update(dt);
        }
    }
}

void Game::AfterHUD() {
    if (NPGUIDesktop* desktop = NPGUIDesktop::sInstance) {
        desktop->Render();
    }
    // TODO(ParticleManager): ParticleManager::Render(1).
    // TODO(FpsModule): FpsModule::Render().
}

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

void Game::Pause() {
    if (mPaused) {
        return;
    }
    mPaused = true;
    // TODO(PlayAudioMgr): PlayAudioMgr::PauseBGM(false).
}

void Game::Resume() {
    if (!mPaused) {
        return;
    }
    mPaused = false;
    // TODO(PlayAudioMgr): PlayAudioMgr::ResumeBGM(false).
}

void Game::PopUpPauseWnd() {
    mWorldLoader->PopUpPauseWnd();
}

} // namespace HalvornGame
