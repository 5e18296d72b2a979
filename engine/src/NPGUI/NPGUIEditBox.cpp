#include "NPGUIEditBox.h"

#include "NPGUIImeManager.h"

NP_IMPLEMENT_RTTI(NPGUIEditBox, NPGUILabel)
NP_IMPLEMENT_GUI_FACTORY(NPGUIEditBox)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIEditBox)

NPGUIEditBox::NPGUIEditBox(NPGUIWindow* ownerWindow) : NPGUILabel(ownerWindow) {}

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
