/*
 * Gives the desktop tests controls that record their events and a fixture that builds a small live
 * desktop around them. The fixture starts the desktop and the touch processor, then adds a window
 * and a button through MakeWindow and Add, which connect new controls to the shared log, change
 * list and counter. Events caused by a test collect there and are read back directly or through
 * Count. The controls belong to the desktop's tree and go with it at shutdown.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "NPGUIControlTestSupport.h"
#include "NPGUIDesktop.h"
#include "NPGUITouchProc.h"

namespace npgui_test {

/// A recording control that also logs its own focus and capture changes (not those bubbling up
/// from below), with the other control of each ("-" for none).
template <class Base> class Watching : public Recording<Base> {
public:
    using Recording<Base>::Recording;

    // Set after construction, since the inherited constructors do not take it; while it is null,
    // changes go unlisted.
    std::vector<std::string>* changes = nullptr;

// Label must be a string literal, as it is joined to its neighbours at compile time. The sender is
// compared before the cast, which relies on focus and capture events carrying NPGUIFocusEventArgs.
#define NPGUI_TEST_WATCH(Handler, Label)                                                                     \
    void Handler(NPGUIEventArgs& args) override {                                                            \
        Recording<Base>::Handler(args);                                                                      \
        if (changes != nullptr && args.sender == this) {                                                     \
            const NPGUIControl* other = static_cast<NPGUIFocusEventArgs&>(args).other;                       \
            changes->push_back(this->GetName() + " " Label " " + (other ? other->GetName() : "-"));          \
        }                                                                                                    \
    }
    NPGUI_TEST_WATCH(OnEventGainFocus, "gains focus from")
    NPGUI_TEST_WATCH(OnEventLostFocus, "loses focus to")
    NPGUI_TEST_WATCH(OnEventGainCatch, "gains capture from")
    NPGUI_TEST_WATCH(OnEventLostCatch, "loses capture to")
#undef NPGUI_TEST_WATCH
};

/// The toolkit's desktop and touch processor on a 960 x 640 screen, with one window at
/// (100, 50) of 400 x 300 holding a button at (50, 40) of 100 x 60 (screen 150..250, 90..150).
class DesktopFixture : public ::testing::Test {
protected:
    DesktopFixture() {
        NPGUIDesktop::Init();
        NPGUITouchProc::Init();
        desktop = NPGUIDesktop::sInstance;
        router = NPGUITouchProc::sInstance;
        window = MakeWindow("window", 100.0f, 50.0f, 400.0f, 300.0f);
        button = Add<Watching<NPGUIControl>>(window, "button", 50.0f, 40.0f, 100.0f, 60.0f);
        // Tests start with an empty log, free of events from building the tree.
        log.clear();
    }
    ~DesktopFixture() override {
        // Shuts down in the reverse order of Init. The members below are still alive here, so
        // controls destroyed now can write to the log and the counter.
        NPGUITouchProc::ShutDown();
        NPGUIDesktop::ShutDown();
    }

    template <class T>
    T* Add(NPGUIControl* parent, const std::string& name, float x, float y, float w, float h) {
        auto* c = new T(name, &log, &destroyed);
        c->changes = &changes;
        parent->AddChild(c, true);
        Place(c, x, y, w, h);
        return c;
    }
    Watching<NPGUIWindow>* MakeWindow(const std::string& name, float x, float y, float w, float h,
                                      bool modal = false) {
        auto* w_ = new Watching<NPGUIWindow>(name, &log, &destroyed);
        w_->changes = &changes;
        // The modal flag is set before AddChild because the desktop decides on stacking when the
        // window is added.
        w_->SetModal(modal);
        Place(w_, x, y, w, h);
        desktop->AddChild(w_, false);
        return w_;
    }
    size_t Count(const std::string& receiver, uint32_t type) const {
        size_t n = 0;
        for (const Delivery& d : log) {
            // The conditional binds last, so both comparisons together choose between 1 and 0.
            n += d.receiver == receiver && d.type == type ? 1 : 0;
        }
        return n;
    }

    // Built before the constructor body runs, so the desktop starts at this size.
    ScopedScreen screen{960.0f, 640.0f};
    Log log;
    std::vector<std::string> changes;
    int destroyed = 0;
    NPGUIDesktop* desktop = nullptr;
    NPGUITouchProc* router = nullptr;
    Watching<NPGUIWindow>* window = nullptr;
    Watching<NPGUIControl>* button = nullptr;
};

} // namespace npgui_test
