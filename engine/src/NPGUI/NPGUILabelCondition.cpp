/*
 * Draws one of several prepared texts, chosen by mIndex, in place of the label's own. The setters
 * change the index or the entry list and then ask for a redraw; entry changes go through Retext,
 * which resolves the entries first. Drawing and the two font getters look the shown entry up
 * afresh each time, so the index and the list may be changed in either order. The property methods
 * carry both through XML, binary data and cloning.
 */
#include "NPGUILabelCondition.h"

#include "NPBinHelper.h"
#include "NPGUIKey.h"
#include "NPXmlHelper.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NPGUILabelCondition, NPGUILabel)
NP_IMPLEMENT_GUI_FACTORY(NPGUILabelCondition)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUILabelCondition)

NPGUILabelCondition::NPGUILabelCondition(NPGUIWindow* ownerWindow) : NPGUILabel(ownerWindow) {}

NPGUILabelCondition::~NPGUILabelCondition() = default;

void NPGUILabelCondition::SetIndex(uint32_t index) {
    if (index == mIndex) {
        return;
    }
    mIndex = index;
    Redraw();
}

bool NPGUILabelCondition::SetRenderText(uint32_t position, const RenderText& entry) {
    if (position >= mRenderTexts.size()) {
        r3aLog("NPGUILabelCondition: \"%.64s\" has %u entries; entry %u refused", GetName().c_str(),
               static_cast<unsigned>(mRenderTexts.size()), static_cast<unsigned>(position));
        return false;
    }
    mRenderTexts[position] = entry;
    Retext();
    return true;
}

void NPGUILabelCondition::AddRenderText(const RenderText& entry) {
    mRenderTexts.push_back(entry);
    Retext();
}

// Resolves the whole list, not only the shown entry, so a later SetIndex needs just a redraw.
void NPGUILabelCondition::Retext() {
    for (RenderText& entry : mRenderTexts) {
        entry.Resolve();
    }
    Redraw();
}

// The reference may point into mRenderTexts, so it must be used before the list changes; both
// callers do so at once.
const NPFontDraw& NPGUILabelCondition::ShownDraw() const {
    return mIndex < mRenderTexts.size() ? mRenderTexts[mIndex].mTextDraw : NPFontDraw::Default;
}

NPFontInfo NPGUILabelCondition::GetRealFontInfo() const {
    return RealFontInfoFrom(ShownDraw());
}

NPFontDraw NPGUILabelCondition::GetRealFontDraw() const {
    return RealFontDrawFrom(ShownDraw());
}

void NPGUILabelCondition::RenderFore() {
    // kNoIndex is caught here too: no real list is that long.
    if (mIndex >= mRenderTexts.size()) {
        return;
    }
    DrawText(mRenderTexts[mIndex].mText, ClientRect());
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUILabelCondition::LoadXmlProperty(TiXmlNode* node) {
    NPGUILabel::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    // The index is not checked against the entries; it is checked when used.
    NPXmlHelper::ImportValue(node, NPGUIKey::Index.c_str(), mIndex);
    NPGUIEntryList::LoadXml(node, NPGUIKey::RenderTextList, mRenderTexts);
}

void NPGUILabelCondition::SaveXmlProperty(TiXmlNode* node) {
    NPGUILabel::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPXmlHelper::ExportValue(node, NPGUIKey::Index.c_str(), mIndex);
    NPGUIEntryList::SaveXml(node, NPGUIKey::RenderTextList, NPGUIKey::RenderText, mRenderTexts);
}

bool NPGUILabelCondition::LoadBinProperty(NPStream* stream) {
    if (!NPGUILabel::LoadBinProperty(stream)) {
        return false;
    }
    // The same test as in SaveBinProperty: a linked control wrote nothing here, and reading on
    // would consume the bytes that follow.
    if (GetTemplateLink()) {
        return true;
    }
    return NPBinHelper::ImportValue(stream, mIndex) && NPGUIEntryList::LoadBin(stream, mRenderTexts);
}

void NPGUILabelCondition::SaveBinProperty(NPStream* stream) {
    NPGUILabel::SaveBinProperty(stream);
    if (GetTemplateLink()) {
        return;
    }
    NPBinHelper::ExportValue(stream, mIndex);
    NPGUIEntryList::SaveBin(stream, mRenderTexts);
}

void NPGUILabelCondition::CloningProperty(NPGUIControl* source) {
    NPGUILabel::CloningProperty(source);
    const NPGUILabelCondition* condition = NPDynamicCast<NPGUILabelCondition>(source);
    if (condition == nullptr || condition == this) {
        return;
    }
    mIndex = condition->mIndex;
    // Texts arrive as the source last resolved them; Retext is not run.
    mRenderTexts = condition->mRenderTexts;
}
