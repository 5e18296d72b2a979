#include "AppDelegate.h"

#include "NPAudio.h"

#include "AnaBundleUtil.h"
#include "AnaDeviceUtil.h"
#include "AnalyticsInterface.h"
#include "App.h"
#include "ConfigCenter.h"
#include "CorvaneRequest.h"
#include "CrashHandler.h"
#include "DeviceAdaptor.h"
#include "DeviceType.h"
#include "DriverThreadRequest.h"
#include "FontNoticeView.h"
#include "FuncDebugGUIImpl.h"
#include "GameConfig.h"
#include "HalvornWebViewController.h"
#include "HostAppNotifications.h"
#include "HostNetwork.h"
#include "HostStartHeap.h"
#include "HostStartStages.h"
#include "KelvraConfig.h"
#include "KelvraEnv.h"
#include "LoadingNetController.h"
#include "LoadingViewController.h"
#include "NPConfig.h"
#include "NPStartHelper.h"
#include "NuboFeedbackPoster.h"
#include "NuboInterface.h"
#include "OverlayDraw.h"
#include "ProfileManager.h"
#include "ShellWindow.h"
#include "Singleton.h"
#include "SplashUIComp.h"
#include "TPlatformUtil.h"
#include "ViewController.h"
#include "r3aAppPath.h"
#include "r3aFrameWork.h"
#include "r3aLog.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kTabletFrameImage = "Texture/UI/universal/universal.png";
// How long the exit waits for a feedback form still being sent and the messaging SDK's transfers
// still running, all together.
constexpr uint32_t kExitGraceMs = 3000;
// What the heap grows by from the window's creation to the first frame (some 30 MB on the demo
// content: the GL driver's context, the engine's and the game's start, the first page).
constexpr size_t kStartHeapAhead = 32u << 20;

// Backs the next huge page of the heap ahead of the start and posts the next step behind what was
// posted meanwhile, so that the start's other helper work is not held up by it. A huge page is
// zeroed whole when first touched, and one the host has taken back since the last process used it
// takes milliseconds to back: on the helper that time leaves the main thread's work and the GL
// driver's shader compilation. (Begun before the window was made, the helper would hold up the
// loading of the driver's libraries, which maps memory while the heap is being backed.)
void BackStartHeapStep() {
    if (!NPStartHelper::Stopping() && host::BackHeapAhead(kStartHeapAhead)) {
        NPStartHelper::Post(&BackStartHeapStep);
    }
}

} // namespace

AppDelegate::AppDelegate(shell::ShellOptions launchOptions) : mLaunchOptions(std::move(launchOptions)) {}

AppDelegate::~AppDelegate() {
    if (HalvornGame::OverlayDelegate::Get() == this) {
        HalvornGame::OverlayDelegate::Register(nullptr);
    }
}

bool AppDelegate::didFinishLaunchingWithOptions() {
    // 1. The bundle is the content folder.
    if (chdir(mLaunchOptions.contentDir.c_str()) != 0) {
        r3aLog("Cannot enter the content folder %s: %s", mLaunchOptions.contentDir.c_str(), strerror(errno));
    }
    // 2. Crash handlers; a scripted or headless run never opens the mail program.
    InstallUncaughtExceptionHandler(!mLaunchOptions.headless);
    // 3.
    initAppPath();

    // 4. The window has the device class's pixel size.
    DeviceSize screen = GetScreenSizeInPixels();
    // The GL driver opens its display with the window and makes the context after: asked for
    // before, it carries out the GL calls on its own thread for the context's life.
    shell::DriverThreadRequest driverThread;
    mWindow = shell::ShellWindow::Create(static_cast<int>(screen.width), static_cast<int>(screen.height),
                                         mLaunchOptions.fullscreen && !mLaunchOptions.headless);
    if (!mWindow) {
        return false;
    }
    host::MarkStartStage("window");
    NPStartHelper::Post(&BackStartHeapStep);
    // The small analytics client reports the screen's pixel size ("sr"); it starts with the
    // platform layer, after this.
    KelvraEnv::setScreenSize(screen.width, screen.height);
    // The larger one reports it as its resolution.
    AnaDeviceUtil::setMainScreenSize(static_cast<int32_t>(screen.width), static_cast<int32_t>(screen.height));
    // 5. The root view controller; loading its view makes the context current, appearing starts
    // the display link (its first refresh comes after launch returns).
    mViewController = std::make_unique<ViewController>();
    mViewController->loadView(*mWindow);
    if (!mViewController->context) {
        // The game's start-up needs a current context; without one there is nothing to run.
        return false;
    }
    driverThread.Release();
    host::MarkStartStage("context current");
    // The entity templates ship with the game: a helper parses them while the engine starts, and
    // the framework's start-up takes them.
    Zudad::App::ParseTemplatesAhead();
    mWindow->Show();
    mViewController->viewWillAppear();
    // 6.
    mViewController->view()->multipleTouchEnabled = true;
    // 7. The keyboard controller's view: added here once the keyboard controller exists.
    // 8. The web notice view controller; from here on the game reaches the overlays.
    RegisterOverlays();

    // 9. to 11.
    r3aFrameWorkStart();
    if (mLaunchOptions.seed) {
        r3aFrameWorkSetSeed(*mLaunchOptions.seed);
    } else if (mLaunchOptions.fixedStepMs) {
        // The virtual clock starts at the same value every time: seeding from it would make every
        // unseeded run the same. The value is logged so that a run can be repeated with --seed.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto seed =
            static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        r3aFrameWorkSetSeed(seed);
        r3aLog("AppDelegate: no --seed on a fixed step: seed %u from the clock", seed);
    }
    if (mLaunchOptions.mute || mLaunchOptions.headless) {
        // No sound device: every sound operation becomes a no-op and the game runs on.
        NPAudio::SetNoDevice(true);
    }
    if (mLaunchOptions.networkStatus) {
        host::SetNetworkStatus(*mLaunchOptions.networkStatus);
    }
    if (!mLaunchOptions.analyticsServerUrl.empty()) {
        // Before the platform layer enables the analytics client, which reads it once.
        AnaBundleUtil::setAnalyticsUploadURL(mLaunchOptions.analyticsServerUrl);
        // The test server: every exchange goes there, whatever address a stored strategy names.
        AnalyticsInterface::setAnalyticsServer(mLaunchOptions.analyticsServerUrl.c_str());
    }
    if (!mLaunchOptions.reportServerUrl.empty()) {
        // Before the platform layer starts the small analytics client, which otherwise takes the
        // bundle's endpoint.
        KelvraConfig::getInstance().setStatReportURL(mLaunchOptions.reportServerUrl);
    }
    if (mLaunchOptions.backupServers) {
        HalvornGame::GameConfig::AllowBackupServerFile(true);
    }
    if (mLaunchOptions.debugLogin) {
        HalvornGame::GameConfig::OfferDebugLogin(true);
    }
    if (!mLaunchOptions.serverHost.empty()) {
        HalvornGame::GameConfig::SetServerOverride(mLaunchOptions.serverHost, mLaunchOptions.serverPort);
    }
    if (!mLaunchOptions.updateServerHost.empty()) {
        HalvornGame::GameConfig::SetUpdateServerOverride(mLaunchOptions.updateServerHost,
                                                         mLaunchOptions.updateServerPort);
    }
    // A saved Zimo login of this open id: the login page replays it after the update and the logo.
    HalvornGame::TPlatformUtil::GetIns()->SetLaunchRecord(mLaunchOptions.serverLogin);
    if (mLaunchOptions.platformLogin) {
        HalvornGame::SplashUIComp::SetLaunchPlatformLogin(*mLaunchOptions.platformLogin);
    }
    host::MarkStartStage("launch settings");
    r3aFrameWorkInit(static_cast<int>(screen.width), static_cast<int>(screen.height));
    if (mLaunchOptions.role) {
        ApplyLaunchRole(*mLaunchOptions.role);
    }
    // The game's configuration exists now: crash reports name its version.
    shell::RefreshCrashReportContext();
    DeviceRect render = GetRenderRectInPixels();
    HalvornGame::ConfigCenter* config = Zudad::Singleton<HalvornGame::ConfigCenter>::self;
    if (config != nullptr && config->GetDeviceAdaptor() != nullptr) {
        config->GetDeviceAdaptor()->SetDeviceRenderRect(
            static_cast<int>(render.x), static_cast<int>(render.y), static_cast<int>(render.width),
            static_cast<int>(render.height));
    } else {
        r3aLog("No device adaptor to take the render rectangle");
    }
    // 12. No icon badge, local notifications or idle timer on this platform.
    // 13. The location manager: created here once the location service exists.

    host::MarkStartStage("render rectangle");
    // 14.
    r3aFrameWorkUpdate();
    host::MarkStartStage("first update");
    r3aFrameWorkRender();
    if (CanRedrawFramework()) {
        mViewController->frameRendered();
        // Shown at once: the display link's first refresh would only draw the same start again,
        // one frame later.
        mViewController->presentFrame();
    }
    return true;
}

void AppDelegate::ApplyLaunchRole(int32_t type) {
    // The debug login's start page offers the role too.
    HalvornGame::FuncDebugGUIImpl::SetLaunchRole(type);
    HalvornGame::ProfileManager* profile = HalvornGame::ProfileManager::self;
    if (profile == nullptr) {
        r3aLog("No profile to take the role %d", type);
        return;
    }
    // The player owns the role at its first level unless the profile already holds it.
    HalvornGame::PlayerData& player = profile->GetPlayerData();
    HalvornGame::RoleData role = player.GetRoleData(type);
    if (role.type == 0) {
        role.type = type;
        role.state = 1;
    }
    player.SetRoleData(role);
    player.SetCurrentRoleType(type);
}

void AppDelegate::initAppPath() {
    // Relative content names resolve against g_AppPath and the working directory from here on.
    if (!r3a::SetAppPath(mLaunchOptions.contentDir.c_str())) {
        r3aLog("Content folder path unusable: %s", mLaunchOptions.contentDir.c_str());
        return;
    }
    if (chdir(g_AppPath) != 0) {
        r3aLog("Cannot enter the content folder %s: %s", g_AppPath, strerror(errno));
    }
}

void AppDelegate::applicationWillResignActive() {
    r3aFrameWorkPause();
    if (mViewController) {
        mViewController->stopAnimation();
    }
    // The SDKs follow the application themselves, after its delegate, as on the phone.
    host::PostAppNotification(host::AppNotification::kWillResignActive);
}

void AppDelegate::applicationDidEnterBackground() {
    // No local notifications are ever scheduled on this platform.
    r3aLog("Location Number: %d\n", 0);
    host::PostAppNotification(host::AppNotification::kDidEnterBackground);
}

void AppDelegate::applicationDidBecomeActive() {
    if (mViewController) {
        mViewController->startAnimation();
    }
    // The icon badge has no counterpart here.
    r3aFrameWorkResume();
    host::PostAppNotification(host::AppNotification::kDidBecomeActive);
}

void AppDelegate::applicationWillTerminate() {
    // A feedback form still on its way gets a moment to arrive; its thread must not outlive the
    // services it reports through. Nor may a transfer of the messaging SDK, whose thread reads the
    // SDK's statics and posts its answer to the run loop, which the exit destroys.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitGraceMs);
    const auto left = [deadline] {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    };
    if (!NuboFeedbackPoster::WaitForAllPosts(static_cast<uint32_t>(left().count()))) {
        r3aLog("AppDelegate: a feedback form was still being sent at exit");
    }
    if (!CorvaneRequest::waitForTransfers(left())) {
        r3aLog("AppDelegate: a transfer of the messaging SDK was still running at exit");
    }
    r3aFrameWorkDone();
    host::PostAppNotification(host::AppNotification::kWillTerminate);
}

void AppDelegate::didReceiveLocalNotification() {
    // The icon badge has no counterpart here.
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const std::string& description) {
    r3aLog("Fail Register Notificaction: %s", description.c_str());
}

bool AppDelegate::handleOpenURL(const std::string& url) {
    return NuboInterface::HandleOpenURL(url);
}

bool AppDelegate::openURL(const std::string& url, const std::string& sourceApplication) {
    (void)sourceApplication;
    return NuboInterface::HandleOpenURL(url);
}

void AppDelegate::ShowFrame() {
    if (_backImage) {
        return;
    }
    int deviceClass = GetDeviceType();
    if (deviceClass != 3 && deviceClass != 4) {
        return;
    }
    _backImage = std::make_unique<TabletFrameImage>();
    _backImage->path = std::string(g_AppPath) + kTabletFrameImage;
    struct stat info {};
    _backImage->found = stat(_backImage->path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    // Whether it is shown is logged once its texture is loaded, at the first drawn frame.
    if (!_backImage->found) {
        r3aLog("Tablet frame image missing: %s", kTabletFrameImage);
    }
}

// ---- Overlays ------------------------------------------------------------------------------

void AppDelegate::RegisterOverlays() {
    if (!mWebViewController) {
        mWebViewController = std::make_unique<HalvornWebViewController>();
    }
    HalvornGame::OverlayDelegate::Register(this);
}

void AppDelegate::adoptViewController(std::unique_ptr<ViewController> controller) {
    mViewController = std::move(controller);
}

void AppDelegate::ShowLoading() {
    if (!mLoadingView) {
        DeviceSize screen = GetScreenSizeInPixels();
        mLoadingView = std::make_unique<LoadingViewController>(screen.width, screen.height, this);
        mLoadingView->viewDidLoad();
    }
    AddOverlayView(OverlayKind::Loading);
    mLoadingView->StartAnimating();
    SetInteraction(false);
}

void AppDelegate::HideLoading() {
    if (mLoadingView) {
        mLoadingView->StopAnimating();
    }
}

bool AppDelegate::IsFullScreen() {
    return mLoadingView && mLoadingView->IsFullScreen();
}

void AppDelegate::ShowNetLoading(const HalvornGame::Position& position) {
    if (!mLoadingNet) {
        DeviceSize screen = GetScreenSizeInPixels();
        mLoadingNet = std::make_unique<LoadingNetController>(screen.width, screen.height, this);
        mLoadingNet->viewDidLoad();
    }
    AddOverlayView(OverlayKind::NetLoading);
    mLoadingNet->StartAnimating(position);
    SetInteraction(true);
}

void AppDelegate::HideNetLoading() {
    if (mLoadingNet) {
        mLoadingNet->StopAnimating();
    }
}

void AppDelegate::ShowLoadFontView() {
    if (!mFontNotice) {
        DeviceSize screen = GetScreenSizeInPixels();
        mFontNotice = std::make_unique<FontNoticeView>(screen.width, screen.height, NPConfig::mGlobalLang);
    }
    AddOverlayView(OverlayKind::FontNotice);
}

void AppDelegate::HideLoadFontView() {
    RemoveOverlayView(OverlayKind::FontNotice);
    mFontNotice.reset();
}

void AppDelegate::ShowWebView(const HalvornGame::WebViewInfo& info) {
    if (!mWebViewController) {
        return;
    }
    mWebViewController->showWebNotice(
        info.urlStr, overlay::Rect{info.frame.x, info.frame.y, info.frame.width, info.frame.height});
    AddOverlayView(OverlayKind::WebNotice);
}

void AppDelegate::HideWebView() {
    if (!mWebViewController) {
        return;
    }
    mWebViewController->hideWebNotice();
    RemoveOverlayView(OverlayKind::WebNotice);
}

void AppDelegate::SetInteraction(bool enabled) {
    if (mViewController) {
        mViewController->setUserInteractionEnabled(enabled);
    }
}

void AppDelegate::AddOverlayView(OverlayKind kind) {
    RemoveOverlayView(kind);
    mOverlayViews.push_back(kind);
}

void AppDelegate::RemoveOverlayView(OverlayKind kind) {
    mOverlayViews.erase(std::remove(mOverlayViews.begin(), mOverlayViews.end(), kind), mOverlayViews.end());
}

void AppDelegate::OverlayFrameStep(int64_t nowMs) {
    if (mLoadingView) {
        mLoadingView->OnFrameStep(nowMs);
    }
    if (mWebViewController) {
        mWebViewController->PollEvents();
    }
}

void AppDelegate::DrawOverlays(int64_t nowMs) {
    if (mOverlayViews.empty()) {
        return;
    }
    for (OverlayKind kind : mOverlayViews) {
        switch (kind) {
            case OverlayKind::Loading:
                if (mLoadingView) {
                    mLoadingView->Draw(nowMs);
                }
                break;
            case OverlayKind::NetLoading:
                if (mLoadingNet) {
                    mLoadingNet->Draw(nowMs);
                }
                break;
            case OverlayKind::FontNotice:
                if (mFontNotice) {
                    mFontNotice->Draw(nowMs);
                }
                break;
            case OverlayKind::WebNotice:
                if (mWebViewController) {
                    mWebViewController->Draw(nowMs);
                }
                break;
        }
    }
    overlay::Flush();
}
