#pragma once

#include "r3aIme.h"

#include <cstdint>
#include <optional>
#include <string>

// The editing keys the controller takes from the keyboard or a script (SDL key names).
enum class ImeEditKey {
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    Return,
};

// Bridges the desktop keyboard to the GUI's keyboard manager: keeps its own copy of the text
// being edited, applies the edit box's limits to every change and mirrors the text and caret into
// NPGUIImeManager::sInstance after each one. Main thread only.
class r3aImeController : public r3a::ImeHandler {
public:
    // The program's controller, created on first use.
    static r3aImeController* sharedInstance();

    // Tests make their own controllers; the program uses sharedInstance.
    r3aImeController() = default;
    ~r3aImeController() override;
    r3aImeController(const r3aImeController&) = delete;
    r3aImeController& operator=(const r3aImeController&) = delete;

    // Makes this controller the handler of _ImeStartInput and _ImeEndedInput.
    void Register();
    // Stops being the handler (when it is the current one).
    void Unregister();
    // With a window the desktop's text input is switched on while editing; headless it stays off
    // and text comes from the script.
    void SetSystemTextInput(bool enabled) { mSystemTextInput = enabled; }

    // r3a::ImeHandler: a start while editing keeps the text being edited and only takes the new
    // limits and caret; the end sends the final text and detaches the GUI's edit box once.
    void StartInput(const std::wstring& text, int32_t maxLength, bool password, bool numberOnly,
                    uint32_t caret) override;
    void EndedInput() override;

    // Typed text replacing the selection, as one change. A text of just a line feed is the
    // return key. False when no input is under way or the change was refused.
    bool InsertText(const std::u32string& text);
    // The same for UTF-8 from the window system; invalid sequences are dropped.
    bool InsertUtf8(const std::string& utf8);
    // An editing key. False when no input is under way.
    bool PressKey(ImeEditKey key);
    // The editing key of an SDL key name ("Return", "Backspace", "Delete", "Left", "Right",
    // "Home", "End"), or nothing.
    static std::optional<ImeEditKey> KeyFromName(const std::string& name);

    // Selects count characters from start (clamped to the text); typing replaces the selection.
    void SetSelection(uint32_t start, uint32_t count);

    bool IsEditing() const { return mEditing; }
    bool IsPassword() const { return mPassword; }
    bool IsNumberOnly() const { return mNumberOnly; }
    int32_t GetMaxLength() const { return mMaxLength; }
    // The text being edited as typed (six-per-em spaces kept), and the selection in it.
    const std::u32string& GetText() const { return mText; }
    uint32_t GetSelectionStart() const { return mSelStart; }
    uint32_t GetSelectionLength() const { return mSelLength; }

    // Code points of valid UTF-8; invalid sequences, overlong forms and surrogates are dropped.
    static std::u32string DecodeUtf8(const std::string& utf8);

private:
    void CallKeyBoard();
    void HideKeyBoard();
    bool ReplaceSelection(const std::u32string& replacement);
    bool ShouldChange(size_t replacedLength, const std::u32string& replacement) const;
    void TextChanged();
    void SendCaret();
    void SetImeText();
    void SetCaretIndex(uint32_t index);

    bool mEditing = false;
    bool mSystemTextInput = false;
    int32_t mMaxLength = 0;
    bool mPassword = false;
    bool mNumberOnly = false;
    std::wstring mInputedStr; // the text handed over at the start of input
    uint32_t mCaretIndex = 0;
    std::u32string mText;
    uint32_t mSelStart = 0;
    uint32_t mSelLength = 0;
};
