/*
 * Draws one entry from a list of tinted frames on top of the picture's normal back frames. The
 * index and the list are kept independently: neither is checked against the other when set, loaded
 * or copied, and RenderBack alone decides whether the index currently names an entry. This lets
 * the index be set before the list is filled. Entries are selected by position, so their order has
 * to survive saving and loading.
 */
#include "NPGUIPictureCondition.h"

#include "NPBinHelper.h"
#include "NPGUIKey.h"
#include "NPMathWrap.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUIPictureCondition, NPGUIPicture)
NP_IMPLEMENT_GUI_FACTORY(NPGUIPictureCondition)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIPictureCondition)

NPGUIPictureCondition::NPGUIPictureCondition(NPGUIWindow* ownerWindow) : NPGUIPicture(ownerWindow) {}

NPGUIPictureCondition::~NPGUIPictureCondition() = default;

void NPGUIPictureCondition::SetIndex(uint32_t index) {
    if (index != mIndex) {
        mIndex = index;
        Redraw();
    }
}

void NPGUIPictureCondition::AddRenderData(const RenderData& data) {
    mRenderData.push_back(data);
}

void NPGUIPictureCondition::DelRenderData(uint32_t index) {
    if (index >= mRenderData.size()) {
        return;
    }
    // The index is not adjusted, so the image shown can change: with entries A, B, C and index 1,
    // removing A makes C the selected entry, and removing C as well leaves nothing selected.
    mRenderData.erase(mRenderData.begin() + static_cast<std::ptrdiff_t>(index));
    Redraw();
}

void NPGUIPictureCondition::RenderBack() {
    NPGUIPicture::RenderBack();
    // Covers kNoIndex, an empty list and an index left behind by a deletion; the back frames are
    // already drawn by then.
    if (mIndex >= mRenderData.size()) {
        return;
    }
    const NPVector2 size = GetRenderRealSZ();
    const int32_t w = NPMathWrap::TruncToInt32(size.x);
    const int32_t h = NPMathWrap::TruncToInt32(size.y);
    const NPRect& pad = GetClientPD();
    // With inner drawing on, a 100 by 40 control with a padding of 5 on each side gives the
    // rectangle 5, 5, 95, 35.
    const NPRect rect =
        GetDrawInner() ? NPRect(pad.left, pad.top, w - pad.right, h - pad.bottom) : NPRect(0, 0, w, h);
    const RenderData& entry = mRenderData[mIndex];
    DrawFrame(rect, entry.GetColor(), entry.GetFrameRef(), 0);
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUIPictureCondition::LoadXmlProperty(TiXmlNode* node) {
    NPGUIPicture::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ImportValue(node, NPGUIKey::Index.c_str(), mIndex);
    TiXmlElement* list = ImportValue(node, NPGUIKey::RenderDataList.c_str());
    if (list == nullptr) {
        return;
    }
    // Child elements are taken whatever their name, in document order, which fixes the position
    // that the index refers to.
    for (TiXmlElement* item = list->FirstChildElement(); item != nullptr; item = item->NextSiblingElement()) {
        RenderData data; // white unless the entry names a colour
        ImportValue(item, "", data);
        mRenderData.push_back(data);
    }
}

void NPGUIPictureCondition::SaveXmlProperty(TiXmlNode* node) {
    NPGUIPicture::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ExportValue(node, NPGUIKey::Index.c_str(), mIndex);
    TiXmlElement* list = ExportValue(node, NPGUIKey::RenderDataList.c_str());
    for (const RenderData& data : mRenderData) {
        ExportValue(list, NPGUIKey::RenderData.c_str(), data);
    }
}

bool NPGUIPictureCondition::LoadBinProperty(NPStream* stream) {
    if (!NPGUIPicture::LoadBinProperty(stream)) {
        return false;
    }
    if (GetTemplateLink()) {
        return true;
    }
    using namespace NPBinHelper;
    // Entries are appended one by one as they are read: a forged count ends with the stream.
    return ImportValue(stream, mIndex) &&
           ImportArrayWith(stream, mRenderData, RenderData(),
                           [](NPStream* s, RenderData& data) { return ImportValue(s, data); });
}

void NPGUIPictureCondition::SaveBinProperty(NPStream* stream) {
    NPGUIPicture::SaveBinProperty(stream);
    if (GetTemplateLink()) {
        return;
    }
    using namespace NPBinHelper;
    // The index goes before the entries, the order in which LoadBinProperty reads them.
    ExportValue(stream, mIndex);
    ExportArrayWith(stream, mRenderData,
                    [](NPStream* s, const RenderData& data) { return ExportValue(s, data); });
}

void NPGUIPictureCondition::CloningProperty(NPGUIControl* source) {
    NPGUIPicture::CloningProperty(source);
    const auto* picture = NPDynamicCast<NPGUIPictureCondition>(source);
    if (picture == nullptr || picture == this) {
        return;
    }
    mIndex = picture->mIndex;
    // Assigned rather than appended, so the copied index selects the same entry here as in the
    // source.
    mRenderData = picture->mRenderData;
}
