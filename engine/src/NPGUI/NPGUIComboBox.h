#pragma once

#include <string>

#include "NPGUILabel.h"

class NPGUIComboBoxDropList;
class NPGUIToggle;

/// A label showing the chosen entry of a list it drops down. It builds two children of its own: a
/// toggle at its right edge that opens and closes the list, and the drop list, hidden until opened,
/// then placed below the combo box (above when it would leave the screen) and given the focus. A
/// tap on an entry takes the text of the entry's label and closes the list; the focus moving out of
/// the combo box closes it too, and every way of closing releases the toggle. Their looks come
/// from templates named by two properties; the application fills the drop list like any list box.
class NPGUIComboBox : public NPGUILabel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIComboBox(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIComboBox() override;

    /// Children of the combo box: the application adds the entries to the list.
    NPGUIComboBoxDropList* GetDropList() const { return mDropList; }
    NPGUIToggle* GetToggle() const { return mToggle; }
    const std::string& GetDropListTemplateName() const { return mDropListTemplateName; }
    void SetDropListTemplateName(const std::string& name) { mDropListTemplateName = name; }
    const std::string& GetToggleTemplateName() const { return mToggleTemplateName; }
    void SetToggleTemplateName(const std::string& name) { mToggleTemplateName = name; }
    /// The list is shown.
    bool IsOpen() const;

    // ---- Control operations ---------------------------------------------------------------------
    /// After the label's, unless the combo box links a template: the two template names.
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;
    /// The toggle kept at the right edge, centred vertically; then the control's layout.
    void PerformLayout() override;
    /// Copies the toggle and drop list templates into the two children.
    void OnLoadProperty(NPGUIEventArgs& args) override;
    void OnRenderSZChanged(NPGUIEventArgs& args) override;
    /// A child taken away (a template copied over the combo box) is not kept.
    void OnChildDel(NPGUIEventArgs& args) override;
    /// The list hidden: the toggle springs out without a ToggleClick.
    void OnEventHide(NPGUIEventArgs& args) override;
    /// Closes the list unless the focus stays inside the combo box.
    void OnEventLostFocus(NPGUIEventArgs& args) override;
    /// The toggle opens or closes the list.
    void OnEventToggleClick(NPGUIEventArgs& args) override;
    /// Takes the text of the tapped entry's label.
    void OnEventListBoxSelection(NPGUIEventArgs& args) override;

private:
    void Initialize();
    /// Builds the toggle and the drop list where they are missing.
    void EnsureChildren();
    /// Places the drop list below the combo box, or above when there is no room below.
    void PlaceDropList();

    NPGUIComboBoxDropList* mDropList = nullptr; // a child
    NPGUIToggle* mToggle = nullptr;             // a child
    std::string mDropListTemplateName;
    std::string mToggleTemplateName;
};
