#pragma once

#include <cstdint>
#include <string>

#include "NPGUIControl.h"
#include "NPGUITemplate.h"
#include "NPGUIUnit.h"

class NPGUITabPage;
class NPGUIToggle;

/// Pages chosen by a strip of toggles along one edge of the padded area, one toggle per page in
/// child order. The toggles are no controls: the tab draws them from toggle templates (the down look
/// for the visible page) and hit-tests them itself; a touch on one shows its page, and a shown page
/// hides its siblings. The pages fill the rest of the padded area. Children that are not tab pages
/// take no toggle.
class NPGUITab : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// Edges of the toggle strip; other values give the pages the whole padded area and place no
    /// toggle.
    enum Dock : uint8_t { kDockTop = 0, kDockLeft = 1, kDockRight = 2, kDockBottom = 3 };

    explicit NPGUITab(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUITab() override;

    uint8_t GetDock() const { return mDock; }
    void SetDock(uint8_t dock) { mDock = dock; }
    const NPGUIUnitVec2& GetToggleGap() const { return mToggleGap; }
    void SetToggleGap(const NPGUIUnitVec2& gap) { mToggleGap = gap; }
    const NPGUIUnitVec2& GetToggleOffset() const { return mToggleOffset; }
    void SetToggleOffset(const NPGUIUnitVec2& offset) { mToggleOffset = offset; }
    const std::string& GetToggleTemplateName() const { return mToggleTemplateName; }
    /// Stores the name; the template is looked up when the properties are applied.
    void SetToggleTemplateName(const std::string& name) { mToggleTemplateName = name; }
    /// The tab's toggle template, or null.
    NPGUIToggle* GetToggleTemplate() const { return mToggleTemplate; }

    /// The toggle template a page is drawn with: its own when it names one, else the tab's.
    NPGUIToggle* PageToggleTemplate(const NPGUITabPage* page) const;
    /// The toggle rectangle of a child in the tab's own pixels; false when the child has none.
    bool GetToggleRect(const NPGUIControl* child, NPRect& rect) const;
    /// Draws a page's toggle into rect (the tab's own pixels).
    void TabToggleRender(NPGUITabPage* page, const NPRect& rect);

    // ---- Control operations ---------------------------------------------------------------------
    /// The control's conversion, then the toggle controls of older layouts are deleted.
    void Convert() override;
    /// After the control's, unless the tab links a template: dock, gap, offset, template name.
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;
    /// The pages over the padded area less the toggle strip; nothing without a toggle template.
    void PerformLayout() override;
    /// Resolves the toggle template by name.
    void OnLoadProperty(NPGUIEventArgs& args) override;
    void OnRenderSZChanged(NPGUIEventArgs& args) override;
    /// The control's, then the page whose toggle holds the touch is shown.
    void OnMouseDown(NPGUIEventArgs& args) override;
    /// The control's, then the toggles.
    void RenderTail() override;

private:
    void Initialize();
    /// Calls visit(rect, page) for each page's toggle, in child order; visit returns false to stop.
    template <class Visit> void ForEachToggle(Visit&& visit) const;
    /// The template's size in whole pixels.
    static void TemplateSize(const NPGUIToggle* toggle, int32_t& w, int32_t& h);

    uint8_t mDock = kDockTop;
    NPGUIUnitVec2 mToggleGap;
    NPGUIUnitVec2 mToggleOffset;
    std::string mToggleTemplateName;
    NPGUIToggle* mToggleTemplate = nullptr; // a template, not owned
};
