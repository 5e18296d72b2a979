/*
 * Creates the page entities a run needs and turns run events into show and hide events for them.
 * OnFinalize fills a table from page type to entity id, and every later request goes through
 * GetSceneGUI, which looks the entity up again by that id. A type that was not created, or whose
 * entity is gone, is therefore skipped quietly. The tutorial flag and the match kind in the game
 * data decide which pages exist, so both must be set before OnFinalize.
 */
#include "MainSceneGUIMgrAIComp.h"

#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "NPCSSocketService.h"
#include "ProfileManager.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

void SendHeartBeat() {
    if (NPCSSocketService::self != nullptr) {
        NPCSSocketService::self->SendHeartBeat();
    }
}

bool IsMatchUnderWay() {
    return ProfileManager::self != nullptr && ProfileManager::self->GetGameData().match.matchKind != 0;
}

// The payload is read as one int32_t page type; null means the event carried none, and the callers
// then do nothing.
const int32_t* TypeOf(const Zudad::Event* event) {
    return static_cast<const int32_t*>(event->mData);
}

} // namespace

const Zudad::RTTI MainSceneGUIMgrAIComp::TYPE("MainSceneGUIMgrAIComp", &Zudad::AIComponent::TYPE);

MainSceneGUIMgrAIComp::~MainSceneGUIMgrAIComp() = default;

const Zudad::RTTI* MainSceneGUIMgrAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* MainSceneGUIMgrAIComp::Clone() const {
    return new MainSceneGUIMgrAIComp();
}

bool MainSceneGUIMgrAIComp::IsTutorialRun() {
    return ProfileManager::self != nullptr && ProfileManager::self->GetGameData().tutorialRun;
}

void MainSceneGUIMgrAIComp::OnFinalize() {
    Zudad::AIComponent::OnFinalize();
    // The pages must exist before anything is shown, since showing a type not in the table has no
    // effect. A tutorial run shows its pages at once; other runs wait for the event that starts
    // the main part.
    InitEntities();
    if (IsTutorialRun()) {
        OnMainGameStart();
    }
}

void MainSceneGUIMgrAIComp::OnRemove(bool destroy) {
    Zudad::AIComponent::OnRemove(destroy);
    // A removal that does not destroy the component keeps the pages and their ids, so they can
    // still be shown afterwards.
    if (destroy) {
        ClearAllEntities();
    }
}

void MainSceneGUIMgrAIComp::CreatePageEntity(int32_t type, const char* templateName) {
    // Checked before creating, because a second entity under the same type would overwrite the
    // first id and leave that entity out of the clean-up.
    if (mEntityIds.count(type) != 0 || Zudad::EntityManager::self == nullptr) {
        return;
    }
    Zudad::Entity* entity = Zudad::EntityManager::self->CreateEntity(templateName, templateName, true);
    if (entity == nullptr) {
        r3aLog("MainSceneGUIMgrAIComp: page entity \"%s\" could not be created", templateName);
        // The type stays out of the table, so a later InitEntities call tries it again.
        return;
    }
    mEntityIds[type] = entity->GetId();
}

void MainSceneGUIMgrAIComp::InitEntities() {
    CreatePageEntity(MAIN_SCENE_GUI_SCENE_MENU, GameStrDef::SCENE_MENU);
    if (IsTutorialRun()) {
        CreatePageEntity(MAIN_SCENE_GUI_TUTORIAL, GameStrDef::TUTORIAL_UI);
        // A tutorial run has just the scene menu and the tutorial page; requests for other pages
        // do nothing in it.
        return;
    }
    CreatePageEntity(MAIN_SCENE_GUI_RANK_CHANGE, GameStrDef::RANK_CHANGE_UI);
    CreatePageEntity(MAIN_SCENE_GUI_PROFILE, GameStrDef::PROFILE_UI);
    CreatePageEntity(MAIN_SCENE_GUI_CONTROLLER, GameStrDef::CONTROLLER_UI);
    if (IsMatchUnderWay()) {
        CreatePageEntity(MAIN_SCENE_GUI_PVP_WAITING, GameStrDef::PVP_WAITING);
        CreatePageEntity(MAIN_SCENE_GUI_PVP_RESULT, GameStrDef::PVP_RESULT);
    }
    CreatePageEntity(MAIN_SCENE_GUI_SHARE, GameStrDef::SHARE);
}

Zudad::Entity* MainSceneGUIMgrAIComp::GetSceneGUI(int32_t type) const {
    auto found = mEntityIds.find(type);
    if (found == mEntityIds.end() || Zudad::EntityManager::self == nullptr) {
        return nullptr;
    }
    return Zudad::EntityManager::self->GetEntity(found->second);
}

void MainSceneGUIMgrAIComp::ShowSceneGUI(int32_t type) {
    if (Zudad::Entity* entity = GetSceneGUI(type)) {
        Zudad::Event event(EVENT_CATEGORY_ENTITY, EVENT_SHOW_PAGE);
        entity->OnEvent(&event);
    }
}

void MainSceneGUIMgrAIComp::HideSceneGUI(int32_t type) {
    if (Zudad::Entity* entity = GetSceneGUI(type)) {
        Zudad::Event event(EVENT_CATEGORY_ENTITY, EVENT_HIDE_PAGE);
        entity->OnEvent(&event);
    }
}

void MainSceneGUIMgrAIComp::ResetEntities() {
    // The loop walks the table itself, so a page's hide handler must not cause ClearAllEntities to
    // run.
    for (const auto& entry : mEntityIds) {
        HideSceneGUI(entry.first);
    }
}

void MainSceneGUIMgrAIComp::OnMainGameStart() {
    ShowSceneGUI(MAIN_SCENE_GUI_SCENE_MENU);
    if (IsTutorialRun()) {
        ShowSceneGUI(MAIN_SCENE_GUI_TUTORIAL);
    }
}

void MainSceneGUIMgrAIComp::ClearAllEntities() {
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    if (entities != nullptr) {
        for (const auto& entry : mEntityIds) {
            // An entity that has already gone is passed over; the table is emptied in any case, so
            // no old id can be used again.
            if (entities->GetEntity(entry.second) != nullptr) {
                entities->RemoveEntity(entry.second, true);
            }
        }
    }
    mEntityIds.clear();
}

void MainSceneGUIMgrAIComp::OnEvent(Zudad::Event* event) {
    Zudad::AIComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
        case EVENT_SHOW_RUN_PAGE:
            if (const int32_t* type = TypeOf(event)) {
                ShowSceneGUI(*type);
            }
            break;
        case EVENT_HIDE_RUN_PAGE:
            if (const int32_t* type = TypeOf(event)) {
                HideSceneGUI(*type);
            }
            break;
        case EVENT_RESET_RUN_PAGES:
            ResetEntities();
            ShowSceneGUI(MAIN_SCENE_GUI_SCENE_MENU);
            // Needs no tutorial check: in other runs this type is not in the table and the call
            // does nothing.
            ShowSceneGUI(MAIN_SCENE_GUI_TUTORIAL);
            break;
        case EVENT_RUN_MAIN_PART_STARTS:
            OnMainGameStart();
            break;
        case EVENT_APP_BECAME_ACTIVE:
            SendHeartBeat();
            break;
        default:
            break;
    }
}

} // namespace HalvornGame
