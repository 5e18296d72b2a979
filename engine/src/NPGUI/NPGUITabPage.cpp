/*
 * Keeps the toggle text, text key and toggle template name of one tab page and carries them
 * through XML, binary data and cloning, each time after the panel base has handled its own part.
 * Loading from XML also reads the name of a sibling toggle, which Convert uses to fetch the text,
 * so Convert has to run after that load and while the sibling still exists. Showing a page hides
 * its siblings, and Retext replaces the text from the language table when a key is set.
 */
#include "NPGUITabPage.h"

#include "NPBinHelper.h"
#include "NPGUIKey.h"
#include "NPGUILanguage.h"
#include "NPGUISourceHelpers.h"
#include "NPGUITab.h"
#include "NPGUIToggle.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUITabPage, NPGUIPanel)
NP_IMPLEMENT_GUI_FACTORY(NPGUITabPage)

namespace {

using npgui_source::K;

// Read from older layouts only, never written.
constexpr const char* kToggleNameKey = "ToggleName";

} // namespace

NPGUITabPage::NPGUITabPage(NPGUIWindow* ownerWindow) : NPGUIPanel(ownerWindow) {}

NPGUITabPage::~NPGUITabPage() = default;

void NPGUITabPage::Retext() {
    if (mToggleTextKey.empty()) {
        return;
    }
    const NPGUILanguage* table = NPGUILanguage::sInstance;
    // Without a language table the text becomes NPGUILanguage::Empty, so an earlier text is
    // overwritten, not kept.
    mToggleText = table != nullptr ? table->GetText(mToggleTextKey) : NPGUILanguage::Empty;
    // The tab draws the toggle, so redrawing the page alone would leave the old text on the strip.
    if (NPGUIControl* parent = GetParent()) {
        parent->Redraw();
    }
    Redraw();
}

void NPGUITabPage::Convert() {
    if (NPGUIControl* parent = GetParent()) {
        for (NPGUIControl* sibling : parent->GetChildren()) {
            // The search ends at the first sibling of that name, even when it is no toggle; the
            // loaded text then stays.
            if (sibling->GetName() != mToggleName) {
                continue;
            }
            if (const auto* toggle = NPDynamicCast<NPGUIToggle>(sibling)) {
                mToggleText = toggle->GetText();
            }
            break;
        }
    }
    NPGUIPanel::Convert();
}

void NPGUITabPage::OnShow(NPGUIEventArgs& args) {
    NPGUIPanel::OnShow(args);
    auto* tab = NPDynamicCast<NPGUITab>(GetParent());
    if (tab == nullptr) {
        return;
    }
    // A copy: a Hide handler may change the tab's children.
    const ChildList siblings = tab->GetChildren();
    for (NPGUIControl* sibling : siblings) {
        if (sibling != this) {
            sibling->Hide(true);
        }
    }
    tab->Redraw();
}

void NPGUITabPage::LoadXmlProperty(TiXmlNode* node) {
    NPGUIPanel::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr) {
        return;
    }
    using namespace NPXmlHelper;
    ImportValue(node, K(NPGUIKey::ToggleText), mToggleText);
    ImportValue(node, K(NPGUIKey::ToggleTextKey), mToggleTextKey);
    ImportValue(node, K(NPGUIKey::ToggleTemplate), mToggleTemplateName);
    ImportValue(node, kToggleNameKey, mToggleName);
}

void NPGUITabPage::SaveXmlProperty(TiXmlNode* node) {
    NPGUIPanel::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr) {
        return;
    }
    using namespace NPXmlHelper;
    ExportValue(node, K(NPGUIKey::ToggleText), mToggleText);
    ExportValue(node, K(NPGUIKey::ToggleTextKey), mToggleTextKey);
    ExportValue(node, K(NPGUIKey::ToggleTemplate), mToggleTemplateName);
}

bool NPGUITabPage::LoadBinProperty(NPStream* stream) {
    using namespace NPBinHelper;
    // The read order must match SaveBinProperty: text, key, template name. The chain stops at the
    // first failed read and leaves the later fields as they were.
    return NPGUIPanel::LoadBinProperty(stream) && ImportValue(stream, mToggleText) &&
           ImportValue(stream, mToggleTextKey) && ImportValue(stream, mToggleTemplateName);
}

void NPGUITabPage::SaveBinProperty(NPStream* stream) {
    NPGUIPanel::SaveBinProperty(stream);
    using namespace NPBinHelper;
    ExportValue(stream, mToggleText);
    ExportValue(stream, mToggleTextKey);
    ExportValue(stream, mToggleTemplateName);
}

void NPGUITabPage::CloningProperty(NPGUIControl* source) {
    NPGUIPanel::CloningProperty(source);
    const auto* page = NPDynamicCast<NPGUITabPage>(source);
    // A source of another class still gives its panel part, copied above; only the toggle fields
    // are left alone.
    if (page == nullptr || page == this) {
        return;
    }
    mToggleText = page->mToggleText;
    mToggleTextKey = page->mToggleTextKey;
    mToggleTemplateName = page->mToggleTemplateName;
}
