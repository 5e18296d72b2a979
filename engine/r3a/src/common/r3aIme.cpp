/*
 * Holds one process-wide handler pointer and forwards each keyboard-input request to whichever
 * handler was set last.
 */
#include "r3aIme.h"

namespace r3a {

namespace {

// Must be reset to null before the handler is destroyed, since both forwarders test only for null.
ImeHandler* sHandler = nullptr;

} // namespace

void SetImeHandler(ImeHandler* handler) {
    sHandler = handler;
}

ImeHandler* GetImeHandler() {
    return sHandler;
}

} // namespace r3a

void _ImeStartInput(const std::wstring& text, int32_t maxLength, bool password, bool numberOnly,
                    uint32_t caret) {
    if (r3a::ImeHandler* handler = r3a::GetImeHandler()) {
        handler->StartInput(text, maxLength, password, numberOnly, caret);
    }
}

void _ImeEndedInput() {
    if (r3a::ImeHandler* handler = r3a::GetImeHandler()) {
        handler->EndedInput();
    }
}
