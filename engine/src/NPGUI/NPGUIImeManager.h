#pragma once

#include <cstdint>
#include <string>

#include "NPObjectRef.h"
#include "NPRTTI.h"

class NPGUIEditBox;

// The GUI toolkit's keyboard manager: attaches one edit box at a time to the platform keyboard
// and takes the typed text and caret back from it.
class NPGUIImeManager : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    // The one manager, created by Init; null before Init and after ShutDown.
    static NPGUIImeManager* sInstance;
    // Creates the platform's manager (once; a second call keeps the first).
    static void Init();
    // Ends any input under way and deletes the manager.
    static void ShutDown();

    NPGUIImeManager() = default;
    ~NPGUIImeManager() override = default;
    NPGUIImeManager(const NPGUIImeManager&) = delete;
    NPGUIImeManager& operator=(const NPGUIImeManager&) = delete;

    // Starts keyboard input into the edit box (null: nothing).
    virtual void AttachWithIME(NPGUIEditBox* editBox) = 0;
    // Ends keyboard input, whichever box is given; nothing when no box is attached.
    virtual void DetachWithIME(NPGUIEditBox* editBox) = 0;
    // The keyboard's whole text for the attached box.
    virtual void SetText(const std::wstring& text) = 0;
    // The keyboard's caret for the attached box, as a character index.
    virtual void SetCaretIndex(uint32_t index) = 0;
    // The box taking keyboard input, or null. Not owned.
    virtual NPGUIEditBox* GetAttachedEditBox() const = 0;
    // The box is being destroyed: forget it and end the input without touching it again.
    virtual void EditBoxDestroyed(NPGUIEditBox* editBox) = 0;
};
