// Every test of the game starts from the process state the one before it found: the game's and the
// framework's singletons, the engine's services, the messages waiting for the dialog service, the
// engine configuration, the entity event observer, the bundle folder and the clock. A test that
// leaves any of them changed fails, naming what it left, and the state is put back, so that a test
// whose assertion stopped it half-way does not make the tests after it fail or crash in its place.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../TPlatform/tests/BridgeSettle.h"
#include "AIManager.h"
#include "App.h"
#include "AudioManager.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "GUIManager.h"
#include "Game.h"
#include "GameConfig.h"
#include "HttpClientMgr.h"
#include "IAManager.h"
#include "LBSNoteMananger.h"
#include "LocalSaveHelper.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPAudio.h"
#include "NPAudioManager.h"
#include "NPCSSocketService.h"
#include "NPConfig.h"
#include "NPFTDraw.h"
#include "NPFontImpl.h"
#include "NPGUIDesktop.h"
#include "NPGUILib.h"
#include "NPHTTPClient.h"
#include "NPInput.h"
#include "NPRender.h"
#include "NPTouchManager.h"
#include "NetDataLog.h"
#include "NetworkOpManager.h"
#include "NoticeModel.h"
#include "NuboVisualManager.h"
#include "PanelCenter.h"
#include "ParticleManager.h"
#include "PetManager.h"
#include "PhysManager.h"
#include "PhysicsManager.h"
#include "PlayAudioMgr.h"
#include "PlayerManager.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ResManager.h"
#include "ResourceUpdateManager.h"
#include "ShareUtils.h"
#include "SormBinLoader.h"
#include "TPlatformObserver.h"
#include "TPlatformUtil.h"
#include "ThiefManager.h"
#include "TimerManager.h"
#include "TransformManager.h"
#include "UserImageMgr.h"
#include "VisualManager.h"
#include "WaitingMessages.h"
#include "World.h"
#include "r3aAppPath.h"
#include "r3aTimer.h"

namespace {

// A service a test makes and must take down again: whether it is up, and how it is taken down.
struct Service {
    // The name goes straight into the failure text, followed by ", up" or ", taken down", so it
    // reads as a noun phrase with its article.
    const char* name;
    // Asking must not change the answer: each row's check compares a static pointer with null and
    // never creates the service.
    bool (*up)();
    // Called for a service that is up now and was down when the test started.
    void (*takeDown)();
};

// Builds a table row for a framework singleton. The two lambdas capture nothing, so they convert
// to the plain function pointers of Service, and each T gets its own pair bound to its own static
// self pointer. A service without that base needs a row written out by hand, as the engine's
// services at the end of the table have.
template <class T> Service Singleton(const char* name) {
    return {name, [] { return Zudad::Singleton<T>::self != nullptr; },
            [] { Zudad::Singleton<T>::DestroyInstance(); }};
}

// In the order they are taken down: those that reach others in their destructors first.
const Service kServices[] = {
    Singleton<HalvornGame::NetworkOpManager>("the network operations manager"),
    Singleton<HalvornGame::ShareUtils>("the share services"),
    Singleton<HalvornGame::ThiefManager>("the thief manager"),
    Singleton<HalvornGame::PetManager>("the pet manager"),
    Singleton<HalvornGame::PlayerManager>("the player manager"),
    Singleton<HalvornGame::World>("the world"),
    Singleton<Zudad::App>("the app"),
    Singleton<HalvornGame::Game>("the game"),
    Singleton<HalvornGame::PanelCenter>("the panel centre"),
    Singleton<HalvornGame::PopupGUI>("the dialog service"),
    Singleton<HalvornGame::ProfileManager>("the profile manager"),
    Singleton<HalvornGame::NPCSSocketService>("the game-server connection"),
    Singleton<HalvornGame::NetDataLog>("the network data log"),
    Singleton<HalvornGame::HttpClientMgr>("the HTTP client"),
    Singleton<HalvornGame::UserImageMgr>("the user image manager"),
    Singleton<HalvornGame::LBSNoteMananger>("the location notes"),
    Singleton<HalvornGame::NoticeModel>("the notices"),
    Singleton<HalvornGame::ResourceUpdateManager>("the resource update manager"),
    Singleton<HalvornGame::ConfigCenter>("the configuration centre"),
    Singleton<HalvornGame::SormBinLoader>("the table loader"),
    Singleton<HalvornGame::LocalSaveHelper>("the local save"),
    Singleton<HalvornGame::PlayAudioMgr>("the music player"),
    Singleton<HalvornGame::AudioManager>("the audio manager"),
    Singleton<HalvornGame::ParticleManager>("the particle manager"),
    Singleton<HalvornGame::ResManager>("the resource manager"),
    Singleton<Zudad::EntityManager>("the entity manager"),
    Singleton<Zudad::GUIManager>("the GUI manager"),
    Singleton<Zudad::IAManager>("the interaction manager"),
    Singleton<Zudad::AIManager>("the AI manager"),
    Singleton<Zudad::PhysManager>("the physics component manager"),
    Singleton<Zudad::VisualManager>("the visual component manager"),
    Singleton<Zudad::TransformManager>("the transform manager"),
    Singleton<HalvornGame::NuboVisualManager>("the game's visual manager"),
    Singleton<HalvornGame::PhysicsManager>("the physics manager"),
    Singleton<HalvornGame::TimerManager>("the timer manager"),
    Singleton<HalvornGame::GameConfig>("the game configuration"),
    {"the GUI", [] { return NPGUIDesktop::sInstance != nullptr; }, &NPGUILib::ShutDown},
    {"the fonts", [] { return NPFontImpl::sInstance != nullptr; }, &NPFTDraw::ShutDown},
    {"the sprite image registry", [] { return NP2DSImageFileMgr::sInstance != nullptr; },
     &NP2DSImageFileMgr::ShutDown},
    {"the sprite frame registry", [] { return NP2DSFrameFileMgr::sInstance != nullptr; },
     &NP2DSFrameFileMgr::ShutDown},
    {"the sprite actor registry", [] { return NP2DSActorFileMgr::sInstance != nullptr; },
     &NP2DSActorFileMgr::ShutDown},
    {"the renderer", [] { return NPRender::sInstance != nullptr; }, &NPRender::ShutDown},
    {"the audio", [] { return NPAudioManager::sInstance != nullptr; }, &NPAudio::ShutDown},
    {"the touch input", [] { return NPTouchManager::sInstance != nullptr; }, &NPInput::ShutDown},
};
// Taken from the table itself, so Snapshot::up has one slot for each row and index i means the
// same service in both. A new row needs no other change.
constexpr size_t kServiceCount = sizeof(kServices) / sizeof(kServices[0]);

// How long the request threads a test leaves get to end.
constexpr uint32_t kRequestEndMs = 20000;

// The engine configuration's values.
struct EngineConfig {
    // The default initialisers read the live statics, so constructing an EngineConfig is what
    // copies the configuration. A further setting needs a line here, one in operator== and one in
    // Restore: without the comparison a change goes unnoticed, and without the restore it is named
    // but stays.
    std::string resourceMeta = NPConfig::m2DSResourceMeta;
    std::string templatePath = NPConfig::mGUITemplatePath;
    std::string languagePath = NPConfig::mGUILanguagePath;
    NPVector2 desktop = NPConfig::mGUIDesktop;
    NPVector2 design = NPConfig::mOriDesktop;
    uint32_t adapter = NPConfig::mGUIAdapter;
    NPVector2 adapterScale = NPConfig::mAdapterScale;
    float adapterScaleValue = NPConfig::mAdapterScaleValue;
    uint16_t actionTime = NPConfig::mActionTime;
    bool binaryLoad = NPConfig::mBinaryLoad;
    uint16_t globalLang = NPConfig::mGlobalLang;
    uint16_t globalCoef = NPConfig::mGlobalCoef;
    // The font lists are copied whole, so fonts a test adds, removes or reorders all show up as a
    // difference.
    std::vector<std::string> sysFonts = NPConfig::mSysFontVec;
    std::vector<std::string> artFonts = NPConfig::mArtFontVec;

    // One differing value makes the whole configuration count as changed. The guard then reports a
    // single message and does not say which setting it was.
    bool operator==(const EngineConfig& other) const {
        return resourceMeta == other.resourceMeta && templatePath == other.templatePath &&
               languagePath == other.languagePath && Same(desktop, other.desktop) &&
               Same(design, other.design) && adapter == other.adapter &&
               Same(adapterScale, other.adapterScale) && adapterScaleValue == other.adapterScaleValue &&
               actionTime == other.actionTime && binaryLoad == other.binaryLoad &&
               globalLang == other.globalLang && globalCoef == other.globalCoef &&
               sysFonts == other.sysFonts && artFonts == other.artFonts;
    }
    // Writes every saved value back, changed or not. It is const because it alters the engine's
    // statics and not this copy.
    void Restore() const {
        NPConfig::m2DSResourceMeta = resourceMeta;
        NPConfig::mGUITemplatePath = templatePath;
        NPConfig::mGUILanguagePath = languagePath;
        NPConfig::mGUIDesktop = desktop;
        NPConfig::mOriDesktop = design;
        NPConfig::mGUIAdapter = adapter;
        NPConfig::mAdapterScale = adapterScale;
        NPConfig::mAdapterScaleValue = adapterScaleValue;
        NPConfig::mActionTime = actionTime;
        NPConfig::mBinaryLoad = binaryLoad;
        NPConfig::mGlobalLang = globalLang;
        NPConfig::mGlobalCoef = globalCoef;
        NPConfig::mSysFontVec = sysFonts;
        NPConfig::mArtFontVec = artFonts;
    }
    // Exact comparison is right here, because an untouched setting is a plain copy of the same
    // stored number and no arithmetic has rounded it.
    static bool Same(const NPVector2& a, const NPVector2& b) { return a.x == b.x && a.y == b.y; }
};

// The state as it stands at the moment of construction: the member initialisers read the single
// values in the order they are declared, and the constructor body then asks each service whether
// it is up.
struct Snapshot {
    bool up[kServiceCount] = {};
    EngineConfig config;
    Zudad::EntityEventObserver observer = Zudad::Entity::GetEventObserver();
    // Copied into a string because g_AppPath is a character array that is overwritten in place; a
    // pointer to it would show the new folder and the change would be missed.
    std::string appPath = g_AppPath;
    bool virtualClock = r3a::TimerIsVirtual();
    bool platformUp = HalvornGame::TPlatformUtil::GetIns()->IsInitialized();
    int32_t loginPlatform = HalvornGame::TPlatformUtil::GetIns()->mLoginPlatform;
    int32_t wakeupPlatform = HalvornGame::TPlatformUtil::GetIns()->GetWakeupPlatform();

    Snapshot() {
        for (size_t i = 0; i < kServiceCount; ++i) {
            up[i] = kServices[i].up();
        }
    }
};

// The base class gives empty bodies for the other test events, so just the start and the end of a
// test are handled. The two work as a pair through mBefore: the start fills it and the end
// compares with it.
class ProcessStateGuard : public ::testing::EmptyTestEventListener {
public:
    // Runs before the fixture is constructed, so whatever the fixture makes counts as the test's
    // own and must be gone again after its TearDown. State made once for a whole suite is already
    // there and belongs to the snapshot.
    void OnTestStart(const ::testing::TestInfo& /*test*/) override { mBefore = std::make_unique<Snapshot>(); }

    // Runs after the test's fixture is gone and before its result is printed: a failure added here
    // is the test's.
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override {
        // Findings are collected while the state is put back and raised together at the end, so
        // one test can be told of several leftovers at once.
        std::vector<std::string> left;
        // A request the test abandoned may still be winding down on its thread (the first one of the
        // process loads the HTTP library there); one that never ends is left behind.
        if (!NPHTTPClient::WaitForAllRequests(kRequestEndMs)) {
            // There is nothing to undo for a thread that will not end, so it is just named and the
            // other checks go on. The wait comes first so that a request ending in time is over
            // before the services below are taken down.
            left.push_back("an HTTP request running");
        }
        // Done ahead of the service loop, which may take the dialog service down. Only the number
        // is kept for the message.
        const size_t waiting = popuptest::TakeWaitingMessages().size();
        if (waiting != 0) {
            left.push_back(std::to_string(waiting) + " message(s) waiting for the dialog service");
        }
        // Table order matters here, since a service may still use later ones while it is
        // destroyed. Each row is asked when the loop reaches it, so a service that went down
        // together with an earlier one is not taken down a second time.
        for (size_t i = 0; i < kServiceCount; ++i) {
            const Service& service = kServices[i];
            // Only presence is compared. A service destroyed and made again within the test counts
            // as unchanged.
            if (service.up() == mBefore->up[i]) {
                continue;
            }
            // A world the test made reads "the world, up"; one that was there before and is now
            // missing reads "the world, taken down".
            left.push_back(std::string(service.name) + (mBefore->up[i] ? ", taken down" : ", up"));
            // The table knows how to take a service down but not how to make one, so a missing
            // service is reported and stays missing. The next snapshot records it as down, and
            // later tests are not blamed for it.
            if (!mBefore->up[i]) {
                service.takeDown();
            }
        }
        // The temporary reads the configuration as it is now. This comes after the service loop,
        // so a setting changed by a service's teardown is caught as well.
        if (!(EngineConfig() == mBefore->config)) {
            left.push_back("a changed engine configuration");
            mBefore->config.Restore();
        }
        if (Zudad::Entity::GetEventObserver() != mBefore->observer) {
            left.push_back("another entity event observer");
            Zudad::Entity::SetEventObserver(mBefore->observer);
        }
        if (mBefore->appPath != g_AppPath) {
            // The message is built before the array is overwritten, because it names the folder
            // the test left.
            left.push_back(std::string("the bundle folder at ") + g_AppPath);
            // strncpy writes no terminator when the text fills the space it is given, hence the
            // explicit one on the last byte. The saved text came from this same array, so it fits
            // without being cut.
            std::strncpy(g_AppPath, mBefore->appPath.c_str(), sizeof(g_AppPath) - 1);
            g_AppPath[sizeof(g_AppPath) - 1] = '\0';
        }
        // Acts when the clock is virtual now and was not at the start. A clock that was already
        // virtual is left running as it was.
        if (r3a::TimerIsVirtual() && !mBefore->virtualClock) {
            left.push_back("the virtual clock");
            r3a::TimerUseSystemClock();
        }
        CheckPlatformBridge(left);
        // ADD_FAILURE does not stop at the first finding, so each leftover becomes a failure of
        // its own.
        for (const std::string& what : left) {
            ADD_FAILURE() << "left behind by the test: " << what;
        }
    }

private:
    // The platform bridge is never destroyed: what a test did with it stays unless it settles it.
    void CheckPlatformBridge(std::vector<std::string>& left) const {
        HalvornGame::TPlatformUtil* platform = HalvornGame::TPlatformUtil::GetIns();
        const HalvornGame::TPlatformObserver* observer = platform->GetObserver();
        // Both flags are read before anything is settled, as they also choose the message below.
        // They are measured against none and not against the snapshot, unlike the wake-up
        // platform.
        const bool awaited = observer->GetAwaitedPlatform() != HalvornGame::TPlatformUtil::kPlatformNone;
        const bool held = observer->GetLastRetType() != HalvornGame::TPlatformObserver::kRetNone;
        if (awaited || held || platform->GetWakeupPlatform() != mBefore->wakeupPlatform) {
            // One message covers all three conditions, the first that holds winning: a login still
            // awaited together with a changed wake-up platform reads "a platform login awaited",
            // yet both are put back.
            left.push_back(awaited ? "a platform login awaited"
                           : held  ? "a platform result not delivered"
                                   : "a platform wake-up");
            bridgetest::Settle();
            // Written after settling, so the snapshot's value stands whatever settling did to it.
            platform->SetWakeupPlatform(mBefore->wakeupPlatform);
        }
        if (platform->IsInitialized() && !mBefore->platformUp) {
            left.push_back("the platform bridge, initialised");
            platform->ShutDownPlatform();
        }
        // Compared last, so the value checked is the one the next test would find after the
        // settling and the shutdown above.
        if (platform->mLoginPlatform != mBefore->loginPlatform) {
            left.push_back("a changed login platform");
            platform->mLoginPlatform = mBefore->loginPlatform;
        }
    }

    // Taken as each test starts: the configuration's statics are not all made when this is.
    std::unique_ptr<Snapshot> mBefore;
};

// Being linked in is enough to install the guard: this initialiser runs with the program's static
// ones, before the tests do. The listener list takes ownership of the object, so nothing here
// deletes it. Google Test delivers end events in reverse order of the list, which is why a
// listener appended after the default printer can still add failures before the result is printed.
// The returned value just gives the constant something to hold.
const bool kGuardAdded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateGuard);
    return true;
}();

} // namespace
