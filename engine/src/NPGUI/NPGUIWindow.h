#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NPGUIPanel.h"
#include "NPNeedSave.h"

class NPGUIButton;
class NPGUILabel;
class NPIDAllocator;

/// The top-level page: the root of a layout file, loaded and saved as a whole, with the id table
/// its controls number themselves from, an optional modal behaviour and five named controls (OK,
/// deny and hide buttons, head and text labels) found by name once its children are loaded.
class NPGUIWindow : public NPGUIPanel, public NPNeedSave {
public:
    NP_DECLARE_RTTI

    /// Size of a window's id table.
    static constexpr uint32_t kIDCount = 1024;

    NPGUIWindow();
    ~NPGUIWindow() override;

    /// The id table of the window's controls; owned by the window, never null.
    NPIDAllocator* GetIDAllocator() const { return mIDAllocator.get(); }

    bool GetModal() const { return mModal; }
    void SetModal(bool modal) { mModal = modal; }
    /// Kept for the layout tools; nothing here acts on these three.
    bool GetStartVisible() const { return mStartVisible; }
    void SetStartVisible(bool startVisible) { mStartVisible = startVisible; }
    const std::string& GetClassName() const { return mClassName; }
    void SetClassName(const std::string& className) { mClassName = className; }
    bool GetDialogTemplate() const { return mDialogTemplate; }
    void SetDialogTemplate(bool dialogTemplate) { mDialogTemplate = dialogTemplate; }

    /// The named controls; null when not set, not found or of the wrong class.
    NPGUIButton* GetOkayCtrl() const;
    NPGUIButton* GetDenyCtrl() const;
    NPGUIButton* GetHideCtrl() const;
    NPGUILabel* GetHeadCtrl() const;
    NPGUILabel* GetTextCtrl() const;
    const std::string& GetOkayCtrlName() const { return mNamed[kOkay].name; }
    const std::string& GetDenyCtrlName() const { return mNamed[kDeny].name; }
    const std::string& GetHideCtrlName() const { return mNamed[kHide].name; }
    const std::string& GetHeadCtrlName() const { return mNamed[kHead].name; }
    const std::string& GetTextCtrlName() const { return mNamed[kText].name; }
    /// Sets a named control and its name; a control outside the window is ignored, null clears.
    void SetOkayCtrl(NPGUIButton* button);
    void SetDenyCtrl(NPGUIButton* button);
    void SetHideCtrl(NPGUIButton* button);
    void SetHeadCtrl(NPGUILabel* label);
    void SetTextCtrl(NPGUILabel* label);

    void LoadXmlPropertyEx(TiXmlNode* node, TiXmlNode* editor) override;
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;
    /// Finds the named controls.
    void OnLoadChildren(NPGUIEventArgs& args) override;
    /// A modal window joins the desktop's modal stack when shown and leaves it when hidden.
    void OnShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    /// A named control that leaves the tree is forgotten, name and all.
    void OnEventChildDel(NPGUIEventArgs& args) override;
    /// The hide button plays the window's hide animation.
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    /// The first frame the window is drawn, it loads the frame files its layout names and
    /// rasterises the glyphs its hidden labels will need.
    void Render() override;

    /// The frame files named by the last layout loaded and not loaded since.
    const std::vector<uint32_t>& GetPendingFrameFiles() const { return mPendingFrameFiles; }
    /// Loads the pending frame files now; returns how many were loaded.
    size_t LoadFrameFiles();

    /// Loads a layout file; false when it cannot be read or parsed. A file without a "Window"
    /// element leaves the window empty.
    virtual bool LoadXmlFile(const std::string& path);
    /// Writes the window as a layout file; false when it could not be written.
    virtual bool SaveXmlFile(const std::string& path);
    /// Loads the binary twin of a layout; false when it cannot be opened, is cut short or names a
    /// control class that is not registered (the window is then partly loaded and should be
    /// dropped).
    virtual bool LoadBinFile(const std::string& path);
    /// Writes the binary twin; false when the file could not be opened for writing.
    virtual bool SaveBinFile(const std::string& path);
    /// Loads a layout together with its ".Editor" companion; false when the layout cannot be read.
    virtual bool LoadXmlFileEx(const std::string& path);

private:
    enum NamedIndex { kOkay, kDeny, kHide, kHead, kText, kNamedCount };
    struct Named {
        NPGUIControl* control = nullptr; // not owned
        std::string name;
    };

    void SetNamed(NamedIndex index, NPGUIControl* control);
    /// The three keys only the layout tools use, from a layout or an editor element.
    void ImportToolKeys(TiXmlNode* node);
    /// The control the name finds, when it is of the class the slot takes.
    NPGUIControl* FindNamed(NamedIndex index) const;

    std::unique_ptr<NPIDAllocator> mIDAllocator;
    std::array<Named, kNamedCount> mNamed;
    bool mModal = false;
    bool mStartVisible = true;
    std::string mClassName = "UserWindow";
    bool mDialogTemplate = false;
    // See Render.
    std::vector<uint32_t> mPendingFrameFiles;
    bool mFirstDrawn = false;
};
