#pragma once

#include <cstdint>

class NPGUIControl;

/// What the control base asks of the desktop, which sits above it in the toolkit. The desktop
/// installs one while it exists and removes it before it goes away; with none installed the
/// controls behave as without a desktop (deletions happen at once, nothing holds the capture, no
/// focus request is queued). Every entry must be set in an installed hook.
struct NPGUIDesktopHook {
    /// Deferred message types the control base posts.
    static constexpr uint32_t kMsgDelete = 0;
    static constexpr uint32_t kMsgFocus = 1;

    /// The control that holds the tracked touch, or null.
    NPGUIControl* (*getCatchCtrl)();
    /// The control that has claimed the current drag, or null.
    NPGUIControl* (*getEventCtrl)();
    void (*setEventCtrl)(NPGUIControl* control);
    /// Queues a deferred message {control, type, 0, 0}.
    void (*postGUIMsg)(NPGUIControl* control, uint32_t type);
    /// The control is being destroyed: drop every pointer to it (focus, capture, event control,
    /// modal list, queued messages), notifying nobody.
    void (*controlDestroyed)(NPGUIControl* control);

    /// The hook in force, or null.
    static const NPGUIDesktopHook* Get() { return sInstalled; }
    /// Installs a hook (kept by pointer: it must outlive its installation); null removes it.
    static void Install(const NPGUIDesktopHook* hook) { sInstalled = hook; }

private:
    static inline const NPGUIDesktopHook* sInstalled = nullptr;
};
