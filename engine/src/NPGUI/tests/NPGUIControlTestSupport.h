#pragma once

#include <string>
#include <utility>
#include <vector>

#include "NPConfig.h"
#include "NPGUIControl.h"
#include "NPGUIDesktopHook.h"
#include "NPGUIPanel.h"
#include "NPGUIWindow.h"

namespace npgui_test {

/// One delivered event as a handler saw it: who handled it, which event, from which sender.
struct Delivery {
    // A name and not a pointer, so an entry can still be read after its receiver was deleted.
    std::string receiver;
    uint32_t type;
    NPGUIControl* sender;
    bool operator==(const Delivery& o) const {
        return receiver == o.receiver && type == o.type && sender == o.sender;
    }
};

using Log = std::vector<Delivery>;

/// A control class that records what its OnEvent handlers receive and counts its destruction.
template <class Base> class Recording : public Base {
public:
    // The log is only borrowed. The destruction counter is optional, and null means that nothing
    // is counted.
    Recording(const std::string& name, Log* log, int* destroyed = nullptr)
        : mLog(log), mDestroyed(destroyed) {
        this->SetName(name);
    }
    ~Recording() override {
        if (mDestroyed != nullptr) {
            ++*mDestroyed;
        }
    }

// Each generated handler replaces the base class's handler and does not call it. An event without
// a line in the list below is not logged, so a test that needs another event has to add it here.
#define NPGUI_TEST_RECORD(Handler, Code)                                                                     \
    void Handler(NPGUIEventArgs& args) override {                                                            \
        mLog->push_back({this->GetName(), Code, args.sender});                                               \
    }
    NPGUI_TEST_RECORD(OnEventChildAdd, NPGUIEventType::ChildAdd)
    NPGUI_TEST_RECORD(OnEventChildDel, NPGUIEventType::ChildDel)
    NPGUI_TEST_RECORD(OnEventShow, NPGUIEventType::Show)
    NPGUI_TEST_RECORD(OnEventHide, NPGUIEventType::Hide)
    NPGUI_TEST_RECORD(OnEventRenderPTChanged, NPGUIEventType::RenderPTChanged)
    NPGUI_TEST_RECORD(OnEventMouseDown, NPGUIEventType::MouseDown)
    NPGUI_TEST_RECORD(OnEventMouseRise, NPGUIEventType::MouseRise)
    NPGUI_TEST_RECORD(OnEventMouseDrag, NPGUIEventType::MouseDrag)
    NPGUI_TEST_RECORD(OnEventMouseClick, NPGUIEventType::MouseClick)
    NPGUI_TEST_RECORD(OnEventLostCatch, NPGUIEventType::LostCatch)
    NPGUI_TEST_RECORD(OnEventAnimPlay, NPGUIEventType::AnimPlay)
    NPGUI_TEST_RECORD(OnEventAnimStop, NPGUIEventType::AnimStop)
    NPGUI_TEST_RECORD(OnEventButtonClick, NPGUIEventType::ButtonClick)
#undef NPGUI_TEST_RECORD

private:
    Log* mLog;
    int* mDestroyed;
};

using Control = Recording<NPGUIControl>;
using Panel = Recording<NPGUIPanel>;
using Window = Recording<NPGUIWindow>;

/// A desktop stand-in behind the control base's hook: records posted messages and destroyed
/// controls, and holds a capture and an event control the test sets.
struct FakeDesktop {
    static inline NPGUIControl* catchCtrl = nullptr;
    static inline NPGUIControl* eventCtrl = nullptr;
    static inline std::vector<std::pair<NPGUIControl*, uint32_t>> posted;
    // These pointers refer to controls being destroyed, so they may be counted and compared but
    // not dereferenced.
    static inline std::vector<NPGUIControl*> destroyed;

    // The entries are matched to the hook's members by position, so their order has to follow that
    // struct. The lambdas capture nothing and reach the test's state through the static members.
    static constexpr NPGUIDesktopHook kHook = {
        [] { return catchCtrl; },
        [] { return eventCtrl; },
        [](NPGUIControl* c) { eventCtrl = c; },
        [](NPGUIControl* c, uint32_t type) { posted.emplace_back(c, type); },
        [](NPGUIControl* c) {
            destroyed.push_back(c);
            // A destroyed control must not remain as the capture, or later checks would work with
            // a dangling pointer.
            if (catchCtrl == c) {
                catchCtrl = nullptr;
            }
        },
    };

    FakeDesktop() {
        // The static members keep their values from one test to the next, so they are emptied
        // before the hook can be called.
        catchCtrl = nullptr;
        eventCtrl = nullptr;
        posted.clear();
        destroyed.clear();
        NPGUIDesktopHook::Install(&kHook);
    }
    ~FakeDesktop() { NPGUIDesktopHook::Install(nullptr); }
    // The destructor of a copy would remove the hook while the first object was still in use.
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;
};

/// Screen and design size as the test says, restored afterwards.
struct ScopedScreen {
    ScopedScreen(float w, float h, float designW = 960.0f, float designH = 640.0f, bool adapter = false) {
        // Starts from the defaults, so settings other than the three below are known too. The end
        // of the scope returns to the defaults and not to the earlier values, so these scopes
        // should not be nested.
        NPConfig::ResetDefaults();
        NPConfig::mGUIDesktop = NPVector2(w, h);
        NPConfig::mOriDesktop = NPVector2(designW, designH);
        NPConfig::mGUIAdapter = adapter ? 1 : 0;
    }
    ~ScopedScreen() { NPConfig::ResetDefaults(); }
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;
};

/// Places a control in whole pixels: per-axis units with offsets only.
inline void Place(NPGUIControl* c, float x, float y, float w, float h) {
    c->SetAcceptPTLS(true);
    c->SetAcceptSZLS(true);
    c->SetRenderPT(NPGUIUnitVec2(0.0f, x, 0.0f, y));
    c->SetRenderSZ(NPGUIUnitVec2(0.0f, w, 0.0f, h));
}

} // namespace npgui_test
