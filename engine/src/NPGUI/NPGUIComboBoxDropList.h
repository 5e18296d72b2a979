#pragma once

#include <cstdint>

#include "NPGUIListBoxCol.h"

/// The list a combo box drops down: a column list that is not clipped by the combo box, starts
/// hidden once loaded, highlights only the entry under the finger, and hands the focus back (so the
/// combo box closes it) after an entry is tapped.
class NPGUIComboBoxDropList : public NPGUIListBoxCol {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIComboBoxDropList(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIComboBoxDropList() override;

    /// Kept by layouts; nothing reads it.
    uint32_t GetMaxDropItem() const { return mMaxDropItem; }
    void SetMaxDropItem(uint32_t count) { mMaxDropItem = count; }

    /// After the column list's, unless the list links a template: the maximum drop item count.
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;
    /// The list box's, then the list hides.
    void OnLoadProperty(NPGUIEventArgs& args) override;
    /// The bars, then the light frame over the entry under the finger only.
    void RenderTail() override;
    /// The list box's selection, then the focus is cleared after the current update.
    void OnEventMouseClick(NPGUIEventArgs& args) override;

private:
    uint32_t mMaxDropItem = 8;
};
