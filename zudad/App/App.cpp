#include "App.h"

#include "AIComponent.h"
#include "AIManager.h"
#include "AppListener.h"
#include "EntityManager.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "IAComponent.h"
#include "IAManager.h"
#include "PhysComponent.h"
#include "PhysManager.h"
#include "SimpleSpawner.h"
#include "TransformComponent.h"
#include "TransformManager.h"
#include "VisualComponent.h"
#include "VisualManager.h"
#include "r3aLog.h"

namespace Zudad {

namespace {
const char* const kTemplateBaseName = "Entity/EntityTemplate";
}

App::App() = default;

App::~App() {
    Destroy();
}

void App::Initialize(AppListener* listener, bool json, float physStep) {
    if (listener == nullptr) {
        // Without a listener there is no frame to run: the framework stays uninitialised and
        // every later call does nothing.
        r3aLog("You have to set a AppLisenter!!");
        return;
    }
    if (mListener != nullptr) {
        r3aLog("Zudad::App: already initialised");
        return;
    }
    mListener = listener;
    mPhysAccumulator = 0.0f;
    mPhysStep = physStep;
    if (!(physStep > 0.0f)) {
        // A step that is not positive would never empty the accumulator.
        r3aLog("Zudad::App: physics step %f is not positive; fixed-step physics is off", physStep);
    }

    Singleton<PhysManager>::Create();
    Singleton<TransformManager>::Create();
    Singleton<AIManager>::Create();
    Singleton<IAManager>::Create();
    Singleton<VisualManager>::Create();
    Singleton<GUIManager>::Create();
    Singleton<EntityManager>::Create();

    EntityManager::self->SetJsonMode(json);
    EntityManager::self->Initialize(kTemplateBaseName);

    // The built-in prototypes, keyed by class name; the listener adds the game's own next.
    EntityManager* entities = EntityManager::self;
    entities->AddComponentPrototype(new VisualComponent());
    entities->AddComponentPrototype(new AIComponent());
    entities->AddComponentPrototype(new TransformComponent());
    entities->AddComponentPrototype(new IAComponent());
    entities->AddComponentPrototype(new GUIComponent());
    entities->AddComponentPrototype(new PhysComponent());
    entities->AddComponentPrototype(new SimpleSpawner());

    mListener->OnCreateManagers();
    mListener->OnRegisterComponentPrototype();
    mListener->OnInitialize();
}

void App::ParseTemplatesAhead() {
    EntityManager::ParseJsonAhead(kTemplateBaseName);
}

bool App::Paused() const {
    return mListener->IsPaused();
}

bool App::Update(float dt) {
    if (mListener == nullptr) {
        return false;
    }

    mListener->BeforeUpdateInput(dt);
    if (!Paused()) {
        IAManager::self->Update(dt);
    }
    mListener->AfterUpdateInput(dt);

    mListener->BeforeUpdateAI(dt);
    if (!Paused()) {
        AIManager::self->Update(dt);
    }
    mListener->AfterUpdateAI(dt);

    // Fixed-step physics: the accumulator fills and empties even while paused, so a resumed
    // game does not run a burst of steps for the time it stood still.
    mPhysAccumulator += dt;
    if (mPhysStep > 0.0f) {
        while (mPhysAccumulator >= mPhysStep) {
            mListener->BeforeUpdatePhys(mPhysStep);
            if (!Paused()) {
                PhysManager::self->Update(mPhysStep);
            }
            mListener->AfterUpdatePhys(mPhysStep);
            mPhysAccumulator -= mPhysStep;
        }
    }

    mListener->BeforeUpdateTransform(dt);
    TransformManager::self->Update(dt);
    mListener->AfterUpdateTransform(dt);

    mListener->BeforeUpdateDisplay(dt);
    VisualManager::self->Update(dt);
    mListener->AfterUpdateDisplay(dt);

    mListener->BeforeUpdateHUD(dt);
    GUIManager::self->Update(dt);
    mListener->AfterUpdateHUD(dt);

    // Entities removed during the phases above are released only here.
    EntityManager::self->Update(dt);

    return mListener->IsAppEnd();
}

void App::Display() {
    if (mListener == nullptr) {
        return;
    }
    mListener->BeforeDisplay();
    VisualManager::self->Display();
    mListener->AfterDisplay();
    mListener->BeforeHUD();
    GUIManager::self->Display();
    mListener->AfterHUD();
}

void App::ProcessInput(uint16_t type, uint32_t id, int16_t x, int16_t y, int16_t previousX,
                       int16_t previousY) {
    if (mListener == nullptr) {
        return;
    }
    if (!mListener->BeforeProcessInput(type, id, x, y, previousX, previousY)) {
        // The touch identity travels as a 32-bit pattern; the interaction layer keeps it signed.
        const int32_t touchId = static_cast<int32_t>(id);
        const Vec2D<int32_t> current(x, y);
        const Vec2D<int32_t> previous(previousX, previousY);
        switch (type) {
            case 0:
                IAManager::self->OnMouseDown(touchId, current, previous, Paused());
                break;
            case 1:
                IAManager::self->OnMouseMove(touchId, current, previous, Paused());
                break;
            case 2:
                IAManager::self->OnMouseUp(touchId, current, previous, Paused());
                break;
            default:
                break;
        }
    }
    mListener->AfterProcessInput(type, id, x, y, previousX, previousY);
}

void App::Destroy() {
    if (mListener == nullptr) {
        return;
    }
    mListener->OnDestroy();
    if (EntityManager* entities = EntityManager::self) {
        entities->Reset();
        // The constant entities that survived the reset go too, and the clean-up runs now, while
        // the game's managers that their components unregister from still exist.
        entities->RemoveAllEntity(true);
        entities->Update(0.0f);
        entities->RemoveAllComponentPrototypes();
    }
    mListener->OnReleaseManagers();

    Singleton<EntityManager>::DestroyInstance();
    Singleton<GUIManager>::DestroyInstance();
    Singleton<VisualManager>::DestroyInstance();
    Singleton<IAManager>::DestroyInstance();
    Singleton<AIManager>::DestroyInstance();
    Singleton<TransformManager>::DestroyInstance();
    Singleton<PhysManager>::DestroyInstance();

    mListener = nullptr;
    mPhysAccumulator = 0.0f;
}

} // namespace Zudad
