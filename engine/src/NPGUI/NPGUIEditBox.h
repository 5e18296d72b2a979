#pragma once

#include <cstdint>
#include <string>

#include "NPGUIEvent.h"
#include "NPGUILabel.h"

// A text box of the GUI toolkit: what the keyboard reads when input starts and writes while the
// user types. Its drawing, caret and layout properties come with the edit box control itself.
class NPGUIEditBox : public NPGUILabel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIEditBox(NPGUIWindow* ownerWindow = nullptr);
    // A box that goes away while the keyboard types into it ends the input first, so the keyboard
    // manager never keeps a dangling box.
    virtual ~NPGUIEditBox();
    NPGUIEditBox(const NPGUIEditBox&) = delete;
    NPGUIEditBox& operator=(const NPGUIEditBox&) = delete;

    const std::wstring& GetText() const { return mText; }
    // Replaces the text without raising anything; the caret is kept within the new text.
    void SetText(const std::wstring& text);

    // Maximum text length in characters; 0 admits no text at all.
    int32_t GetMaxLength() const { return mMaxLength; }
    void SetMaxLength(int32_t maxLength) { mMaxLength = maxLength; }
    bool IsPassword() const { return mPassword; }
    void SetPassword(bool password) { mPassword = password; }
    bool IsNumberOnly() const { return mNumberOnly; }
    void SetNumberOnly(bool numberOnly) { mNumberOnly = numberOnly; }

    // Caret position as a character index, 0 to the text length.
    uint32_t GetCaretPosition() const { return mCaretPosition; }
    void SetCaretPosition(uint32_t position);

    // The text was changed by the keyboard.
    virtual void OnTextChanged() {}
    // The caret moved; the toolkit redraws it.
    virtual void RefreshCaret() {}
    // Raises a GUI event (NPGUIEventType) on this box, delivered through HandleEvent.
    virtual void RaiseEvent(uint32_t eventType) { NPGUIControl::RaiseEvent(eventType); }

private:
    std::wstring mText;
    int32_t mMaxLength = 0;
    bool mPassword = false;
    bool mNumberOnly = false;
    uint32_t mCaretPosition = 0;
};
