#include "DemoStage.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Entity.h"
#include "EntityManager.h"
#include "NP2DSActorRef.h"
#include "NP2DSSceneFile.h"
#include "NP2DSSceneFileMgr.h"
#include "NP2DSSceneLayer.h"
#include "NPGUIComboBox.h"
#include "NPGUIComboBoxDropList.h"
#include "NPGUIDesktop.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxBase.h"
#include "NPGUIRemotePicture.h"
#include "NPGUITabPage.h"
#include "NPGUIWindow.h"
#include "NPParticleSFX.h"
#include "NPVector3.h"
#include "NuboVisualComponent.h"
#include "NuboVisualManager.h"
#include "ParticleManager.h"
#include "PhysicsComponent.h"
#include "PlayAudioMgr.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The demo window: every pointer and value event its controls raise reaches it (events bubble),
// and is logged so that scripted runs can check what a touch did.
class DemoEventWindow : public NPGUIWindow {
public:
    static NPGUIWindow* Create() { return new DemoEventWindow(); }

    void HandleEvent(uint32_t type, NPGUIEventArgs& args) override {
        if (const char* name = EventName(type, args.sender)) {
            r3aLog("DemoStage: GUI %s %s", name,
                   args.sender != nullptr ? args.sender->GetName().c_str() : "-");
        }
        NPGUIWindow::HandleEvent(type, args);
    }

    // Rows of the lists: an entry with a label (the combo box's) is named after its index.
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override {
        auto* item = reinterpret_cast<NPGUIListBoxAdvItem*>(args.param2);
        if (item == nullptr) {
            return;
        }
        for (NPGUIControl* child : item->GetChildren()) {
            if (auto* label = NPDynamicCast<NPGUILabel>(child)) {
                label->SetTextA("Item " + std::to_string(args.param1));
                return;
            }
        }
    }

private:
    static const char* EventName(uint32_t type, const NPGUIControl* sender) {
        switch (type) {
            // Page changes of tabs; other controls show and hide too often to log.
            case NPGUIEventType::Show:
                return NPDynamicCast<NPGUITabPage>(sender) != nullptr ? "Show" : nullptr;
            case NPGUIEventType::Hide:
                return NPDynamicCast<NPGUITabPage>(sender) != nullptr ? "Hide" : nullptr;
            case NPGUIEventType::SwiperChanged:
                return "SwiperChanged";
            case NPGUIEventType::ListBoxSelection:
                return "ListBoxSelection";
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
            case NPGUIEventType::EditBoxTextChanged:
                return "EditBoxTextChanged";
            case NPGUIEventType::EditBoxEnter:
                return "EditBoxEnter";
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
    if (mWalkerID != 0) {
        // Scripted runs read what the world entity did from this line.
        const uint32_t sounds =
            PlayAudioMgr::self != nullptr ? PlayAudioMgr::self->GetSFXStartCount() - mSoundsAtLoad : 0;
        r3aLog("DemoWalker: effect sounds started: %u, flashes started: %u", sounds, mSparks);
    }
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
    } else {
        FillWindow();
    }
    // The stage stands in for a world, and every world load fills the sound tables first.
    if (PlayAudioMgr* audio = PlayAudioMgr::self) {
        audio->InitAudio();
        mSoundsAtLoad = audio->GetSFXStartCount();
    }
    if (ParticleManager* particles = ParticleManager::self) {
        particles->TryReadyCase(PARTICLE_EFFECT_LIGHTSHINE, 1, PARTICLE_LAYER_SCENE);
    }
    AddWalker();
}

void DemoStage::FillWindow() {
    // The lists demo starts with empty lists: the page that shows them adds the entries.
    if (auto* list = NPDynamicCast<NPGUIListBoxBase>(mWindow->RecChildByName(kDemoListName))) {
        list->AddItem(0, list->GetDebugCount());
    }
    if (auto* combo = NPDynamicCast<NPGUIComboBox>(mWindow->RecChildByName(kDemoComboName))) {
        if (NPGUIComboBoxDropList* drop = combo->GetDropList()) {
            drop->AddItem(0, kDemoComboEntries);
        }
    }
    // A shipped image stands in for a downloaded player's picture.
    if (auto* remote = NPDynamicCast<NPGUIRemotePicture>(mWindow->RecChildByName("RemotePicture"))) {
        remote->BindImageFile("Texture/GUI/Portrait.png");
    }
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

void DemoStage::AddSpark() {
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    Zudad::Entity* walker = entities != nullptr ? entities->GetEntity(mWalkerID) : nullptr;
    auto* body = walker != nullptr ? walker->GetComponent<PhysicsComponent>(kFamilyPhysicsRect) : nullptr;
    if (body == nullptr || ParticleManager::self == nullptr || NuboVisualManager::self == nullptr) {
        return;
    }
    // The entity lives on the camera layer; the scene's particles are placed on the screen. The
    // flash bursts a little above the body, clear of the coin at any point of its hop.
    const float kAboveBody = 36.0f;
    const Zudad::ORect<float> rect = body->GetPhyCollision(false);
    const Zudad::Vec2D<float>& camera = NuboVisualManager::self->GetCameraOffset();
    const Zudad::Vec2D<float> at((rect.left + rect.right) * 0.5f - camera.x, rect.top - kAboveBody - camera.y);
    if (ParticleManager::self->CreateParticleCase(PARTICLE_EFFECT_LIGHTSHINE, at, PARTICLE_LAYER_SCENE) !=
        nullptr) {
        ++mSparks;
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
    if (mWalkerID != 0 && mTime >= mNextSpark) {
        mNextSpark += kSparkPeriod;
        AddSpark();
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
