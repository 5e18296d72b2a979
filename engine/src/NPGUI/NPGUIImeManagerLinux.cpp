#include "NPGUIImeManagerLinux.h"

#include "NPGUIEditBox.h"
#include "r3aIme.h"

void NPGUIImeManagerLinux::AttachWithIME(NPGUIEditBox* editBox) {
    if (editBox == nullptr) {
        return;
    }
    mEditBox = editBox;
    _ImeStartInput(editBox->GetText(), editBox->GetMaxLength(), editBox->IsPassword(),
                   editBox->IsNumberOnly(), editBox->GetCaretPosition());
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
    if (text != box->GetText()) {
        box->SetText(text);
        box->OnTextChanged();
        // A handler may have closed the box.
        if (mEditBox != box) {
            return;
        }
    }
    box->RaiseEvent(EditBoxEnter);
}

void NPGUIImeManagerLinux::SetCaretIndex(uint32_t index) {
    if (mEditBox == nullptr) {
        return;
    }
    mEditBox->SetCaretPosition(index);
    mEditBox->RefreshCaret();
}

void NPGUIImeManagerLinux::EditBoxDestroyed(NPGUIEditBox* editBox) {
    if (editBox == nullptr || editBox != mEditBox) {
        return;
    }
    // Forgotten first: the keyboard's final text must not reach a box being destroyed.
    mEditBox = nullptr;
    _ImeEndedInput();
}
