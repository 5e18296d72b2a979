#include "WorldLoader.h"

#include <string>

#include "AIManager.h"
#include "AudioManager.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "GUIUtils.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "LoadingScene.h"
#include "MainMenuGUIComp.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "NPFontDraw.h"
#include "NPFontImpl.h"
#include "NPFontInfo.h"
#include "NPStringUtil.h"
#include "PlayAudioMgr.h"
#include "ProfileManager.h"
#include "StrUtils.h"
#include "TutorialOffer.h"
#include "World.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

constexpr const char* kTemplateLogo = GameStrDef::LOGO;
constexpr const char* kTemplateSplash = GameStrDef::SPLASH;
constexpr const char* kTemplateMainMenu = GameStrDef::MAIN_MENU;
constexpr const char* kTemplateGame = GameStrDef::GAME;
constexpr const char* kTemplateComic = GameStrDef::COMIC;

// The loader's events under the names it uses.
constexpr int32_t kCategoryRunControl = EVENT_CATEGORY_RUN_CONTROL;
constexpr int32_t kEventStartRun = EVENT_RUN_START;
constexpr int32_t kEventPopUpPauseWnd = EVENT_RUN_PAUSE_WINDOW;
constexpr int32_t kCategoryGui = EVENT_CATEGORY_MENU;
constexpr int32_t kEventHallNextPage = EVENT_MENU_HALL_TO_PREPARATION;
constexpr int32_t kLoaderCategoryEntity = EVENT_CATEGORY_ENTITY;
constexpr int32_t kEventWorldLoaded = EVENT_WORLD_LOADED;
// Sent to the sounding entities when a world is built; the menu ids also pick the menu track.
constexpr int32_t kEventRunWorldBuilt = EVENT_RUN_WORLD_BUILT;
constexpr int32_t kEventMainMenuWorldBuilt = EVENT_MAIN_MENU_WORLD_BUILT;
constexpr int32_t kEventComicWorldBuilt = EVENT_COMIC_WORLD_BUILT;

// The hall's answer to kEventHallNextPage: the pre-run preparation page.
constexpr int32_t kHallPagePrepare = 2;
// The exchange page's tabs a menu load opens it on.
constexpr int32_t kPurchaseTabCoins = 1;
constexpr int32_t kPurchaseTabWings = 2;
// Game versions from this one on log in to a server.
constexpr int32_t kFirstOnlineVersion = 3;

void MeasureText(const std::wstring& text, long size, int32_t outline) {
    if (NPFontImpl::sInstance == nullptr) {
        return;
    }
    const NPFontInfo font(0, GUIUtils::GetRealFontSize(size), outline, 0);
    NPFontImpl::sInstance->MearsureSizeW(text, font, NPFontDraw::Default);
}

void CreateRoot(const char* templateName) {
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    if (entities != nullptr && entities->CreateEntity(templateName, templateName, true) == nullptr) {
        // Content without the world's template: the world stays empty and the game goes on.
        r3aLog("WorldLoader: no entity of template \"%s\"", templateName);
    }
}

void SendToAI(int32_t category, int32_t id, void* data = nullptr) {
    if (Zudad::AIManager::self != nullptr) {
        Zudad::Event event(category, id, data);
        Zudad::AIManager::self->OnEvent(&event);
    }
}

void SendToGui(int32_t category, int32_t id, void* data) {
    if (Zudad::GUIManager::self != nullptr) {
        Zudad::Event event(category, id, data);
        Zudad::GUIManager::self->OnEvent(&event);
    }
}

void SendToAudio(int32_t category, int32_t id) {
    if (AudioManager::self != nullptr) {
        Zudad::Event event(category, id);
        AudioManager::self->OnEvent(&event);
    }
}

PlayAudioMgr* Audio() {
    return PlayAudioMgr::self;
}

void ResetWorld() {
    if (World::self != nullptr) {
        World::self->Reset();
    }
}

} // namespace

int32_t WorldLoader::MainMenuStateFor(int32_t gameVersion, bool tutorialDone) {
    if (gameVersion < kFirstOnlineVersion) {
        return kMenuStateDebugStart;
    }
    return tutorialDone ? kMenuStateHall : kMenuStateTutorialStart;
}

void WorldLoader::Load(LoadType type, bool showLoading) {
    mReqType = type;
    mShowLoading = showLoading;
}

void WorldLoader::Update(float dt) {
    (void)dt;
    if (mReqType == LOAD_NONE) {
        CheckLoading();
        return;
    }
    mCurType = mReqType;
    mReqType = LOAD_NONE;
    // A switch that replaces one still behind the view clears the old world itself; a reset left
    // over from the replaced switch would otherwise spare the world built in between.
    mResetDone = false;
    if (mShowLoading) {
        LoadingScene::ShowLoading();
        return;
    }
    ResetWorld();
    OnEventLoad();
    mShowLoading = false;
}

void WorldLoader::CheckLoading() {
    if (mLoaded) {
        mLoaded = false;
        r3aLog("WorldLoader: world %d loaded", static_cast<int>(mCurType));
        if (Zudad::EntityManager::self != nullptr) {
            Zudad::Event event(kLoaderCategoryEntity, kEventWorldLoaded);
            Zudad::EntityManager::self->OnEvent(&event);
        }
        return;
    }
    if (!mShowLoading || !LoadingScene::IsFullScreen()) {
        return;
    }
    // The old world goes on the first frame the view covers the screen, the new one is built on
    // the next: a frame between them lets the clean-up of the removed entities run first.
    if (!mResetDone) {
        ResetWorld();
        mResetDone = true;
        return;
    }
    OnEventLoad();
    mShowLoading = false;
    mResetDone = false;
}

void WorldLoader::OnEventLoad() {
    const LoadType type = mCurType;
    r3aLog("WorldLoader: building world %d", static_cast<int>(type));
    ReqLoadFontRes(type);
    if (type != LOAD_LOGO && type != LOAD_LOGIN && Audio() != nullptr) {
        Audio()->InitAudio();
    }
    switch (type) {
        case LOAD_LOGO:
            if (Audio() != nullptr) {
                Audio()->AddSFX(GameStrDef::WRENNA_SFX_FILENAME);
            }
            CreateRoot(kTemplateLogo);
            CreateRoot(kTemplateSplash);
            break;
        case LOAD_LOGIN:
            if (Audio() != nullptr) {
                Audio()->StopBGM(true);
            }
            CreateRoot(kTemplateSplash);
            break;
        case LOAD_GAME:
            if (Audio() != nullptr) {
                Audio()->AddInGameBGM();
            }
            CreateRoot(kTemplateGame);
            // The run's numbers and hints meet their glyphs for the first time mid-run otherwise.
            if (NPFontImpl::sInstance != nullptr) {
                NPFontImpl::sInstance->PrepareRunGlyphs();
            }
            SendToAI(kCategoryRunControl, kEventStartRun);
            SendToAudio(kLoaderCategoryEntity, kEventRunWorldBuilt);
            break;
        case LOAD_COMIC:
            if (Audio() != nullptr) {
                Audio()->AddMenuBGM(kEventComicWorldBuilt);
            }
            CreateRoot(kTemplateComic);
            SendToAudio(kLoaderCategoryEntity, kEventComicWorldBuilt);
            break;
        case LOAD_MAIN_MENU:
        case LOAD_MENU_COINS:
        case LOAD_MENU_ONLY:
        case LOAD_MENU_WINGS:
        case LOAD_MENU_PREPARE:
        case LOAD_MENU_FRIEND_PVP:
        case LOAD_MENU_WORLD_PVP: {
            if (Audio() != nullptr) {
                Audio()->AddMenuBGM(kEventMainMenuWorldBuilt);
            }
            // The root's finalize builds the menu's pages for the same answer as the first state.
            CreateRoot(kTemplateMainMenu);
            // 1 tells the hall that another page follows.
            int32_t fromOtherWorld = type == LOAD_MAIN_MENU ? 0 : 1;
            // Without the configuration the game is the debug login it starts as.
            const int32_t version =
                GameConfig::self != nullptr ? GameConfig::self->GetGameVersion() : GameVersionDebug;
            MainMenuStateData first{
                static_cast<MainMenuState>(MainMenuStateFor(version, TutorialOffer::IsTutorialDone())),
                &fromOtherWorld};
            SendToGui(kCategoryGui, EVENT_MENU_SWITCH_STATE, &first);
            TutorialOffer::NoteMenuBuilt();
            if (type == LOAD_MENU_PREPARE) {
                int32_t page = kHallPagePrepare;
                SendToGui(kCategoryGui, kEventHallNextPage, &page);
            } else if (type == LOAD_MENU_COINS) {
                MainMenuGUIComp::ShowPurchase(kPurchaseTabCoins);
            } else if (type == LOAD_MENU_WINGS) {
                MainMenuGUIComp::ShowPurchase(kPurchaseTabWings);
            } else if (type == LOAD_MENU_FRIEND_PVP) {
                const int32_t mode = ProfileManager::self != nullptr
                                         ? static_cast<int32_t>(ProfileManager::self->GetGameData().gameMode)
                                         : 0;
                MainMenuGUIComp::ShowFriendPvp(mode);
            } else if (type == LOAD_MENU_WORLD_PVP) {
                MainMenuGUIComp::GotoWorldPVP();
            }
            SendToAudio(kLoaderCategoryEntity, kEventMainMenuWorldBuilt);
            break;
        }
        default:
            // 10 builds nothing on purpose; any other value clears the old world and stops there.
            break;
    }
    if (mShowLoading) {
        LoadingScene::HideLoading();
        mLoaded = true;
    }
}

void WorldLoader::PopUpPauseWnd() {
    SendToAI(kCategoryRunControl, kEventPopUpPauseWnd);
}

void WorldLoader::ReqLoadFontRes(LoadType type) {
    switch (type) {
        case LOAD_MAIN_MENU: {
            MeasureText(L"0123456789", 20, 0);
            if (NPFontImpl::sInstance != nullptr) {
                NPFontImpl::sInstance->GetCharInfo(NPFontInfo(0, GUIUtils::GetRealFontSize(20), 2, 0), L'1');
            }
            break;
        }
        case LOAD_GAME:
            for (unsigned long index : kRunArtFonts) {
                PreLoadArtFont(index);
            }
            MeasureText(NPStringUtil::UTF8ToUnicode(StrUtils::GetLocalizetionString("TEXT_Holy_DeadRush")),
                        16, 0);
            break;
        case LOAD_EMPTY:
            MeasureText(L"0123456789%*Lv.+/", 20, 1);
            MeasureText(L"0123456789%*Lv.+/", 30, 1);
            break;
        default:
            break;
    }
}

void WorldLoader::PreLoadArtFont(unsigned long index) {
    NP2DSImageFileMgr* images = NP2DSImageFileMgr::sInstance;
    if (images == nullptr || index >= NPConfig::mArtFontVec.size()) {
        return;
    }
    images->GetFileID("", NPConfig::mArtFontVec[index], true);
}

} // namespace HalvornGame
