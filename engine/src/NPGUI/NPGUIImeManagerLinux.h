#pragma once

#include "NPGUIImeManager.h"

// The keyboard manager on Linux: hands the attached box to the shell's keyboard controller
// through _ImeStartInput and _ImeEndedInput.
class NPGUIImeManagerLinux : public NPGUIImeManager {
public:
    NP_DECLARE_RTTI

    // Remembers the box and starts input with its text, limits and caret.
    void AttachWithIME(NPGUIEditBox* editBox) override;
    // Ends input once: the keyboard may still send its final text while this runs.
    void DetachWithIME(NPGUIEditBox* editBox) override;
    // Replaces the box's text (raising EditBoxTextChanged) only when it differs; always raises
    // EditBoxEnter. Nothing without an attached box.
    void SetText(const std::wstring& text) override;
    // Clamped to the box's text length; the box scrolls to it. Nothing without an attached box.
    void SetCaretIndex(uint32_t index) override;
    NPGUIEditBox* GetAttachedEditBox() const override { return mEditBox; }
    void EditBoxDestroyed(NPGUIEditBox* editBox) override;

private:
    NPGUIEditBox* mEditBox = nullptr; // not owned
    bool mDetaching = false;
};
