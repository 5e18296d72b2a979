#pragma once

#include <cstdint>
#include <map>

#include "TracedService.h"

class NPGUIWindow;

namespace HalvornGame {

// Names every page: 1..52.
using PanelType = int32_t;

// Maps a page type to its live page and builds a page the first time it is asked for. The map
// names the windows only: the GUI desktop owns them, and they leave through its deferred delete.
class PanelCenter : public Zudad::Singleton<PanelCenter>, private TracedService {
public:
    // Builds one page and adds it to the desktop; null when it cannot.
    using PanelBuilder = NPGUIWindow* (*)();
    static constexpr PanelType kFirstPanelType = 1;
    static constexpr PanelType kLastPanelType = 52;

    PanelCenter();
    ~PanelCenter() override;

    // Every page type starts with the builder of its row in the page table. RegisterPanel puts
    // another builder in its place (a test's page); a type outside 1..52 is refused with a log
    // line. UnregisterPanel brings the table's builder back.
    static bool RegisterPanel(PanelType type, PanelBuilder builder);
    static void UnregisterPanel(PanelType type);

    // The live page of the type; when there is none and create is set, builds and enters it.
    // Null when there is none and create is clear, or when the type cannot be built.
    NPGUIWindow* GetPanel(PanelType type, bool create);
    // Builds the page of the type without entering it; null for 43, values outside 1..52 and a
    // type whose builder was taken away.
    NPGUIWindow* CreatePanel(PanelType type);
    // Posts the deferred removal of the type's page and forgets it; an unknown type does nothing.
    void DelPanel(PanelType type);
    // DelPanel for every live page, in ascending type.
    void DelAll();

    const std::map<PanelType, NPGUIWindow*>& GetPanels() const { return mPanels; }

private:
    static std::map<PanelType, PanelBuilder>& Builders();
    static void PostDelete(NPGUIWindow* window);

    std::map<PanelType, NPGUIWindow*> mPanels;
};

} // namespace HalvornGame
