#include "NPGUIEditBox.h"

#include "NPGUIImeManager.h"

NPGUIEditBox::~NPGUIEditBox() {
    if (NPGUIImeManager::sInstance != nullptr) {
        NPGUIImeManager::sInstance->EditBoxDestroyed(this);
    }
}

void NPGUIEditBox::SetText(const std::wstring& text) {
    mText = text;
    if (mCaretPosition > mText.size()) {
        mCaretPosition = static_cast<uint32_t>(mText.size());
    }
}

void NPGUIEditBox::SetCaretPosition(uint32_t position) {
    mCaretPosition = position > mText.size() ? static_cast<uint32_t>(mText.size()) : position;
}
