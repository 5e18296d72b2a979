/*
 * Holds the shared rules by which course objects place themselves against the screen, pick a
 * themed sprite file and tell which side of the theme switch they are on. Everything is static and
 * keeps no state: camera, render size, scale and run data are read from their managers on each
 * call, with a fallback when one is absent. The screen clear test combines the object's current
 * body, the camera's x and a width taken from the event. The themed file name follows from the
 * game style, which selects the template key to read.
 */
#include "SceneObjectRules.h"

#include "ComponentSettings.h"
#include "Entity.h"
#include "Event.h"
#include "GameConfig.h"
#include "NP2DSAssetFile.h"
#include "NP2DSFrame.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NPRender.h"
#include "NuboVisualManager.h"
#include "PhysicsComponent.h"
#include "ProfileManager.h"
#include "TransformComponent.h"

namespace HalvornGame {

float SceneObjectRules::CameraX() {
    return NuboVisualManager::self != nullptr ? NuboVisualManager::self->GetCameraOffset().x : 0.0f;
}

float SceneObjectRules::RenderWidth() {
    // A width of 0 counts as no renderer, so the base width is used instead; with neither the
    // result is 0.
    if (NPRender::sInstance != nullptr && NPRender::sInstance->GetResolutionW() != 0) {
        return static_cast<float>(NPRender::sInstance->GetResolutionW());
    }
    return GameConfig::self != nullptr ? static_cast<float>(GameConfig::self->GetBaseWidth()) : 0.0f;
}

float SceneObjectRules::GlobalScale() {
    return GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
}

// Reads the local transform, and 0 can mean either a real position or a missing transform.
float SceneObjectRules::EntityX(const Zudad::Entity* entity) {
    const auto* transform = entity != nullptr
                                ? entity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
                                : nullptr;
    return transform != nullptr ? transform->GetLocalTransform().position.x : 0.0f;
}

void SceneObjectRules::KeepEntityUnscaled(Zudad::Entity* entity) {
    auto* transform = entity != nullptr
                          ? entity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
                          : nullptr;
    if (transform != nullptr) {
        transform->SetScale(Zudad::Vec2D<float>(1.0f, 1.0f));
    }
}

std::string SceneObjectRules::ReadText(const Json::Value* description, const char* key) {
    const char* text = Zudad::ComponentSettings::JsonText(description, key);
    // A std::string must not be built from a null pointer, so a missing key is turned into an
    // empty text here.
    return text != nullptr ? text : "";
}

void SceneObjectRules::ShowFrame(NP2DSFrameRef* node, uint32_t frameFileID, const char* frameName) {
    if (node == nullptr) {
        return;
    }
    NP2DSFrameFileMgr* frames = NP2DSFrameFileMgr::sInstance;
    NP2DSAssetFile* file = frames != nullptr && frameFileID != NP2DSFrameRef::kNone
                               ? frames->GetAssetFile(frameFileID)
                               : nullptr;
    // Runs even when the lookup failed, so the node does not go on showing an earlier frame.
    node->SetFrame(frameFileID, file != nullptr ? file->GetAssetID(frameName) : NP2DSFrameRef::kNone);
}

float SceneObjectRules::FrameWidth(const NP2DSFrameRef* node) {
    const NP2DSFrame* frame = node != nullptr ? node->GetFrame() : nullptr;
    if (frame == nullptr) {
        return 0.0f;
    }
    return static_cast<float>(frame->GetBounding().right - frame->GetBounding().left);
}

bool SceneObjectRules::OverlapsScreenStrip(const Zudad::ORect<float>& body, float cameraX, float width) {
    // Both comparisons are strict. With the camera at 100 and a width of 960 the strip ends at
    // 1060: a body from 1050 to 1100 overlaps, while one starting at 1060 or ending at 100 does
    // not.
    return body.left < cameraX + width && body.right > cameraX;
}

float SceneObjectRules::ScreenClearWidth(const void* payload) {
    float width = RenderWidth();
    if (payload != nullptr) {
        // The payload must point at a float, as nothing here can check its type. A factor of 0.5
        // turns a width of 960 into 480, measured from the left edge of the view.
        width *= *static_cast<const float*>(payload);
    }
    return width;
}

// The event's id is not looked at, so the caller must have recognised the screen clear already. A
// null event is refused before its payload is read.
bool SceneObjectRules::IsHitByScreenClear(PhysicsComponent* body, const Zudad::Event* event) {
    if (body == nullptr || event == nullptr) {
        return false;
    }
    return OverlapsScreenStrip(body->GetPhyCollision(false), CameraX(), ScreenClearWidth(event->mData));
}

int32_t SceneObjectRules::CurrentGameStyle() {
    return ProfileManager::self != nullptr ? ProfileManager::self->GetGameData().gameStyle : GAME_STYLE_SEA;
}

// The warehouse key is handed back as the same pointer, so it must stay valid as long as the
// result is used.
const char* SceneObjectRules::ThemedResKey(int32_t style, const char* warehouseKey) {
    switch (style) {
        case GAME_STYLE_CHURCH:
            return kChurchResFile;
        case GAME_STYLE_WAREHOUSE:
            return warehouseKey;
        case GAME_STYLE_GULF:
            return kGulfResFile;
        // Covers the sea style and any number outside the known styles.
        default:
            return kSeaResFile;
    }
}

std::string SceneObjectRules::ReadThemedResFile(const Json::Value* description, int32_t style,
                                                const char* warehouseKey) {
    // The style's key replaces the default even when the template leaves it out: a missing key
    // reads as an empty name, as every missing template key does.
    const char* text = Zudad::ComponentSettings::JsonText(description, ThemedResKey(style, warehouseKey));
    return text != nullptr ? text : "";
}

// Read anew on each call, so a switch placed during the run counts from the next question on.
uint32_t SceneObjectRules::ThemeSwitchX() {
    return ProfileManager::self != nullptr ? ProfileManager::self->GetGameData().countedCourseDistance
                                           : GameData::kNoCourseDistance;
}

bool SceneObjectRules::IsBeforeThemeSwitch(float x) {
    return IsBeforeThemeSwitch(x, ThemeSwitchX());
}

bool SceneObjectRules::IsBeforeThemeSwitch(float x, uint32_t switchX) {
    // An object exactly on the switch is already past it: with the switch at 3000, 2999.5 is
    // before and 3000 is not.
    return x < static_cast<float>(switchX);
}

} // namespace HalvornGame
