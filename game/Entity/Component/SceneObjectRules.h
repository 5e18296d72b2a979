#pragma once

#include <cstdint>
#include <string>

#include "ORect.h"

namespace Json {
class Value;
}

namespace Zudad {
class Entity;
class Event;
} // namespace Zudad

class NP2DSFrameRef;

namespace HalvornGame {

class PhysicsComponent;

// The rules every scene object of a course shares (breakables, monsters, themed visuals): the
// screen clear's strip, the themed sprite file of the run's game style and the theme switch.
// Read from the run data of the profile; without a profile the run counts as style 0 with no
// switch yet.
class SceneObjectRules {
public:
    // The key every themed kind reads for style 0, and the keys of styles 1 and 3.
    static constexpr const char* kSeaResFile = "SeaResFile";
    static constexpr const char* kChurchResFile = "ChurchResFile";
    static constexpr const char* kGulfResFile = "GulfResFile";
    // Grounds and pipelines spell the style-2 key one way, the monsters' templates the other:
    // each caller passes its own.
    static constexpr const char* kWareHouseResFile = "WareHouseResFile";
    static constexpr const char* kWarehouseResFile = "WarehouseResFile";

    // The camera's x (the visual manager's camera offset) and the render width, where the run's
    // objects compare themselves with the screen.
    static float CameraX();
    static float RenderWidth();
    // The game configuration's global scale factor s (1 without a configuration).
    static float GlobalScale();
    // The x of an entity's transform (0 without one).
    static float EntityX(const Zudad::Entity* entity);
    // Sets the entity's transform scale to (1, 1): for visuals whose pieces carry the global
    // scale themselves.
    static void KeepEntityUnscaled(Zudad::Entity* entity);
    // A text key of a component's template entry; "" when it is missing.
    static std::string ReadText(const Json::Value* description, const char* key);

    // Points a frame node at a frame of a frame file by name (loading the file); a missing file
    // or name leaves the node showing nothing.
    static void ShowFrame(NP2DSFrameRef* node, uint32_t frameFileID, const char* frameName);
    // The width of the frame a node shows, in sprite pixels; 0 when it shows none.
    static float FrameWidth(const NP2DSFrameRef* node);

    // The screen clear (id 120 of any category) covers the visible strip [cx, cx + w), where w is
    // the render width, times the event's f32 payload when it has one. Only the body's
    // horizontal extent counts, taken where it is now (not swept); touching an edge is not
    // overlapping.
    static bool OverlapsScreenStrip(const Zudad::ORect<float>& body, float cameraX, float width);
    // The strip's width for a screen-clear payload (null, or a pointer to an f32 factor).
    static float ScreenClearWidth(const void* payload);
    // The whole test for one object: its body against the strip of the event's payload at the
    // current camera. False without a body.
    static bool IsHitByScreenClear(PhysicsComponent* body, const Zudad::Event* event);

    // The run data's game style (0 sea, 1 church, 2 warehouse, 3 gulf).
    static int32_t CurrentGameStyle();
    // The template key of a style's themed file; styles outside 1..3 keep kSeaResFile.
    static const char* ThemedResKey(int32_t style, const char* warehouseKey);
    // The themed file name of a template: "SeaResFile", replaced by the style's key.
    static std::string ReadThemedResFile(const Json::Value* description, int32_t style,
                                         const char* warehouseKey);

    // The run's theme switch x (all bits set until the spawner has placed it).
    static uint32_t ThemeSwitchX();
    // Whether an object at x lies before the switch and keeps the run's first look. Compared as
    // floats, so the unset switch lies beyond every position.
    static bool IsBeforeThemeSwitch(float x);
    static bool IsBeforeThemeSwitch(float x, uint32_t switchX);
};

} // namespace HalvornGame
