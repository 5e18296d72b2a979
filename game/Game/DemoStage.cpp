#include "DemoStage.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Entity.h"
#include "EntityManager.h"
#include "NP2DSActorRef.h"
#include "NP2DSSceneFile.h"
#include "NP2DSSceneFileMgr.h"
#include "NP2DSSceneLayer.h"
#include "NPGUIDesktop.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIWindow.h"
#include "NPParticleSFX.h"
#include "NPVector3.h"
#include "NuboVisualComponent.h"
#include "NuboVisualManager.h"
#include "PhysicsComponent.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The demo window: every pointer and value event its controls raise reaches it (events bubble),
// and is logged so that scripted runs can check what a touch did.
class DemoEventWindow : public NPGUIWindow {
public:
    static NPGUIWindow* Create() { return new DemoEventWindow(); }

    void HandleEvent(uint32_t type, NPGUIEventArgs& args) override {
        if (const char* name = EventName(type)) {
            r3aLog("DemoStage: GUI %s %s", name,
                   args.sender != nullptr ? args.sender->GetName().c_str() : "-");
        }
        NPGUIWindow::HandleEvent(type, args);
    }

private:
    static const char* EventName(uint32_t type) {
        switch (type) {
            case NPGUIEventType::MouseDown:
                return "MouseDown";
            case NPGUIEventType::MouseRise:
                return "MouseRise";
            case NPGUIEventType::MouseClick:
                return "MouseClick";
            case NPGUIEventType::ButtonClick:
                return "ButtonClick";
            case NPGUIEventType::ToggleClick:
                return "ToggleClick";
            case NPGUIEventType::SwitchChanged:
                return "SwitchChanged";
            case NPGUIEventType::SliderChanged:
                return "SliderChanged";
            case NPGUIEventType::RadioBoxChanged:
                return "RadioBoxChanged";
            case NPGUIEventType::CheckBoxChanged:
                return "CheckBoxChanged";
            case NPGUIEventType::ProgressChanged:
                return "ProgressChanged";
            case NPGUIEventType::ProgressDone:
                return "ProgressDone";
            default:
                // Drags are left out: one per move would drown the rest.
                return nullptr;
        }
    }
};

} // namespace

bool DemoStage::IsWanted() {
    const char* value = std::getenv(kEnvironmentSwitch);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

std::string DemoStage::LayoutFile() {
    const char* value = std::getenv(kLayoutSwitch);
    return value != nullptr && value[0] != '\0' ? std::string(value) : std::string(kLayoutFile);
}

DemoStage::DemoStage() = default;

// Copies before their prototypes: a copy shares the prototype's child effects.
DemoStage::~DemoStage() {
    mEffects.clear();
    mPrototypes.clear();
    // The entity goes with the stage unless a world switch has taken it already.
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    if (mWalkerID != 0 && entities != nullptr && entities->GetEntity(mWalkerID) != nullptr) {
        entities->RemoveEntity(mWalkerID, true);
    }
    if (NuboVisualManager::self != nullptr) {
        NuboVisualManager::self->SetCameraOffset({0.0f, 0.0f});
    }
    // The window goes with the stage, unless the desktop has already let it go (the pointer is
    // then only compared, never followed).
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (mWindow != nullptr && desktop != nullptr) {
        for (NPGUIControl* child : desktop->GetChildren()) {
            if (child == mWindow) {
                desktop->DelChild(mWindow, true);
                break;
            }
        }
    }
}

void DemoStage::Load() {
    NP2DSSceneFileMgr* scenes = NP2DSSceneFileMgr::sInstance;
    if (scenes != nullptr) {
        mScene = scenes->GetFile(scenes->AddScene(kScenePath, kSceneFile));
    }
    if (mScene == nullptr) {
        r3aLog("DemoStage: %s%s could not be loaded; no scene shown", kScenePath, kSceneFile);
    } else {
        // Players read from a scene start stopped; the demo plays them all.
        for (uint32_t i = 0; i < mScene->GetLayerCount(); ++i) {
            NP2DSSceneLayer* layer = mScene->GetLayer(i);
            for (uint32_t k = 0; k < layer->GetChildCount(); ++k) {
                if (NP2DSActorRef* actor = NPDynamicCast<NP2DSActorRef>(layer->GetChild(k))) {
                    actor->mPlaying = true;
                }
            }
        }
    }
    if (!AddEffect(kTrailEffect, kTrailX, kTrailY)) {
        r3aLog("DemoStage: %s could not be loaded; effect left out", kTrailEffect);
    }
    // The name goes through the file layer, which refuses absolute names and "..".
    const std::string layout = LayoutFile();
    if (NPGUIDesktop* desktop = NPGUIDesktop::sInstance) {
        mWindow = desktop->AddWindowFromFile(layout, &DemoEventWindow::Create);
    }
    if (mWindow == nullptr) {
        r3aLog("DemoStage: %s could not be loaded; no window shown", layout.c_str());
    } else if (auto* remote = NPDynamicCast<NPGUIRemotePicture>(mWindow->RecChildByName("RemotePicture"))) {
        // A shipped image stands in for a downloaded player's picture.
        remote->BindImageFile("Texture/GUI/Portrait.png");
    }
    AddWalker();
}

void DemoStage::AddWalker() {
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    if (entities == nullptr) {
        return;
    }
    Zudad::Entity* walker = entities->CreateEntity(kWalkerTemplate, kWalkerTemplate, true);
    auto* visual = walker != nullptr ? walker->GetComponent<NuboVisualComponent>(kFamilyNuboVisual) : nullptr;
    auto* actor = visual != nullptr ? NPDynamicCast<NP2DSActorRef>(visual->GetNode()) : nullptr;
    if (actor == nullptr || actor->GetActor() == nullptr) {
        r3aLog("DemoStage: the %s entity or its animation is missing; no world entity shown",
               kWalkerTemplate);
        return;
    }
    mWalkerID = walker->GetId();
    // The template's start plays once; the stage keeps it going.
    visual->StopAnim(actor, true);
    visual->PlayAnim(actor, true);
    if (auto* body = walker->GetComponent<PhysicsComponent>(kFamilyPhysicsRect)) {
        body->InitBodyCollision(actor);
    }
}

bool DemoStage::AddEffect(const char* path, float x, float y) {
    auto prototype = std::make_unique<NPParticleSFX>();
    if (!prototype->LoadFromXML(path)) {
        return false;
    }
    std::unique_ptr<NPParticleSFX> effect(prototype->CreateInstance());
    if (!effect) {
        return false;
    }
    effect->GetWorldTransform().SetTranslation(NPVector3(x, y, 0.0f));
    effect->Active();
    mPrototypes.push_back(std::move(prototype));
    mEffects.push_back(std::move(effect));
    return true;
}

void DemoStage::Update(float dt) {
    mTime += dt;
    if (NuboVisualManager::self != nullptr) {
        const float turn = 2.0f * static_cast<float>(M_PI) * std::fmod(mTime, kCameraPeriod) / kCameraPeriod;
        NuboVisualManager::self->SetCameraOffset({kCameraSway * std::sin(turn), 0.0f});
    }
    if (mScene != nullptr) {
        for (uint32_t i = 0; i < mScene->GetLayerCount(); ++i) {
            mScene->GetLayer(i)->Update(dt);
        }
    }
    for (const std::unique_ptr<NPParticleSFX>& effect : mEffects) {
        effect->Update(dt);
        if (!effect->IsActive()) {
            effect->Active();
        }
    }
}

void DemoStage::Render() {
    if (mScene != nullptr) {
        for (uint32_t i = 0; i < mScene->GetLayerCount(); ++i) {
            mScene->GetLayer(i)->Render();
        }
    }
    for (const std::unique_ptr<NPParticleSFX>& effect : mEffects) {
        effect->Render();
    }
}

} // namespace HalvornGame
