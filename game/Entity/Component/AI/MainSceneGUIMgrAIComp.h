#pragma once

#include <cstdint>
#include <map>

#include "AIComponent.h"
#include "RunDefines.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

// Creates the run's page entities (running display, pause page, settlement, rank change, match
// pages, share, tutorial) when the run starts, files them by MainSceneGUIType and shows or hides
// them when run events ask. The entity manager owns the entities; the table keeps their ids (an
// entity a world switch has already taken is then simply not found), and they leave with this
// component when it is removed for good.
class MainSceneGUIMgrAIComp : public Zudad::AIComponent {
public:
    static const Zudad::RTTI TYPE;

    ~MainSceneGUIMgrAIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;

    // Creates the page entities of this run in their fixed order; a type already filed keeps its
    // first entity.
    void InitEntities();
    // Hands 10/40 or 10/41 to the type's entity; a type not created in this run does nothing.
    void ShowSceneGUI(int32_t type);
    void HideSceneGUI(int32_t type);
    // Hides every page, in ascending type.
    void ResetEntities();
    // The run proper begins: the running display (and the tutorial page in a tutorial run).
    void OnMainGameStart();

    // The entity filed under the type, or null.
    Zudad::Entity* GetSceneGUI(int32_t type) const;

private:
    void CreatePageEntity(int32_t type, const char* templateName);
    void ClearAllEntities();
    static bool IsTutorialRun();

    std::map<int32_t, uint32_t> mEntityIds;
};

} // namespace HalvornGame
