/*
 * Ties the concrete control classes to the generic control code through two fixed tables: one
 * pairs each class's type record with its creating function, the other lists the template stores
 * in load order. RegisterAll has to run before templates are loaded, because the controls nested
 * in a template are created by class name through the registered functions. Templates then come
 * from one binary file, read block by block in table order, or from the classes' own list files,
 * at once or deferred. SaveBinTemplates walks the same table, so the blocks it writes line up with
 * those AllTempLoad reads.
 */
#include "NPGUIControlFactory.h"

#include <string>
#include <utility>
#include <vector>

#include "NPBinHelper.h"
#include "NPConfig.h"
#include "NPFile.h"
#include "NPGUIButton.h"
#include "NPGUICheckBox.h"
#include "NPGUIComboBox.h"
#include "NPGUIComboBoxDropList.h"
#include "NPGUIEditBox.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIMultiEditBox.h"
#include "NPGUIPage.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIProgressBar.h"
#include "NPGUIRadioBox.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIRichLabel.h"
#include "NPGUIRichText.h"
#include "NPGUIScrollPanel.h"
#include "NPGUISlider.h"
#include "NPGUISwiper.h"
#include "NPGUISwitch.h"
#include "NPGUITab.h"
#include "NPGUITabPage.h"
#include "NPGUIToggle.h"
#include "NPXmlHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace {

// Holds a reference to the type record, not its name: the name is read only when RegisterAll runs,
// so building the table does not depend on the records being constructed already.
struct Registration {
    const NPRTTI& rtti;
    NPGUIControl::ControlFactory factory;
};

// Takes both halves of a row from one class token, so a name cannot be paired with another class's
// function by mistake.
#define NPGUI_REGISTRATION(ClassName)                                                                        \
    { ClassName::sRTTI, &ClassName::NewControl }

// The factory order; the names are the classes' type-record names.
const Registration kRegistrations[NPGUIControlFactory::kFactoryCount] = {
    NPGUI_REGISTRATION(NPGUIPanel),         NPGUI_REGISTRATION(NPGUIPicture),
    NPGUI_REGISTRATION(NPGUIRemotePicture), NPGUI_REGISTRATION(NPGUIPictureCondition),
    NPGUI_REGISTRATION(NPGUILabel),         NPGUI_REGISTRATION(NPGUILabelCondition),
    NPGUI_REGISTRATION(NPGUIRichLabel),     NPGUI_REGISTRATION(NPGUIRichText),
    NPGUI_REGISTRATION(NPGUIButton),        NPGUI_REGISTRATION(NPGUIToggle),
    NPGUI_REGISTRATION(NPGUISwitch),        NPGUI_REGISTRATION(NPGUISlider),
    NPGUI_REGISTRATION(NPGUISwiper),        NPGUI_REGISTRATION(NPGUIPage),
    NPGUI_REGISTRATION(NPGUICheckBox),      NPGUI_REGISTRATION(NPGUIRadioBox),
    NPGUI_REGISTRATION(NPGUIEditBox),       NPGUI_REGISTRATION(NPGUIMultiEditBox),
    NPGUI_REGISTRATION(NPGUIProgressBar),   NPGUI_REGISTRATION(NPGUIListBoxAdvItem),
    NPGUI_REGISTRATION(NPGUIListBoxRow),    NPGUI_REGISTRATION(NPGUIListBoxCol),
    NPGUI_REGISTRATION(NPGUIScrollPanel),   NPGUI_REGISTRATION(NPGUIComboBoxDropList),
    NPGUI_REGISTRATION(NPGUIComboBox),      NPGUI_REGISTRATION(NPGUITabPage),
    NPGUI_REGISTRATION(NPGUITab),
};

#undef NPGUI_REGISTRATION

// The template load order: the factory order without the page classes, which share the panel's.
// Blocks of the binary template file carry no class name, so this order is their only key.
NPGUITemplate* const kTemplates[NPGUIControlFactory::kTemplateClassCount] = {
    &NPGUIPanel::sTemplates,
    &NPGUIPicture::sTemplates,
    &NPGUIRemotePicture::sTemplates,
    &NPGUIPictureCondition::sTemplates,
    &NPGUILabel::sTemplates,
    &NPGUILabelCondition::sTemplates,
    &NPGUIRichLabel::sTemplates,
    &NPGUIRichText::sTemplates,
    &NPGUIButton::sTemplates,
    &NPGUIToggle::sTemplates,
    &NPGUISwitch::sTemplates,
    &NPGUISlider::sTemplates,
    &NPGUISwiper::sTemplates,
    &NPGUICheckBox::sTemplates,
    &NPGUIRadioBox::sTemplates,
    &NPGUIEditBox::sTemplates,
    &NPGUIMultiEditBox::sTemplates,
    &NPGUIProgressBar::sTemplates,
    &NPGUIListBoxAdvItem::sTemplates,
    &NPGUIListBoxRow::sTemplates,
    &NPGUIListBoxCol::sTemplates,
    &NPGUIScrollPanel::sTemplates,
    &NPGUIComboBoxDropList::sTemplates,
    &NPGUIComboBox::sTemplates,
    &NPGUITab::sTemplates,
};

} // namespace

// Running it again is harmless: a name registered before has its function replaced by the same
// one.
void NPGUIControlFactory::RegisterAll() {
    for (const Registration& r : kRegistrations) {
        NPGUIControl::AddControlFactory(r.rtti.GetName(), r.factory);
    }
}

// Returns an empty string when the configuration is acceptable, else the reason as text. It reads
// the values from top and not from NPConfig, since they are only being judged here.
std::string NPGUIControlFactory::JudgeConfig(TiXmlNode* top) {
    std::string folder;
    bool binary = false;
    NPXmlHelper::ImportValue(top, "TemplatePath", folder);
    NPXmlHelper::ImportValue(top, "BinaryLoad", binary);
    // The folder is joined as it stands, so it has to end in its separator: "ui/" gives
    // "ui/Template/GUITemplate.bin".
    const std::string file = binary ? folder + kTemplateFile : NPGUIButton::sTemplates.ListFileIn(folder);
    return r3a::Opens(file, R3A_UPDATE_FOLDER) ? std::string() : "its control templates " + r3a::LoggedName(file) + " are missing";
}

void NPGUIControlFactory::AllTempLoad() {
    if (!NPConfig::mBinaryLoad) {
        for (NPGUITemplate* templates : kTemplates) {
            templates->AllLoad();
        }
        return;
    }
    const std::string path = NPConfig::mGUITemplatePath + NPGUIControlFactory::kTemplateFile;
    NPFile file;
    // Without the file no class has templates: there is no falling back to the XML lists.
    if (!file.Open(path, NPFile::OpenRead | NPFile::OpenBinary, R3A_UPDATE_FOLDER)) {
        return;
    }
    // A block has no length in front of it, so after a failed one the start of the next is unknown
    // and loading must stop. Blocks read before keep their templates. The message counts from one:
    // a failure at i = 3 is reported as block 4.
    for (int i = 0; i < kTemplateClassCount; ++i) {
        if (!kTemplates[i]->BinLoad(&file)) {
            r3aLog("NPGUIControlFactory: %s is cut short or names a control class that is not registered; "
                   "templates from block %d on are missing",
                   path.c_str(), i + 1);
            return;
        }
    }
}

// The binary file is not deferred: its blocks can only be read in sequence from one open file, so
// they are loaded at once.
void NPGUIControlFactory::AllTempLoadLater() {
    if (NPConfig::mBinaryLoad) {
        AllTempLoad();
        return;
    }
    for (NPGUITemplate* templates : kTemplates) {
        templates->AllLoadLater();
    }
}

void NPGUIControlFactory::BuildTemplatesLeft() {
    NPGUITemplate::BuildAllWaiting();
}

bool NPGUIControlFactory::PrepareWaitingTemplates() {
    std::vector<std::string> files = NPGUITemplate::WaitingFiles();
    // With nothing waiting no helper is started, and the list is handed over by move.
    return !files.empty() && NPXmlHelper::PrepareDocumentsAhead(std::move(files));
}

void NPGUIControlFactory::DelTempList() {
    for (NPGUITemplate* templates : kTemplates) {
        templates->DelAll();
    }
}

bool NPGUIControlFactory::SaveBinTemplates(const char* path) {
    NPFile file;
    if (path == nullptr || !file.Open(path, NPFile::OpenWrite | NPFile::OpenBinary, R3A_UPDATE_FOLDER)) {
        return false;
    }
    for (const NPGUITemplate* templates : kTemplates) {
        // The count tells the reader where a block ends. The class name is left out for the
        // templates themselves, as the block's place gives it, while their nested children carry
        // theirs.
        NPBinHelper::ExportValue(&file, static_cast<uint32_t>(templates->List().size()));
        for (NPGUIControl* control : templates->List()) {
            control->SaveBinProperty(&file);
            control->SaveBinChildren(&file);
        }
    }
    return true;
}
