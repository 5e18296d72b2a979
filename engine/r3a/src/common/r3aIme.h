#pragma once

#include <cstdint>
#include <string>

namespace r3a {

// Receives the GUI's requests to start and end keyboard input. The shell's keyboard controller
// registers one at launch; the engine never reaches up into the shell.
class ImeHandler {
public:
    virtual ~ImeHandler() = default;
    virtual void StartInput(const std::wstring& text, int32_t maxLength, bool password, bool numberOnly,
                            uint32_t caret) = 0;
    virtual void EndedInput() = 0;
};

// The handler the two functions below forward to; null (the default) makes them do nothing.
// The handler is not owned.
void SetImeHandler(ImeHandler* handler);
ImeHandler* GetImeHandler();

} // namespace r3a

// The GUI starts keyboard input for an edit box: its text, maximum length in characters,
// password and number-only flags and caret index.
void _ImeStartInput(const std::wstring& text, int32_t maxLength, bool password, bool numberOnly,
                    uint32_t caret);
// The GUI ends keyboard input.
void _ImeEndedInput();
