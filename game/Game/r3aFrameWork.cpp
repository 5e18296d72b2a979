#include "r3aFrameWork.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "App.h"
#include "AudioManager.h"
#include "EntityManager.h"
#include "Event.h"
#include "FrameLimiter.h"
#include "Game.h"
#include "GameConfig.h"
#include "HostPaths.h"
#include "HostStartHeap.h"
#include "HostStartStages.h"
#include "NP2DSLib.h"
#include "NP2DSRenderStep.h"
#include "NPAudio.h"
#include "NPAudioEntryTable.h"
#include "NPAudioManager.h"
#include "NPBGMManagerNew.h"
#include "NPColor.h"
#include "NPConfig.h"
#include "NPDrawState.h"
#include "NPFTDraw.h"
#include "NPFontCreatorFT.h"
#include "NPFontImpl.h"
#include "NPGUIControlFactory.h"
#include "NPGUILanguage.h"
#include "NPGUILib.h"
#include "NPImageLoader.h"
#include "NPInput.h"
#include "NPRender.h"
#include "NPRenderPostProcessing.h"
#include "NPShader.h"
#include "NPStreamingManager.h"
#include "NPStringUtil.h"
#include "NPSystemInfo.h"
#include "NPXmlHelper.h"
#include "PhotoCreator.h"
#include "PlayAudioMgr.h"
#include "ResourceUpdateManager.h"
#include "ScreenShotUtil.h"
#include "SystemUtil.h"
#include "TPlatformUtil.h"
#include "r3aDeviceCap.h"
#include "r3aFile.h"
#include "r3aLog.h"
#include "r3aTimer.h"

using HalvornGame::FrameLimiter;
using HalvornGame::Game;
using HalvornGame::GameConfig;
using HalvornGame::PlayAudioMgr;
using HalvornGame::TPlatformUtil;

namespace {

// The application is in the background: updates do nothing.
bool s_isInterrupt = false;
// The game was already paused (by the player or the run) when the application was interrupted.
bool manualPause = false;
// Set as the last step of r3aFrameWorkInit; cleared by r3aFrameWorkDone.
bool gInitCompleted = false;
// The frame clocks and the redraw flag (true before the first update).
FrameLimiter gLimiter;
// Frames drawn since start-up. What the first frame does not draw is prepared in the update after
// it, so that the start reaches its first frame sooner.
uint64_t gFramesRendered = 0;
bool gAfterFirstFramePrepared = false;
// The draw states of the first frame, drawn ahead once the frame clocks are set, and those the
// login page adds, drawn ahead right after the first frame.
const char* const kStartDrawStateFile = "Shader/StartDrawStates.txt";
const char* const kLoginDrawStateFile = "Shader/LoginDrawStates.txt";
bool gStartStatesRead = false;
uint32_t gStartStatesWarmed = 0;
// The images the start-up and the first page decode (the content's Texture/StartImages.txt),
// decoded on a helper while the game starts; those nothing has taken are freed once the first
// frame is drawn.
const char* const kStartImageFile = "Texture/StartImages.txt";
size_t gStartImagesListed = 0;
bool gStartImagesAhead = false;
// The sounds the first page registers (the content's Sound/StartSounds.txt), loaded on a helper
// while the game starts; those no registration has taken are freed once the first frame is drawn.
const char* const kStartSoundFile = "Sound/StartSounds.txt";
size_t gStartSoundsListed = 0;
bool gStartSoundsAhead = false;
// The documents the start-up and the first page read (the content's Config/StartDocuments.txt),
// parsed on a helper from the moment the version check has kept or deleted the update folder; those
// no load has taken are freed
// once the first frame is drawn. (The first page's sprite files themselves cannot be made ahead:
// building the first world frees every sprite file.)
const char* const kStartDocumentFile = "Config/StartDocuments.txt";
size_t gStartDocumentsListed = 0;
bool gStartDocumentsAhead = false;
// The system font's first glyph page, made in the time the loop waits for the first frame, so that
// the frame only rasterises its glyphs.
bool gStartFontPrepared = false;
// Then the heap the first frame's textures and pages take (some 6 MB on the demo content), backed
// ahead one huge page a step where the start helper, which backs the start's heap from the window's
// creation on, has not yet. A step that ends after the frame fell due costs the frame nothing it
// would not have spent itself: the frame takes the memory.
constexpr size_t kFirstFrameHeapAhead = 6u << 20;
bool gStartHeapBacked = false;
// --seed: replaces the clock as the random seed of the next start-up.
bool gHaveSeed = false;
uint32_t gSeed = 0;

// Full-screen post-processing effects, owned here. Nothing fills or selects one in normal play;
// the slots are where an effect plugs in.
constexpr int32_t kPostProcessSlots = 6;
NPRenderPostProcessing* gPostprocessing[kPostProcessSlots] = {};
int32_t gPostProcessIndex = -1;

constexpr float kPhysicsStep = 0.03f;
// The application is active again: the run controller sends a heartbeat at once.
constexpr int32_t kCategoryEntity = 10;
constexpr int32_t kEventAppBecameActive = 379;

// The clocks of the entry points are the low 32 bits of the millisecond clock.
int32_t LowClock() {
    return static_cast<int32_t>(static_cast<uint32_t>(r3aTimerGetUST()));
}

// Starts the next of the threads that would otherwise start with their first work: the streaming
// workers (their first tasks) and the music thread (the first sound on the music pool). False when
// every one was started.
bool StartNextWorkerThread() {
    if (NPStreamingManager::sInstance != nullptr && NPStreamingManager::sInstance->StartNextWorker()) {
        return true;
    }
    NPBGMManagerNew* music =
        NPAudioManager::sInstance != nullptr ? NPAudioManager::sInstance->GetBGMManager() : nullptr;
    return music != nullptr && music->StartThread();
}

// The login page's draw states, the art fonts' image files, the programs the first frames did not
// draw with, the threads the wait for the first frame did not start, and the photo target: a
// share's frame only draws and reads. The start's documents, images and sounds made ahead that the
// first frame did not take are freed.
void PrepareAfterFirstFrame() {
    gAfterFirstFramePrepared = true;
    NPImageLoader::BoundUpdatePixels(SIZE_MAX);
    if (NP2DSRenderStep::sInstance != nullptr) {
        // The GL driver's thread prepares their code while the logo shows.
        NP2DSRenderStep::sInstance->WarmDrawStatesFromFile(kLoginDrawStateFile);
    }
    if (NPImageLoader::sInstance != nullptr) {
        if (const size_t unused = NPImageLoader::sInstance->DropPreparedImages(); unused != 0) {
            r3aLog("r3aFrameWork: %zu of the images of %s were not drawn by the first frame", unused,
                   kStartImageFile);
        }
    }
    if (const size_t unused = NPAudioEntryTable::DropLoadedAhead(); unused != 0) {
        r3aLog("r3aFrameWork: %zu of the sounds of %s were not registered by the first frame", unused,
               kStartSoundFile);
    }
    if (const size_t unused = NPXmlHelper::DropPreparedDocuments(); unused != 0) {
        r3aLog("r3aFrameWork: %zu of the documents of %s were not loaded by the first frame", unused,
               kStartDocumentFile);
    }
    NP2DSLib::LoadArtFonts();
    if (NP2DSRenderStep::sInstance != nullptr) {
        NP2DSRenderStep::sInstance->PreparePrograms();
    }
    // Those the wait for the first frame had no time for.
    while (StartNextWorkerThread()) {
    }
    if (HalvornGame::PhotoCreator::self != nullptr) {
        HalvornGame::PhotoCreator::self->Prepare();
    }
}

// The names of a start list that stay inside the content folder (only those are opened).
std::vector<std::string> ReadStartList(const char* fileName) {
    std::string text;
    std::vector<std::string> names;
    const NPShader::FileStatus read = NPShader::ReadFile(fileName, text);
    if (read == NPShader::FileTooLarge) {
        r3aLog("r3aFrameWork: %s is over %u bytes; nothing of it is made ahead", fileName,
               NPShader::kMaxFileSize);
    }
    if (read != NPShader::FileRead) {
        return names;
    }
    for (std::string& name : NPStringUtil::ListLines(text)) {
        if (r3a::IsContainedName(name.c_str())) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// Has a helper parse the documents of the start's list while the game starts.
void PrepareStartDocuments() {
    std::vector<std::string> names = ReadStartList(kStartDocumentFile);
    gStartDocumentsListed = names.size();
    gStartDocumentsAhead = !names.empty() && NPXmlHelper::PrepareDocumentsAhead(std::move(names));
}

// Has a helper decode the images of the start's list while the game starts.
void PrepareStartImages() {
    // Every texture the start makes lives as long as its page: the update folder's images bound
    // what the start's take in all, and what passes it is the shipped image.
    NPImageLoader::BoundUpdatePixels(NPImageLoader::kMaxStartUpdatePixelBytes);
    if (NPImageLoader::sInstance == nullptr) {
        return;
    }
    std::vector<std::string> names = ReadStartList(kStartImageFile);
    gStartImagesListed = names.size();
    gStartImagesAhead = NPImageLoader::sInstance->PrepareImageFilesAhead(std::move(names));
}

// Has a helper load the sounds of the start's list while the game starts.
void PrepareStartSounds() {
    std::vector<std::string> names = ReadStartList(kStartSoundFile);
    gStartSoundsListed = names.size();
    gStartSoundsAhead = NPAudioEntryTable::LoadAhead(std::move(names));
}

// The first frame's documents, pictures and sounds are all there: what the helper has left is made
// before it.
void FinishStartLists() {
    if (gStartDocumentsAhead) {
        gStartDocumentsAhead = false;
        // The GUI's template files share the queue: the count is of both.
        const size_t parsed = NPXmlHelper::FinishPreparingDocuments();
        r3aLog("r3aFrameWork: %zu documents parsed ahead, the %zu of %s and the GUI's templates", parsed,
               gStartDocumentsListed, kStartDocumentFile);
    }
    if (gStartImagesAhead && NPImageLoader::sInstance != nullptr) {
        gStartImagesAhead = false;
        const size_t prepared = NPImageLoader::sInstance->FinishPreparingAhead();
        r3aLog("r3aFrameWork: %zu of the %zu images of %s decoded ahead", prepared, gStartImagesListed,
               kStartImageFile);
    }
    if (gStartSoundsAhead) {
        gStartSoundsAhead = false;
        const size_t loaded = NPAudioEntryTable::FinishLoadingAhead();
        r3aLog("r3aFrameWork: %zu of the %zu sounds of %s loaded ahead", loaded, gStartSoundsListed,
               kStartSoundFile);
    }
}

// The GUI's text table, then its templates (whose labels read the table), which NPGUILib::Init
// leaves to be made later.
void MakeGUILeftForLater() {
    if (NPGUILanguage::sInstance != nullptr) {
        NPGUILanguage::sInstance->LoadWaiting();
    }
    NPGUIControlFactory::BuildTemplatesLeft();
}

// Makes the next piece of the start ahead of the first frame: the system font's first glyph page,
// the first frame's heap, then the threads that start with their first work. False when nothing is
// left.
bool PrepareNextStartPiece() {
    if (!gStartFontPrepared) {
        gStartFontPrepared = true;
        if (NPFontImpl::sInstance != nullptr && !NPConfig::mSysFontVec.empty()) {
            NPFontImpl::sInstance->PrepareFirstSysPage(0);
            r3aLog("r3aFrameWork: the system font's first glyph page made ahead");
        }
        return true;
    }
    if (!gStartHeapBacked) {
        if (host::BackHeapAhead(kFirstFrameHeapAhead)) {
            return true;
        }
        gStartHeapBacked = true;
    }
    return StartNextWorkerThread();
}

// Milliseconds from the engine clock's millisecond `nowMs` until the next frame falls due.
int32_t MsUntilFrameDueAt(int64_t nowMs) {
    const int32_t now = static_cast<int32_t>(static_cast<uint32_t>(nowMs));
    const int32_t since = std::max(FrameLimiter::ClockDiff(now, gLimiter.GetLastTime()), 0);
    return std::max(GameConfig::self->GetLimitFrameTime() - GameConfig::self->GetOffsetLimitTime() - since,
                    0);
}

// Draws the start's states ahead, once: the GL driver's own thread prepares their code while the
// main thread goes on (the platform's start, then the wait for the first frame), so that no frame
// waits for it. False when there was nothing to do.
bool WarmStartStates() {
    if (gStartStatesRead || NP2DSRenderStep::sInstance == nullptr) {
        return false;
    }
    gStartStatesRead = true;
    const std::vector<NPDrawState> states = NP2DSRenderStep::ReadDrawStates(kStartDrawStateFile);
    if (states.empty()) {
        return false;
    }
    // A state a frame has drawn already costs nothing.
    gStartStatesWarmed = NP2DSRenderStep::sInstance->WarmDrawStates(states);
    r3aLog("r3aFrameWork: %u of the %zu draw states of %s drawn ahead", gStartStatesWarmed, states.size(),
           kStartDrawStateFile);
    return true;
}

} // namespace

bool r3aFrameWorkWarmNextStartState() {
    if (!gInitCompleted || s_isInterrupt) {
        return false;
    }
    // What the first frame has drawn already needs no making ahead.
    return WarmStartStates() || (gFramesRendered == 0 && PrepareNextStartPiece());
}

int32_t r3aFrameWorkMsUntilFrameDue() {
    if (!gInitCompleted || s_isInterrupt || GameConfig::self == nullptr) {
        return -1;
    }
    return MsUntilFrameDueAt(r3aTimerGetUST());
}

int64_t r3aFrameWorkMicrosUntilFrameDue() {
    if (!gInitCompleted || s_isInterrupt || GameConfig::self == nullptr) {
        return -1;
    }
    const int64_t micros = r3aTimerGetUSTMicros();
    const int64_t ms = r3a::MillisecondOf(micros);
    const int32_t untilMs = MsUntilFrameDueAt(ms);
    // Due at the start of the due millisecond, which is untilMs after the start of this one.
    return untilMs == 0 ? 0 : static_cast<int64_t>(untilMs) * 1000 - (micros - ms * 1000);
}

void r3aFrameWorkSetSeed(uint32_t seed) {
    gSeed = seed;
    gHaveSeed = true;
}

bool r3aFrameWorkGetSeed(uint32_t* seed) {
    if (gHaveSeed && seed != nullptr) {
        *seed = gSeed;
    }
    return gHaveSeed;
}

const FrameLimiter& r3aFrameWorkGetLimiter() {
    return gLimiter;
}

bool r3aFrameWorkIsInitialized() {
    return gInitCompleted;
}

bool r3aFrameWorkIsInterrupted() {
    return s_isInterrupt;
}

namespace {

// The game's scene and pages into the bound framebuffer.
void DrawGameFrame() {
    // The counters describe one drawn frame each.
    NPRender::ResetFrameStats();
    // Colour and depth: nothing drawn in one frame may hide what the next one draws.
    NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
    NPRenderPostProcessing* post = (gPostProcessIndex >= 0 && gPostProcessIndex < kPostProcessSlots)
                                       ? gPostprocessing[gPostProcessIndex]
                                       : nullptr;
    if (post != nullptr) {
        post->Begin();
    }
    if (Zudad::App::self != nullptr) {
        Zudad::App::self->Display();
    }
    if (NP2DSRenderStep::sInstance != nullptr) {
        NP2DSRenderStep::sInstance->RenderImmediate();
    }
    if (post != nullptr) {
        post->End();
        post->Render();
    }
}

} // namespace

extern "C" {

void r3aFrameWorkStart(void) {}

void r3aFrameWorkInit(int width, int height) {
    if (gInitCompleted) {
        r3aLog("r3aFrameWorkInit: already initialised");
        return;
    }

    srand(gHaveSeed ? gSeed : static_cast<uint32_t>(r3aTimerGetUST()));
    r3aFileInit();
    r3aGetDeviceCap();
    char renderer[256];
    char version[256];
    NPRender::GetGLStrings(renderer, sizeof(renderer), version, sizeof(version));
    NPSystemInfo::GetSystemInfo(renderer, version);
    // The render size is already in pixels: the device's screen at a scale of 1.
    NPSystemInfo::SetMainScreen(static_cast<float>(width), static_cast<float>(height), 1.0f);
    // Its version check deletes an update folder older than the game.
    Zudad::Singleton<HalvornGame::ResourceUpdateManager>::Create();
    // Once the update folder is known and kept, which decides what each document's file is: its
    // list is read and its documents parsed ahead only now.
    PrepareStartDocuments();
    // A missing configuration file leaves the built-in values and is not reported.
    // An update-folder copy is judged as the font renderer, the text table and the control
    // templates will use it.
    NPConfig::LoadConfig(NPConfig::kFileName,
                         {&NPFontCreatorFT::JudgeConfig, &NPGUILanguage::JudgeConfig, &NPGUIControlFactory::JudgeConfig});
    NPConfig::mGUIDesktop = NPVector2(static_cast<float>(width), static_cast<float>(height));
    NPConfig::CalAdapterScaleValue();
    NPConfig::LogConfig();
    if (HalvornGame::SystemUtil::CheckWeakDevice()) {
        // A weak device loads its textures reduced.
        NPConfig::mGlobalCoef = 2;
    }
    host::MarkStartStage("device and configuration");
    NPRender::Init();
    PrepareStartImages();
    host::MarkStartStage("NPRender::Init");
    NP2DSLib::Init();
    host::MarkStartStage("NP2DSLib::Init");
    NPFTDraw::Init();
    NPGUILib::Init();
    NPAudio::Init();
    PrepareStartSounds();
    NPInput::Init();
    host::MarkStartStage("fonts, GUI, audio, input");
    NPRender::sInstance->SetResolutionW(static_cast<uint32_t>(width));
    NPRender::sInstance->SetResolutionH(static_cast<uint32_t>(height));
    HalvornGame::PhotoCreator::Init();
    host::MarkStartStage("PhotoCreator::Init");
    Zudad::Singleton<Game>::Create();
    Zudad::Singleton<Zudad::App>::Create();
    Zudad::AppListener* listener = Game::self;
    Zudad::App::self->Initialize(listener, true, kPhysicsStep);
    host::MarkStartStage("App::Initialize");
    gLimiter.Start(LowClock());
    // The GUI's text table and templates, left for now by NPGUILib::Init, are made while the GL
    // driver's thread prepares the code of the start's draw states: a helper parses the templates'
    // files as the controls of those before are built.
    NPGUIControlFactory::PrepareWaitingTemplates();
    WarmStartStates();
    MakeGUILeftForLater();
    TPlatformUtil::GetIns()->InitPlatform();
    host::MarkStartStage("InitPlatform");
    gInitCompleted = true;
}

void r3aFrameWorkUpdate(void) {
    if (s_isInterrupt) {
        return;
    }
    // Before start-up (or after shutdown) there is no configuration and no framework to run.
    if (!gInitCompleted || GameConfig::self == nullptr) {
        return;
    }
    if (!gAfterFirstFramePrepared && gFramesRendered > 0) {
        PrepareAfterFirstFrame();
    }
    const FrameLimiter::Tick tick = gLimiter.Step(LowClock(), *GameConfig::self);
    if (tick.due) {
        FinishStartLists();
        if (Zudad::App::self != nullptr) {
            Zudad::App::self->Update(tick.dt);
        }
        if (HalvornGame::AudioManager::self != nullptr) {
            HalvornGame::AudioManager::self->Update(tick.dt);
        }
    }
    // Stored after the frame: a frame that changed the interval still gets the carried time.
    if (GameConfig::self != nullptr) {
        GameConfig::self->SetOffsetLimitTime(tick.carriedMs);
    }
    TPlatformUtil::GetIns()->Update(tick.dt);
}

void r3aFrameWorkRender(void) {
    if (!gLimiter.IsRedrawEnabled() || !gInitCompleted) {
        return;
    }
    DrawGameFrame();
    // Returns at once unless a capture was asked for.
    HalvornGame::ScreenShotUtil::GetIns()->TryShotScreen2Jpg();
    ++gFramesRendered;
}

void r3aFrameWorkPause(void) {
    if (!gInitCompleted) {
        return;
    }
    // A second pause without a resume in between would take the game's own pause for the
    // player's and leave the game paused for good after the resume.
    if (s_isInterrupt) {
        return;
    }
    if (Game::self != nullptr) {
        if (Game::self->IsPaused()) {
            manualPause = true;
            if (PlayAudioMgr::self != nullptr) {
                PlayAudioMgr::self->PauseBGM(true);
            }
        } else {
            Game::self->Pause();
        }
    }
    s_isInterrupt = true;
    // Also joins the music thread.
    if (NPAudioManager::sInstance != nullptr) {
        NPAudioManager::sInstance->ReleaseAudioResource();
    }
}

void r3aFrameWorkResume(void) {
    if (!gInitCompleted) {
        return;
    }
    // Every return to the front ends a login wait, also when the game never stopped: the player
    // may have come back from the other app without an answer.
    TPlatformUtil::GetIns()->KillWaitProcess();
    // Only a return from the background resumes; a stray resume must not unpause the player.
    if (!s_isInterrupt) {
        return;
    }
    if (NPAudioManager::sInstance != nullptr) {
        NPAudioManager::sInstance->AcquireAudioResource();
    }
    // The music's channels went with the audio resources.
    if (PlayAudioMgr::self != nullptr) {
        PlayAudioMgr::self->LoadCurBGM();
    }
    s_isInterrupt = false;
    // Time spent in the background is neither counted nor caught up.
    gLimiter.Resync(LowClock());
    if (manualPause) {
        manualPause = false;
        // The game stays paused with the player's pause window; only the music comes back.
        if (PlayAudioMgr::self != nullptr) {
            PlayAudioMgr::self->ResumeBGM(true);
        }
    } else if (Game::self != nullptr) {
        Game::self->Resume();
        Game::self->PopUpPauseWnd();
    }
    if (Zudad::EntityManager::self != nullptr) {
        Zudad::Event event(kCategoryEntity, kEventAppBecameActive);
        Zudad::EntityManager::self->OnEvent(&event);
    }
}

void r3aFrameWorkDone(void) {
    // A start that ends before its first frame: the sound helper stops before the audio loader goes.
    NPAudioEntryTable::DropLoadedAhead();
    NPImageLoader::BoundUpdatePixels(SIZE_MAX);
    Zudad::Singleton<HalvornGame::ResourceUpdateManager>::DestroyInstance();
    // Its target is a GL object: it goes while the renderer is still there.
    HalvornGame::PhotoCreator::ShutDown();
    Zudad::Singleton<Zudad::App>::DestroyInstance();
    Zudad::Singleton<Game>::DestroyInstance();
    NPGUILib::ShutDown();
    NPFTDraw::ShutDown();
    // A system font export still writing must finish before the process goes.
    HalvornGame::SystemUtil::JoinSystemFontExport();
    // The draw states this game drew, for the content's list of a run's states.
    const char* drawStatesOut = std::getenv("HALVORN_DRAW_STATES_OUT");
    std::string why;
    if (drawStatesOut != nullptr && drawStatesOut[0] != '\0' && NP2DSRenderStep::sInstance != nullptr &&
        !host::WritePrivateFile(drawStatesOut, NP2DSRenderStep::sInstance->GetDrawnStatesText(),
                                "draw states", &why)) {
        r3aLog("r3aFrameWorkDone: the draw states could not be written to %s: %s", drawStatesOut,
               why.c_str());
    }
    NP2DSLib::ShutDown();
    NPRender::ShutDown();
    NPAudio::ShutDown();
    NPInput::ShutDown();
    for (NPRenderPostProcessing*& effect : gPostprocessing) {
        delete effect;
        effect = nullptr;
    }
    gPostProcessIndex = -1;
    TPlatformUtil::GetIns()->ShutDownPlatform();

    // Back to the state before start-up, so a later r3aFrameWorkInit starts afresh.
    s_isInterrupt = false;
    manualPause = false;
    gInitCompleted = false;
    gLimiter.Reset();
    gHaveSeed = false;
    gSeed = 0;
    gFramesRendered = 0;
    gAfterFirstFramePrepared = false;
    gStartStatesRead = false;
    gStartStatesWarmed = 0;
    gStartImagesListed = 0;
    gStartImagesAhead = false;
    gStartSoundsListed = 0;
    gStartSoundsAhead = false;
    NPXmlHelper::DropPreparedDocuments();
    // The configuration read at start-up: a key the next start's file lacks must not keep this
    // start's value.
    NPConfig::ResetDefaults();
    gStartDocumentsListed = 0;
    gStartDocumentsAhead = false;
    gStartFontPrepared = false;
    gStartHeapBacked = false;
}

bool r3aFrameWorkRedraw(void) {
    if (!gInitCompleted) {
        return false;
    }
    DrawGameFrame();
    return true;
}

bool CanRedrawFramework(void) {
    return gLimiter.IsRedrawEnabled();
}

} // extern "C"
