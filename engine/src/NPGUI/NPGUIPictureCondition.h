#pragma once

#include <cstdint>
#include <vector>

#include "NPGUIFrameRef.h"
#include "NPGUIPicture.h"

/// A picture that draws one of a list of alternative images over its back frames, chosen by an
/// index, so that pages switch a state image (a rank, a level, an on/off look) by number.
class NPGUIPictureCondition : public NPGUIPicture {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// One alternative image: a sprite frame and its tint (white unless given). Both layout forms
    /// store it as a tinted frame reference: frame first, then colour.
    using RenderData = NPGUIFrameRefWrap;
    /// The index that shows no entry.
    static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

    explicit NPGUIPictureCondition(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIPictureCondition() override;

    /// Stores the index and redraws when it changed. Any index not below the list's length shows
    /// no entry.
    virtual void SetIndex(uint32_t index);
    uint32_t GetIndex() const { return mIndex; }
    /// Appends a copy of the entry; no redraw.
    void AddRenderData(const RenderData& data);
    /// Removes the entry at that position (later ones move down) and redraws; the index stays.
    void DelRenderData(uint32_t index);
    const std::vector<RenderData>& GetRenderDataList() const { return mRenderData; }

    // ---- Properties: after the control's, unless a template is linked: "Index" and
    // "RenderDataList" (XML), the index, the entry count and the entries (binary). Reading
    // appends to the entries already held. ---------------------------------------------------------
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    /// The control's copy, then the index and the entries replace this control's.
    void CloningProperty(NPGUIControl* source) override;

    /// The back frames, then the selected entry stretched over the back rectangle.
    void RenderBack() override;

private:
    uint32_t mIndex = kNoIndex;
    std::vector<RenderData> mRenderData;
};
