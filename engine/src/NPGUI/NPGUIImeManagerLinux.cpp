#include "NPGUIImeManagerLinux.h"

#include <limits>

#include "NPGUIEditBox.h"
#include "r3aIme.h"

NP_IMPLEMENT_RTTI(NPGUIImeManagerLinux, NPGUIImeManager)

void NPGUIImeManagerLinux::AttachWithIME(NPGUIEditBox* editBox) {
    if (editBox == nullptr) {
        return;
    }
    mEditBox = editBox;
    // The keyboard takes a signed limit; a larger one means no practical limit at all.
    constexpr uint32_t kMaxLimit = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    const uint32_t maxLength = editBox->GetMaxLength() > kMaxLimit ? kMaxLimit : editBox->GetMaxLength();
    _ImeStartInput(editBox->GetText(), static_cast<int32_t>(maxLength), editBox->IsPassword(),
                   editBox->IsNumberOnly(), editBox->GetCaretIndex());
}

void NPGUIImeManagerLinux::DetachWithIME(NPGUIEditBox* editBox) {
    (void)editBox;
    // Ending the input makes the keyboard send its final text and detach again; the box stays
    // attached for that text, and the nested detach returns at once.
    if (mEditBox == nullptr || mDetaching) {
        return;
    }
    mDetaching = true;
    _ImeEndedInput();
    mDetaching = false;
    mEditBox = nullptr;
}

void NPGUIImeManagerLinux::SetText(const std::wstring& text) {
    if (mEditBox == nullptr) {
        return;
    }
    NPGUIEditBox* box = mEditBox;
    if (!box->IsSameText(text)) {
        // The label's setter clears the language key, so a later Retext keeps the typed text, and
        // calls OnTextChanged, which raises EditBoxTextChanged.
        box->SetText(text);
        // A handler may have destroyed the box, which detaches it.
        if (mEditBox != box) {
            return;
        }
    }
    NPGUIEventArgs args(box);
    box->HandleEvent(NPGUIEventType::EditBoxEnter, args);
}

void NPGUIImeManagerLinux::SetCaretIndex(uint32_t index) {
    if (mEditBox == nullptr) {
        return;
    }
    mEditBox->SetCaretIndex(index);
    mEditBox->SetCaretVisible();
    mEditBox->SetCaretRT();
}

void NPGUIImeManagerLinux::EditBoxDestroyed(NPGUIEditBox* editBox) {
    if (editBox == nullptr || editBox != mEditBox) {
        return;
    }
    // Forgotten first: the keyboard's final text must not reach a box being destroyed.
    mEditBox = nullptr;
    _ImeEndedInput();
}
