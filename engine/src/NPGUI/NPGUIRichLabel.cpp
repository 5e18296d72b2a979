/*
 * Keeps the label text equal to the concatenated condition entries, comparing in place each update
 * and calling SetText only on a difference.
 */
#include "NPGUIRichLabel.h"

NP_IMPLEMENT_RTTI(NPGUIRichLabel, NPGUILabelCondition)
NP_IMPLEMENT_GUI_FACTORY(NPGUIRichLabel)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIRichLabel)

NPGUIRichLabel::NPGUIRichLabel(NPGUIWindow* ownerWindow) : NPGUILabelCondition(ownerWindow) {}

NPGUIRichLabel::~NPGUIRichLabel() = default;

void NPGUIRichLabel::UpdateSelf(float seconds) {
    NPGUILabelCondition::UpdateSelf(seconds);
    // Runs every frame: the join is built only on the frames where the entries changed.
    if (TextIsJoined()) {
        return;
    }
    std::wstring joined;
    for (const RenderText& entry : GetRenderTextList()) {
        joined += entry.mText;
    }
    SetText(joined);
}

bool NPGUIRichLabel::TextIsJoined() const {
    const std::wstring& text = GetText();
    size_t pos = 0;
    for (const RenderText& entry : GetRenderTextList()) {
        // Each match proves the text reaches at least pos plus the entry's length, so pos never
        // passes the end, where compare would throw.
        if (text.compare(pos, entry.mText.size(), entry.mText) != 0) {
            return false;
        }
        pos += entry.mText.size();
    }
    // Catches leftover text: entries "ab" against "abcd" stop at 2, not 4.
    return pos == text.size();
}

void NPGUIRichLabel::RenderFore() {}

void NPGUIRichLabel::SetIndex(uint32_t index) {
    (void)index;
}
