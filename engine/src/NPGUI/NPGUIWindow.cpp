/*
 * Runs a GUI window: its named controls, its modal registration with the desktop, and its layout
 * files in XML and binary form. Loading reads the window's properties first, then its children;
 * the named controls arrive as names and become pointers in OnLoadChildren. The XML and binary
 * loaders also leave a list of frame files, which the first visible Render loads before drawing.
 * Saving writes the names, never the pointers, so each slot's name and pointer have to be kept in
 * step.
 */
#include "NPGUIWindow.h"

#include "NPBinHelper.h"
#include "NPFile.h"
#include "NPFontImpl.h"
#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUIFrameRef.h"
#include "NPGUIKey.h"
#include "NPGUILabel.h"
#include "NPGUIMsg.h"
#include "NPIDAllocator.h"
#include "NPXmlHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NPGUIWindow, NPGUIPanel)

namespace {

// The five window keys, in the order of the named-control slots.
const std::string* const kNamedKeys[] = {
    &NPGUIKey::OkayCtrl, &NPGUIKey::DenyCtrl, &NPGUIKey::HideCtrl, &NPGUIKey::HeadCtrl, &NPGUIKey::TextCtrl,
};

// Keys the layout tools use that are no layout keyword.
const char* const kStartVisible = "StartVisible";
const char* const kClassName = "ClassName";
const char* const kDialogTemplate = "DialogTemplate";

} // namespace

NPGUIWindow::NPGUIWindow() : NPGUIPanel(nullptr), mIDAllocator(std::make_unique<NPIDAllocator>(kIDCount)) {
    // A window is its own owner window.
    SetOwnerWindow(this);
}

NPGUIWindow::~NPGUIWindow() = default;

// ---- Named controls ----------------------------------------------------------------------------------

NPGUIButton* NPGUIWindow::GetOkayCtrl() const {
    // The unchecked cast here and in the getters below relies on how a slot is filled: the setters
    // accept only the slot's type, and FindNamed casts dynamically to it. Code that writes mNamed
    // in another way must keep to that.
    return static_cast<NPGUIButton*>(mNamed[kOkay].control);
}

NPGUIButton* NPGUIWindow::GetDenyCtrl() const {
    return static_cast<NPGUIButton*>(mNamed[kDeny].control);
}

NPGUIButton* NPGUIWindow::GetHideCtrl() const {
    return static_cast<NPGUIButton*>(mNamed[kHide].control);
}

NPGUILabel* NPGUIWindow::GetHeadCtrl() const {
    return static_cast<NPGUILabel*>(mNamed[kHead].control);
}

NPGUILabel* NPGUIWindow::GetTextCtrl() const {
    return static_cast<NPGUILabel*>(mNamed[kText].control);
}

void NPGUIWindow::SetOkayCtrl(NPGUIButton* button) {
    SetNamed(kOkay, button);
}

void NPGUIWindow::SetDenyCtrl(NPGUIButton* button) {
    SetNamed(kDeny, button);
}

void NPGUIWindow::SetHideCtrl(NPGUIButton* button) {
    SetNamed(kHide, button);
}

void NPGUIWindow::SetHeadCtrl(NPGUILabel* label) {
    SetNamed(kHead, label);
}

void NPGUIWindow::SetTextCtrl(NPGUILabel* label) {
    SetNamed(kText, label);
}

// Null empties the slot, name included. A control that fails the ancestor test against this window
// is ignored, and the slot keeps its former control. The name is taken at the time of the call, so
// renaming the control later does not change what is saved.
void NPGUIWindow::SetNamed(NamedIndex index, NPGUIControl* control) {
    Named& named = mNamed[index];
    if (control == nullptr) {
        named.control = nullptr;
        named.name.clear();
        return;
    }
    if (!control->WasAncestor(this)) {
        return;
    }
    named.control = control;
    named.name = control->GetName();
}

NPGUIControl* NPGUIWindow::FindNamed(NamedIndex index) const {
    // The name alone decides which control is found; if that control is of the wrong type for the
    // slot, the result is null and no further search is made.
    NPGUIControl* found = RecChildByName(mNamed[index].name);
    if (index == kHead || index == kText) {
        return NPDynamicCast<NPGUILabel>(found);
    }
    return NPDynamicCast<NPGUIButton>(found);
}

void NPGUIWindow::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIPanel::OnLoadChildren(args);
    for (int i = 0; i < kNamedCount; ++i) {
        // A slot without a name keeps its pointer. A name that finds no fitting control sets the
        // pointer to null but stays itself, so saving the window again still writes it.
        if (!mNamed[i].name.empty()) {
            mNamed[i].control = FindNamed(static_cast<NamedIndex>(i));
        }
    }
}

void NPGUIWindow::OnEventChildDel(NPGUIEventArgs& args) {
    const NPGUIControl* removed = NPGUIWord::ToControl(args.param1);
    if (removed == nullptr) {
        return;
    }
    for (Named& named : mNamed) {
        if (named.control == removed) {
            named.control = nullptr;
            // With the name gone too, a later save writes this slot as empty and OnLoadChildren
            // does not look for the control again.
            named.name.clear();
            return;
        }
    }
}

void NPGUIWindow::OnEventButtonClick(NPGUIEventArgs& args) {
    // The null test matters: an empty hide slot holds null as well, so a click without a sender
    // would otherwise match it and start the hide animation.
    if (args.sender != nullptr && args.sender == mNamed[kHide].control) {
        SetHideAnimPlay();
    }
}

// ---- Modal behaviour -------------------------------------------------------------------------------

void NPGUIWindow::OnShow(NPGUIEventArgs& args) {
    NPGUIPanel::OnShow(args);
    // Being modal affects input through the desktop: NPGUITouchProc starts its hit test at the
    // desktop's top modal window when there is one, and at the desktop itself otherwise.
    if (mModal && NPGUIDesktop::sInstance != nullptr) {
        NPGUIDesktop::sInstance->AddModalWnd(this);
    }
}

void NPGUIWindow::OnHide(NPGUIEventArgs& args) {
    NPGUIPanel::OnHide(args);
    if (mModal && NPGUIDesktop::sInstance != nullptr) {
        NPGUIDesktop::sInstance->DelModalWnd(this);
    }
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUIWindow::LoadXmlProperty(TiXmlNode* node) {
    NPGUIPanel::LoadXmlProperty(node);
    if (node == nullptr) {
        return;
    }
    NPXmlHelper::ImportValue(node, NPGUIKey::Modal.c_str(), mModal);
    for (int i = 0; i < kNamedCount; ++i) {
        // One index picks both the key and the slot, so a new or moved slot needs its key at the
        // same place in kNamedKeys. Only the name is read here, as the children may not exist yet.
        NPXmlHelper::ImportValue(node, kNamedKeys[i]->c_str(), mNamed[i].name);
    }
    ImportToolKeys(node);
}

// Shared by the plain load and the companion load, so that both read the same three keys.
void NPGUIWindow::ImportToolKeys(TiXmlNode* node) {
    NPXmlHelper::ImportValue(node, kStartVisible, mStartVisible);
    NPXmlHelper::ImportValue(node, kClassName, mClassName);
    NPXmlHelper::ImportValue(node, kDialogTemplate, mDialogTemplate);
}

void NPGUIWindow::SaveXmlProperty(TiXmlNode* node) {
    NPGUIPanel::SaveXmlProperty(node);
    if (node == nullptr) {
        return;
    }
    NPXmlHelper::ExportValue(node, NPGUIKey::Modal.c_str(), mModal);
    for (int i = 0; i < kNamedCount; ++i) {
        NPXmlHelper::ExportValue(node, kNamedKeys[i]->c_str(), mNamed[i].name);
    }
    NPXmlHelper::ExportValue(node, kStartVisible, mStartVisible);
    NPXmlHelper::ExportValue(node, kClassName, mClassName);
    NPXmlHelper::ExportValue(node, kDialogTemplate, mDialogTemplate);
}

void NPGUIWindow::LoadXmlPropertyEx(TiXmlNode* node, TiXmlNode* editor) {
    NPGUIPanel::LoadXmlPropertyEx(node, editor);
    // The companion's values win over the layout's.
    if (editor != nullptr) {
        ImportToolKeys(editor);
    }
}

// The binary form holds the modal flag and the five names, without the tool keys, which therefore
// keep their present values. Nothing in the stream tells the names apart but their order, so
// changing the slot order changes the format. After the first failure nothing more is read.
bool NPGUIWindow::LoadBinProperty(NPStream* stream) {
    bool ok = NPGUIPanel::LoadBinProperty(stream);
    ok = ok && NPBinHelper::ImportValue(stream, mModal);
    for (Named& named : mNamed) {
        ok = ok && NPBinHelper::ImportValue(stream, named.name);
    }
    return ok;
}

void NPGUIWindow::SaveBinProperty(NPStream* stream) {
    NPGUIPanel::SaveBinProperty(stream);
    NPBinHelper::ExportValue(stream, mModal);
    for (const Named& named : mNamed) {
        NPBinHelper::ExportValue(stream, named.name);
    }
}

void NPGUIWindow::CloningProperty(NPGUIControl* source) {
    NPGUIPanel::CloningProperty(source);
    if (const NPGUIWindow* window = NPDynamicCast<NPGUIWindow>(source)) {
        // The named slots are not copied: their pointers belong to controls under the source
        // window, not under this one.
        mModal = window->mModal;
    }
}

// ---- Files -----------------------------------------------------------------------------------------

// A page's pictures come with it: the frame files its layout names, those of controls still hidden
// included, are loaded on the first frame the page is drawn (see NPGUIFrameFileNotes). Not at the
// load itself: pages made ahead, at the start, would read files for a screen still to come. The
// same frame rasterises what its hidden labels will show: their text as it stands and the digits
// of their font, as numbers are what such labels mostly show (a run's result, a countdown).

namespace {

void PrepareHiddenLabelGlyphs(NPGUIControl* control, bool hidden) {
    // Passed down the tree, so a visible label inside a hidden panel counts as hidden too.
    hidden = hidden || !control->GetVisible();
    NPFontImpl* fonts = NPFontImpl::sInstance;
    if (hidden && fonts != nullptr) {
        if (const NPGUILabel* label = NPDynamicCast<NPGUILabel>(control)) {
            const NPFontInfo font = label->GetRealFontInfo();
            if (!font.IsArtFont()) {
                fonts->GetCharInfo(font, L'0');
                for (const wchar_t c : label->GetText()) {
                    // Leaves out the space and the control characters below it: a line break is
                    // 10, a space 32.
                    if (c > L' ') {
                        fonts->GetCharInfo(font, c);
                    }
                }
            }
        }
    }
    for (NPGUIControl* child : control->GetChildren()) {
        PrepareHiddenLabelGlyphs(child, hidden);
    }
}

} // namespace

void NPGUIWindow::Render() {
    // A window that is not visible skips this and keeps its pending files for a later frame. The
    // work comes before the panel's Render, so pictures and glyphs are there for this same frame.
    if (GetVisible() && !mFirstDrawn) {
        mFirstDrawn = true;
        LoadFrameFiles();
        PrepareHiddenLabelGlyphs(this, false);
    }
    NPGUIPanel::Render();
}

// May be called ahead of the first draw: the list is emptied afterwards, so Render then finds
// nothing left to load.
size_t NPGUIWindow::LoadFrameFiles() {
    const size_t loaded = NPGUIFrameFileNotes::LoadFiles(mPendingFrameFiles);
    mPendingFrameFiles.clear();
    return loaded;
}

namespace {

// The layout document of path. An update-folder copy that holds no window (cut before it, or no
// layout at all) gives way to the shipped layout, as one that does not parse does.
std::unique_ptr<TiXmlDocument> LoadLayoutDocument(const std::string& path) {
    return r3a::ReadWithShippedFallback(path, "it holds no window", [&path] {
        std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(path, R3A_UPDATE_FOLDER);
        // The document is dropped only when an update copy exists. Without one, a document that
        // holds no window is kept, and LoadXmlFile returns true having loaded nothing from it.
        if (doc != nullptr && doc->FirstChildElement(NPGUIKey::Window.c_str()) == nullptr &&
            r3a::HasUpdateCopy(path.c_str())) {
            doc.reset();
        }
        return doc;
    });
}

} // namespace

bool NPGUIWindow::LoadXmlFile(const std::string& path) {
    // Never passed to the load calls, so it must exist before they run and be asked only after the
    // children are loaded. Its result replaces the pending list of an earlier load.
    NPGUIFrameFileNotes frameFiles;
    const std::unique_ptr<TiXmlDocument> doc = LoadLayoutDocument(path);
    if (doc == nullptr) {
        r3aLog("NPGUIWindow: layout %s could not be read", path.c_str());
        return false;
    }
    if (TiXmlElement* top = doc->FirstChildElement(NPGUIKey::Window.c_str())) {
        LoadXmlProperty(top);
        LoadXmlChildren(top);
    }
    mPendingFrameFiles = frameFiles.GetFiles();
    return true;
}

bool NPGUIWindow::LoadXmlFileEx(const std::string& path) {
    NPGUIFrameFileNotes frameFiles;
    // For a layout "Main.xml" the companion is "Main.xml.Editor". It is optional: without it
    // editor is null and the layout loads alone. The document must outlive the load calls, since
    // it owns the element editor points to.
    const std::unique_ptr<TiXmlDocument> editorDoc =
        NPXmlHelper::LoadDocument(path + ".Editor", R3A_UPDATE_FOLDER);
    TiXmlElement* editor =
        editorDoc != nullptr ? editorDoc->FirstChildElement(NPGUIKey::Window.c_str()) : nullptr;
    const std::unique_ptr<TiXmlDocument> doc = LoadLayoutDocument(path);
    if (doc == nullptr) {
        r3aLog("NPGUIWindow: layout %s could not be read", path.c_str());
        return false;
    }
    if (TiXmlElement* top = doc->FirstChildElement(NPGUIKey::Window.c_str())) {
        LoadXmlPropertyEx(top, editor);
        LoadXmlChildrenEx(top, editor);
    }
    mPendingFrameFiles = frameFiles.GetFiles();
    return true;
}

bool NPGUIWindow::SaveXmlFile(const std::string& path) {
    const std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    doc->InsertEndChild(doc->NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    TiXmlElement* top = NPXmlHelper::ExportValue(doc.get(), NPGUIKey::Window.c_str());
    SaveXmlProperty(top);
    SaveXmlChildren(top);
    tinyxml2::XMLPrinter printer;
    doc->Print(&printer);
    // CStrSize counts the closing null character, which must not get into the file: a text of 100
    // bytes gives 101, and 100 are written.
    const uint32_t size = static_cast<uint32_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
    NPFile file;
    if (!file.Open(path, NPFile::OpenWrite | NPFile::OpenBinary)) {
        return false;
    }
    const bool written = file.Write(printer.CStr(), size) == size;
    file.Close();
    return written;
}

bool NPGUIWindow::LoadBinFile(const std::string& path) {
    NPGUIFrameFileNotes frameFiles;
    NPFile file;
    if (!file.Open(path, NPFile::OpenRead | NPFile::OpenBinary, R3A_UPDATE_FOLDER)) {
        return false;
    }
    // Properties come before children, as SaveBinFile writes them. A failure does not undo what
    // was already read into the window, but it leaves the pending frame files of an earlier load
    // in place.
    if (!LoadBinProperty(&file) || !LoadBinChildren(&file)) {
        r3aLog("NPGUIWindow: layout %s is cut short or names a control class that is not registered",
               path.c_str());
        return false;
    }
    mPendingFrameFiles = frameFiles.GetFiles();
    return true;
}

bool NPGUIWindow::SaveBinFile(const std::string& path) {
    NPFile file;
    if (!file.Open(path, NPFile::OpenWrite | NPFile::OpenBinary, R3A_UPDATE_FOLDER)) {
        return false;
    }
    // LoadBinFile depends on this order, as the two parts follow each other with no marker written
    // here between them.
    SaveBinProperty(&file);
    SaveBinChildren(&file);
    return true;
}
