#pragma once

#include <string>

#include "NPGUIPanel.h"

/// One page of a tab, with the text of its toggle and, optionally, a toggle template of its own; it
/// shares the panel's templates. Showing a page hides its sibling pages.
class NPGUITabPage : public NPGUIPanel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY

    explicit NPGUITabPage(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUITabPage() override;

    const std::wstring& GetToggleText() const { return mToggleText; }
    void SetToggleText(const std::wstring& text) { mToggleText = text; }
    const std::string& GetToggleTextKey() const { return mToggleTextKey; }
    void SetToggleTextKey(const std::string& key) { mToggleTextKey = key; }
    const std::string& GetToggleTemplateName() const { return mToggleTemplateName; }
    void SetToggleTemplateName(const std::string& name) { mToggleTemplateName = name; }
    /// Older layouts: the sibling toggle whose text Convert copies.
    const std::string& GetToggleName() const { return mToggleName; }

    /// With a key, the toggle text becomes the key's text in the language table, and page and tab
    /// redraw; without one nothing happens.
    void Retext() override;
    /// Takes the toggle text from the named sibling toggle, then the control's conversion.
    void Convert() override;
    /// After the panel's, also when the page links a template: toggle text, key and template name.
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;
    /// The control's, then the sibling pages of a tab are hidden and the tab redraws.
    void OnShow(NPGUIEventArgs& args) override;

private:
    std::wstring mToggleText;
    std::string mToggleTextKey;
    std::string mToggleTemplateName;
    std::string mToggleName;
};
