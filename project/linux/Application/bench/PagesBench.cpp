// The pages opened over the hall of the real game, in-process and headless at 960 x 640 on a fixed
// 16 ms step, logged in to the loopback game server's demo account with the full demo catalogue
// (roles owned, on trial and for sale; a pet growing and one ripe): the preparation page and
// the role, mount, pet selection, pet information and pet hatch pages. Each page is asked for the
// way a player or the server asks for it (a tap on its entry, its event, the egg's purchase
// answer). Reported per page, each against its goal (met or not met; it never fails on them):
// - the wall-clock time from the start of the loop step that delivers the request to the end of
//   the first frame drawn with the page on screen (the hatch pop-up's includes the loopback
//   round trip of the egg's purchase), with the loop steps it took and the time of the last one,
//   the step that drew the page first. The hall's mode entry first fades the hall's top out, as
//   the hall does before every start; the preparation page's request is the hall's switch to the
//   preparation state at the end of that fade, and the time from the tap is reported beside it;
// - the heap allocations of the page's warm frames: once the page has settled, only the frame of
//   each once-a-second refresh (countdowns, by the wall clock) may allocate.
// HALVORN_BENCH_DETAIL=1 lists the warm frames that allocate.

#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "GameServerPeerCollection.h"
#include "LoadingScene.h"
#include "MainMenuGUIComp.h"
#include "MessagingAppPeer.h"
#include "NPGUIWindow.h"
#include "PanelCenter.h"
#include "RunHarness.h"
#include "ShareGUIImpl.h"
#include "ShareUIComp.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr uint32_t kPagesSeed = 1;
constexpr uint64_t kPagesMaxFrames = 1500;
constexpr uint64_t kPagesSettleFrames = 63;
constexpr uint64_t kPagesWarmFrames = 5 * 63;
constexpr double kPagesGoalFirstFrameMs = 50.0;

struct PageCase {
    const char* name;
    int32_t panel;         // the page's type
    const char* lead;      // script lines before the request (may be empty)
    uint64_t requestFrame; // the loop step that delivers the request
    const char* request;   // the request's script verb and arguments
    // The main menu state whose switch asks for the page, when the scripted input leads to it
    // through a transition of the hall's own; MAIN_MENU_STATE_NONE: the scripted step asks.
    HalvornGame::MainMenuState askedState;
};

// The hall is on screen and idle well before frame 400 on this account.
const PageCase kPageCases[] = {
    // The hall's mode entry starts the game, which opens the preparation page.
    {"preparation", 13, "", 400, "click ClassicButton", HalvornGame::MAIN_MENU_STATE_PURCHASE},
    {"role_selection", 11, "", 400, "click RoleButton", HalvornGame::MAIN_MENU_STATE_NONE},
    {"mount_selection", 12, "", 400, "click MountButton", HalvornGame::MAIN_MENU_STATE_NONE},
    {"pet_selection", 15, "", 400, "click PetButton", HalvornGame::MAIN_MENU_STATE_NONE},
    {"pet_information", 18, "", 400, "post 10/65", HalvornGame::MAIN_MENU_STATE_NONE},
    {"pet_hatch", 23, "400 click PetButton\n", 460, "click PruchaseBtn", HalvornGame::MAIN_MENU_STATE_NONE},
};

bool PageOnScreen(int32_t panel) {
    HalvornGame::PanelCenter* panels = HalvornGame::PanelCenter::self;
    NPGUIWindow* page = panels != nullptr ? panels->GetPanel(panel, false) : nullptr;
    return page != nullptr && page->GetVisible() && !HalvornGame::LoadingScene::IsFullScreen();
}

// A home that has seen the tutorial, the hall's guide and the mail hint: nothing covers the hall's
// entries when the requests come.
void WriteSeenGuides(const std::string& home) {
    const std::string options("\x08\x00\x00\x00"
                              "\x01\x01\x01\x00\x01\x01\x00\x00"
                              "\x00\x00\x00\x00"
                              "\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00"
                              "\x00\x00\x00\x00\xff\xff\xff\xff"
                              "\x00\x00\x00\x00\x00\x00\x00\x00"
                              "\x00\x00"
                              "\x00\x00\x00\x00"
                              "\x00\x00\x00\x00"
                              "\x00"
                              "\x00\x00\x00"
                              "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                              "\x00\x00\x00\x00",
                              73);
    const std::filesystem::path dir = std::filesystem::path(home) / "Library" / "Caches";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "OptionInfo.dat", std::ios::binary) << options;
}

void UsePagesAccount(testpeers::GameServerPeer& peer) {
    using Collection = testpeers::GameServerPeerCollection;
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    const auto now = static_cast<uint32_t>(peer.ServerTime());
    // Roles 1 and 2 and mount 1 owned, role 3 on trial (its countdown runs); a pet growing, one ripe.
    Collection::Use(peer, {{1, 1, 12, 0}, {2, 1, 1, 0}, {3, 1, 1, now + 3 * 86400}}, {{1, 1, 1, 0}});
    Collection::UsePets(peer, {{102, 25, 0, 0, 0}, {103, 24, 0, 0, now - 2 * 86400}});
    // The egg's purchase answers with the account's coins and a hatched pet (201, type 2).
    peer.SetReply(Collection::kPurchaseCmd, 119,
                  testpeers::GameServerPeerCodec::FromHex(
                      "00000000 00000002 00000014 00000001 00000000 00000064"
                      " 00000015 00000003 00000000 000000C9 00000001 00000000 00000002 00000002"));
    peer.SetLoginDays(0);
    peer.SetNotices({});
}

// The game in-process at deviceClass with script, logged in to the game server at port through
// the messaging app of platformLogin, or as "runner" without one; null, the benchmark skipped, when
// it did not start.
std::unique_ptr<runbench::RunHarness> StartPagesRun(benchmark::State& state, uint16_t port,
                                                    const std::string& home, int deviceClass,
                                                    std::optional<int32_t> platformLogin,
                                                    const std::string& script) {
    auto run = std::make_unique<runbench::RunHarness>(
        home, std::vector<runbench::Tap>{}, kPagesSeed, deviceClass,
        [port, platformLogin](shell::ShellOptions& options) {
            options.serverHost = "127.0.0.1";
            options.serverPort = port;
            if (platformLogin) {
                options.platformLogin = platformLogin;
            } else {
                options.serverLogin = "runner";
            }
        },
        script);
    if (!run->Start()) {
        state.SkipWithError(run->ScriptError().empty() ? "the game did not start"
                                                       : run->ScriptError().c_str());
        return nullptr;
    }
    return run;
}

void BM_PageFirstFrame960x640(benchmark::State& state) {
    const PageCase& page = kPageCases[state.range(0)];
    state.SetLabel(page.name);
    const std::string label = std::string(page.name) + ": ";
    setenv("HALVORN_AUTO_RUN", "0", 1);
    setenv("HALVORN_AUTO_LOGIN", "", 1);
    setenv("HALVORN_TUTORIAL", "0", 1);
    double firstFrameMs = -1.0;
    double fromTapMs = -1.0;
    uint64_t stepsFromTap = 0;
    runbench::WarmTally warm{kPagesSettleFrames, kPagesWarmFrames};
    bool shownEarly = false;
    uint64_t stepsToPage = 0;
    double pageStepMs = -1.0;
    for (auto _ : state) {
        testpeers::GameServerPeer peer;
        UsePagesAccount(peer);
        if (!peer.StartThread()) {
            state.SkipWithError("the game server did not start");
            return;
        }
        testsupport::TempDir home;
        WriteSeenGuides(home.Path());
        const std::string script =
            std::string(page.lead) + std::to_string(page.requestFrame) + " " + page.request + "\n";
        const std::unique_ptr<runbench::RunHarness> started =
            StartPagesRun(state, peer.Port(), home.Path(), 2, std::nullopt, script);
        if (started == nullptr) {
            return;
        }
        runbench::RunHarness& run = *started;
        using Clock = std::chrono::steady_clock;
        Clock::time_point tapped{};
        Clock::time_point requested{};
        uint64_t requestedFrame = 0;
        uint64_t pageFrame = 0;
        runbench::FrameSample sample;
        while (sample.frame < kPagesMaxFrames) {
            const Clock::time_point stepStart = Clock::now();
            if (!run.Step(sample)) {
                break;
            }
            if (sample.frame < page.requestFrame) {
                // A page already up before its request would time nothing.
                shownEarly = PageOnScreen(page.panel);
                continue;
            }
            if (sample.frame == page.requestFrame) {
                tapped = stepStart;
            }
            if (requestedFrame == 0 && (page.askedState == HalvornGame::MAIN_MENU_STATE_NONE ||
                                        HalvornGame::MainMenuGUIComp::LiveState() == page.askedState)) {
                requested = stepStart;
                requestedFrame = sample.frame;
            }
            if (pageFrame == 0 && requestedFrame != 0 && sample.gameStep && PageOnScreen(page.panel)) {
                pageFrame = sample.frame;
                stepsToPage = pageFrame - requestedFrame + 1;
                stepsFromTap = pageFrame - page.requestFrame + 1;
                const Clock::time_point drawn = Clock::now();
                firstFrameMs = std::chrono::duration<double, std::milli>(drawn - requested).count();
                fromTapMs = std::chrono::duration<double, std::milli>(drawn - tapped).count();
                pageStepMs = std::chrono::duration<double, std::milli>(drawn - stepStart).count();
            }
            const runbench::WarmTally::Phase phase =
                pageFrame != 0 ? warm.Take(sample, pageFrame, stepStart, label.c_str())
                               : runbench::WarmTally::kSettling;
            if (phase == runbench::WarmTally::kDone) {
                break;
            }
            if (phase == runbench::WarmTally::kWarm && !PageOnScreen(page.panel)) {
                state.SkipWithError("the page left the screen while warm");
                break;
            }
        }
        peer.Stop();
        if (run.Finish() != 0) {
            state.SkipWithError("the game ended with a failure");
            return;
        }
        if (pageFrame == 0) {
            state.SkipWithError("the page never came on screen");
            return;
        }
    }
    fprintf(stderr, "%sgoal first frame <= %.0f ms: %.1f ms in %llu loop steps (the last %.1f ms), %s%s\n",
            label.c_str(), kPagesGoalFirstFrameMs, firstFrameMs, static_cast<unsigned long long>(stepsToPage),
            pageStepMs, firstFrameMs <= kPagesGoalFirstFrameMs ? "met" : "not met",
            shownEarly ? " (on screen before its request)" : "");
    if (page.askedState != HalvornGame::MAIN_MENU_STATE_NONE) {
        fprintf(stderr, "%sfrom the tap on its entry, through the hall's fade: %.1f ms in %llu loop steps\n",
                label.c_str(), fromTapMs, static_cast<unsigned long long>(stepsFromTap));
    }
    warm.Report(state, label.c_str());
    state.counters["first_frame_ms"] = firstFrameMs;
    state.counters["first_frame_steps"] = static_cast<double>(stepsToPage);
    state.counters["first_frame_step_ms"] = pageStepMs;
    state.counters["from_tap_ms"] = fromTapMs;
    state.counters["from_tap_steps"] = static_cast<double>(stepsFromTap);
}
BENCHMARK(BM_PageFirstFrame960x640)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

// A share of a 2048 x 1536 screen (device class 4) the way a player makes one: after a Zimo login
// the hall opens the weekly ranking with a gold medal, its share brings up the share panel and
// "btn_ZimoFriend" takes the picture and hands it to the app (the messaging-app peer). Reported,
// against the goal of every frame within 33 ms of the main thread's time (met or not met; it never
// fails on it): the worst step of the share, from its request until the panel has gone, in the
// main thread's CPU time and in wall-clock time, with the loop step it was, beside the worst step
// of the page before it; the steps of the request and of the picture; and the time from the start
// of the picture's step to the end of the step that handed the picture over, with the loop steps
// between.
constexpr uint64_t kShareRequestFrame = 440;
constexpr uint64_t kShareTargetFrame = 520;
constexpr uint64_t kShareMaxFrames = 760;
constexpr uint64_t kShareBeforeSteps = 60;
constexpr double kShareGoalFrameMs = 33.0;

HalvornGame::ShareGUIImpl* SharePanelOnScreen() {
    HalvornGame::PanelCenter* panels = HalvornGame::PanelCenter::self;
    NPGUIWindow* page =
        panels != nullptr ? panels->GetPanel(HalvornGame::ShareUIComp::kPanelType, false) : nullptr;
    return dynamic_cast<HalvornGame::ShareGUIImpl*>(page);
}

struct ShareStepTally {
    double cpuMs = 0.0;
    double wallMs = 0.0;
    uint64_t worstFrame = 0; // the loop step of the worst CPU time
    void Take(double cpu, double wall, uint64_t frame = 0) {
        if (cpu > cpuMs) {
            cpuMs = cpu;
            worstFrame = frame;
        }
        wallMs = std::max(wallMs, wall);
    }
};

void BM_Share2048x1536(benchmark::State& state) {
    setenv("HALVORN_AUTO_RUN", "0", 1);
    setenv("HALVORN_AUTO_LOGIN", "", 1);
    setenv("HALVORN_TUTORIAL", "0", 1);
    ShareStepTally before;
    ShareStepTally during;
    ShareStepTally requestStep;
    ShareStepTally captureStep;
    ShareStepTally handOffStep;
    double handOffMs = -1.0;
    uint64_t handOffSteps = 0;
    size_t pictures = 0;
    for (auto _ : state) {
        testsupport::TempDir home;
        WriteSeenGuides(home.Path());
        // The app and the game meet in the test's own URL-handler and pasteboard folders.
        const std::string registry = home.Path() + "/registry";
        const std::string pasteboards = home.Path() + "/pasteboards";
        setenv("HALVORN_URL_REGISTRY", registry.c_str(), 1);
        setenv("HALVORN_PASTEBOARDS", pasteboards.c_str(), 1);
        testpeers::GameServerPeer peer;
        peer.UseDemoAccount();
        peer.SetLoginDays(0);
        peer.SetNotices({});
        peer.SetWeekRankAnnounced(true);
        peer.SetWeekRankPlace(0);
        testpeers::MessagingAppPeer app(testpeers::MessagingApp::Zimo);
        if (!peer.StartThread() || !app.Start()) {
            state.SkipWithError("the game server or the messaging app did not start");
            return;
        }
        const std::string script = std::to_string(kShareRequestFrame) + " click btn_Share\n" +
                                   std::to_string(kShareTargetFrame) + " click btn_ZimoFriend\n";
        // The Zimo app's login (platform 2) takes the place of the start-up login.
        const std::unique_ptr<runbench::RunHarness> started =
            StartPagesRun(state, peer.Port(), home.Path(), 4, 2, script);
        if (started == nullptr) {
            return;
        }
        runbench::RunHarness& run = *started;
        using Clock = std::chrono::steady_clock;
        Clock::time_point captureStart{};
        uint64_t handOffFrame = 0;
        bool ended = false;
        runbench::FrameSample sample;
        while (sample.frame < kShareMaxFrames) {
            const Clock::time_point stepStart = Clock::now();
            if (!run.Step(sample)) {
                break;
            }
            const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - stepStart).count();
            if (sample.frame + kShareBeforeSteps >= kShareRequestFrame && sample.frame < kShareRequestFrame) {
                before.Take(sample.cpuMs, wallMs);
                continue;
            }
            if (sample.frame < kShareRequestFrame) {
                continue;
            }
            HalvornGame::ShareGUIImpl* panel = SharePanelOnScreen();
            const bool open = panel != nullptr && panel->IsShareOpen();
            const bool capturing = panel != nullptr && panel->IsCapturing();
            during.Take(sample.cpuMs, wallMs, sample.frame);
            if (sample.frame == kShareRequestFrame) {
                requestStep.Take(sample.cpuMs, wallMs);
            }
            if (sample.frame == kShareTargetFrame) {
                // The target's click takes the picture in this step.
                captureStart = stepStart;
                captureStep.Take(sample.cpuMs, wallMs);
                handOffFrame = 0;
            }
            if (sample.frame >= kShareTargetFrame && handOffFrame == 0 && !capturing) {
                handOffFrame = sample.frame;
                handOffStep.Take(sample.cpuMs, wallMs);
                handOffMs = std::chrono::duration<double, std::milli>(Clock::now() - captureStart).count();
                handOffSteps = sample.frame - kShareTargetFrame;
            }
            if (sample.frame > kShareTargetFrame && !open) {
                // The app's answer closed the panel: the share is over.
                ended = true;
                break;
            }
        }
        peer.Stop();
        pictures = app.Pictures().size();
        app.Stop();
        unsetenv("HALVORN_URL_REGISTRY");
        unsetenv("HALVORN_PASTEBOARDS");
        if (run.Finish() != 0) {
            state.SkipWithError("the game ended with a failure");
            return;
        }
        if (pictures == 0) {
            state.SkipWithError("no picture reached the app: the panel or its Zimo target never came");
            return;
        }
        if (!ended) {
            state.SkipWithError("the share did not end");
            return;
        }
    }
    fprintf(stderr,
            "share 2048x1536: goal every frame <= %.0f ms of the main thread: worst %.1f ms (wall %.1f ms) "
            "at loop "
            "step %llu, %s; the page before it: worst %.1f ms (wall %.1f ms); the request's step %.1f ms "
            "(wall %.1f "
            "ms)\n",
            kShareGoalFrameMs, during.cpuMs, during.wallMs,
            static_cast<unsigned long long>(during.worstFrame),
            during.cpuMs <= kShareGoalFrameMs ? "met" : "not met", before.cpuMs, before.wallMs,
            requestStep.cpuMs, requestStep.wallMs);
    fprintf(stderr,
            "share 2048x1536: the capture's step %.1f ms (wall %.1f ms); capture to hand-off %.1f ms in %llu "
            "loop "
            "steps, the hand-off's step %.1f ms (wall %.1f ms); %zu picture(s) reached the app\n",
            captureStep.cpuMs, captureStep.wallMs, handOffMs, static_cast<unsigned long long>(handOffSteps),
            handOffStep.cpuMs, handOffStep.wallMs, pictures);
    state.counters["share_worst_frame_ms"] = during.cpuMs;
    state.counters["share_worst_frame_wall_ms"] = during.wallMs;
    state.counters["page_worst_frame_ms"] = before.cpuMs;
    state.counters["request_step_ms"] = requestStep.cpuMs;
    state.counters["capture_step_ms"] = captureStep.cpuMs;
    state.counters["capture_step_wall_ms"] = captureStep.wallMs;
    state.counters["capture_to_handoff_ms"] = handOffMs;
    state.counters["capture_to_handoff_steps"] = static_cast<double>(handOffSteps);
    state.counters["handoff_step_ms"] = handOffStep.cpuMs;
}
BENCHMARK(BM_Share2048x1536)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
