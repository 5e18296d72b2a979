#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NP2DSSceneFile;
class NPGUIWindow;
class NPParticleSFX;

namespace HalvornGame {

// What the running game shows while it has no world of its own: the demo scene (its frame
// nodes, actor players and logic cells), the demo particle effects, each looping in place, and a
// welcome window loaded from a layout file onto the GUI desktop.
// The game's display hooks drive it: Update after the display update while not paused, Render
// after the display. The game shows it in place of its worlds only when the environment asks
// for it (whole-program tests of the engine's drawing use it).
class DemoStage {
public:
    // Set to "1" in the environment: the game starts this stage instead of its first world.
    static constexpr const char* kEnvironmentSwitch = "HALVORN_DEMO_STAGE";
    // Relative to the content folder.
    static constexpr const char* kScenePath = "Scene/";
    static constexpr const char* kSceneFile = "Demo.npScene";
    static constexpr const char* kTrailEffect = "Particle/DemoTrail.particle";
    // Read as its ".bin" twin when binary loading is on.
    static constexpr const char* kLayoutFile = "Layout/Demo.npLayout";
    // Names another layout of the content folder to show instead of the welcome window (the
    // controls demo: "Layout/Controls.npLayout"). The window logs the pointer and value events
    // of its controls as "DemoStage: GUI <event> <sender>".
    static constexpr const char* kLayoutSwitch = "HALVORN_DEMO_LAYOUT";
    // The lists of the lists demo ("Layout/Lists.npLayout"), filled when the window opens: the
    // column list with its "DebugCount" entries, the combo box with kDemoComboEntries.
    static constexpr const char* kDemoListName = "DemoList";
    static constexpr const char* kDemoComboName = "DemoCombo";
    static constexpr uint32_t kDemoComboEntries = 5;
    // Where the trail effect plays, in render pixels.
    static constexpr float kTrailX = 720.0f;
    static constexpr float kTrailY = 200.0f;
    // The world entity the stage shows on the visual manager's camera layer.
    static constexpr const char* kWalkerTemplate = "DemoWalker";
    // The camera sways sideways by this many pixels each way, once every period.
    static constexpr float kCameraSway = 60.0f;
    static constexpr float kCameraPeriod = 4.0f;
    // A pooled light flash bursts from the top of the world entity's body once every period,
    // the first a whole period after the stage starts.
    static constexpr float kSparkPeriod = 1.5f;

    // Whether the environment switch is "1".
    static bool IsWanted();
    // The layout the environment names, else kLayoutFile.
    static std::string LayoutFile();

    DemoStage();
    ~DemoStage();
    DemoStage(const DemoStage&) = delete;
    DemoStage& operator=(const DemoStage&) = delete;

    // Registers and loads the scene, starts its actor players, starts the effects, opens the
    // window on the desktop, fills the sound tables (as a world load does), readies the flash pool
    // and creates the world entity. A file that does not load is logged once and left out.
    void Load();
    // Advances the scene's nodes and the effects (an effect that has ended starts again), sways
    // the camera and starts the world entity's flashes when they are due.
    void Update(float dt);
    // Queues the scene layers and then the effects into the sprite batcher.
    void Render();

    // Null when the scene did not load. Owned by the scene-file registry.
    NP2DSSceneFile* GetScene() const { return mScene; }
    uint32_t GetEffectCount() const { return static_cast<uint32_t>(mEffects.size()); }
    // Null when there is no desktop or the layout did not load. Owned by the desktop; the stage
    // takes it off the desktop when it goes.
    NPGUIWindow* GetWindow() const { return mWindow; }
    // The world entity's id; 0 when there is none.
    uint32_t GetWalkerID() const { return mWalkerID; }
    // Flashes started at the world entity so far.
    uint32_t GetSparkCount() const { return mSparks; }

private:
    // Fills what the demo window shows from code: the lists' entries and the remote picture.
    void FillWindow();
    // Loads the effect file and starts a copy of it at (x, y); false when it does not load.
    bool AddEffect(const char* path, float x, float y);
    // Creates the world entity from its template, loops its animation and takes its physics body
    // from the animation; logged and left out when the template does not give it.
    void AddWalker();
    // Starts a flash in the middle of the world entity's body, where the screen shows it.
    void AddSpark();

    NP2DSSceneFile* mScene = nullptr; // owned by the scene-file registry
    NPGUIWindow* mWindow = nullptr;   // owned by the desktop
    std::vector<std::unique_ptr<NPParticleSFX>> mPrototypes;
    std::vector<std::unique_ptr<NPParticleSFX>> mEffects; // copies of the prototypes, in play
    uint32_t mWalkerID = 0;
    float mTime = 0.0f;
    float mNextSpark = kSparkPeriod;
    uint32_t mSparks = 0;
    // The sound manager's count of started effects when the stage began.
    uint32_t mSoundsAtLoad = 0;
};

} // namespace HalvornGame
