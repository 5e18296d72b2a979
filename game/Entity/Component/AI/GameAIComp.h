#pragma once

#include <cstdint>

#include "AIComponent.h"

namespace Zudad {
class Entity;
class Event;
} // namespace Zudad

namespace HalvornGame {

// The controller of one run, on the "Game" root of the run's world. It builds the run's entities,
// runs the intro hand-over, pause and resume, the revive offer, the two-second slow-down after the
// last death, the settlement and the way out of the run, and lowers the graphics load when the
// frame rate stays low. Pages are shown and hidden through the in-run display manager (10/109,
// 10/110); message boxes go through PopupGUI.
class GameAIComp : public Zudad::AIComponent {
public:
    static const Zudad::RTTI TYPE;

    // The controller's progress; only kStateFinished and kStateLeaving are ever tested.
    enum State : int32_t {
        kStateNone = 0,
        kStateStarted = 1,
        kStatePaused = 2,
        kStateResumed = 3,
        kStateRestarting = 4,
        kStateFinished = 5,
        kStateLeaving = 6,
    };

    // Length of the game-over slow-down, in seconds.
    static constexpr float kGameOverDuration = 2.0f;
    // How long the first frame-rate relief tip stays, in seconds.
    static constexpr float kReliefTipSeconds = 4.0f;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    void OnUpdate(float dt) override;

    // Run start and the hand-over from the intro.
    void OnStart();
    void OnStartMainGame();

    // Pause and resume.
    void ReqPauseGame();
    void OnPause();
    void OnResume();

    // Death, revive and game over.
    void OnProcessHurtEnd();
    void ReqRebornCheck();
    void ReqReborn();
    void ShowGoToPurchase();
    void ReqGameOverDuration();
    void UpdateOverEnd(float dt);
    void OnGameOver();
    void OnFinish();

    // Settlement and the way out.
    void OnSettleGame(int32_t result);
    void OnShowSettleFailed();
    void ShowProfile();
    void OnQuitInGame(int32_t quitState);
    void OnQuit(int32_t quitState);
    void TryReStartGame();
    void OnQuickStart();
    void OnTryStartGame(int32_t result);
    void OnRetry();

    // Tutorial run.
    void OnTutorialFinished();
    void OnTutorialOver();

    // Matches.
    void ShowChallengeResult();
    void FinishChanllenge();
    void OnFinishChallenge(int32_t result);

    // Server and platform notices.
    void BeKickOffByServer(int32_t code, const char* text);
    void OnShareFailed(const void* shareRet);

    // Frame-rate relief.
    void OnFPSAnalyzerRes(uint32_t lowFrameRate);
    void OnAutoOptimization(uint16_t level);
    void OnProcessReqLimitFrame(int32_t eventId);
    void OnConfirmLimitFrame(int32_t button);

    // Releases the run's entities and the singletons the controller made.
    void ReqReleaseInGameEntities();

    // Read by tests and the run's tools.
    int32_t GetState() const { return state; }
    int32_t GetQuitMenuState() const { return quitMenuState; }
    float GetGameOverTimeLeft() const { return gameOverTimeLeft; }
    bool IsLimitFrameOfferDue() const { return limitFrameOfferDue; }
    int32_t GetPendingEventId() const { return pendingEventId; }
    uint32_t GetUseItemId() const { return useItemId; }
    uint32_t GetSceneGuiMgrId() const { return sceneGuiMgrId; }

private:
    void CreateInGameEntities(bool tutorialRun);
    void InitShadows();
    void BeginRunIn();
    void SettleAndLog();

    uint32_t cameraId = 0;
    uint32_t backgroundId = 0;
    uint32_t sceneGuiMgrId = 0;
    uint32_t surroundEffectId = 0;
    uint32_t showScoreId = 0;
    uint32_t startPlayId = 0;
    uint32_t startPlayComicId = 0;
    uint32_t useItemId = 0;
    uint32_t normalMaskId = 0;
    uint32_t bonusMaskId = 0;
    Zudad::Entity* sceneSpawner = nullptr;
    Zudad::Entity* roleShadow = nullptr;
    Zudad::Entity* petShadow = nullptr;
    Zudad::Entity* boxShadow = nullptr;
    Zudad::Entity* friendHeadSpawner = nullptr;
    int32_t state = kStateNone;
    int32_t quitMenuState = 0;
    bool limitFrameOfferDue = false;
    int32_t pendingEventId = 0;
    int32_t pendingQuitState = 0;
    float gameOverTimeLeft = 0.0f;
    float gameOverSpeed = 0.0f;
    bool keepChallengeData = false;
    // The match waiting page was asked for: the run's end is no longer the controller's to show.
    bool matchWaitingShown = false;
    // The singletons this controller created at finalisation, and so deletes.
    bool ownsPlayerManager = false;
};

} // namespace HalvornGame
