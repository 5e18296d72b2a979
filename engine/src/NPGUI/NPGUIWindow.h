#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NPGUIPanel.h"
#include "NPNeedSave.h"

class NPIDAllocator;

/// The top-level page: the root of a layout file, with the id table its controls number
/// themselves from and an optional modal behaviour. For now it holds what the control tree and
/// the desktop need; loading and saving layout files and the named controls come later, and until
/// then both file loaders report failure.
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
    bool GetStartVisible() const { return mStartVisible; }
    void SetStartVisible(bool startVisible) { mStartVisible = startVisible; }
    const std::string& GetClassName() const { return mClassName; }
    void SetClassName(const std::string& className) { mClassName = className; }

    /// Loads the window from a layout file; false when it cannot be read.
    virtual bool LoadXmlFile(const std::string& path);
    /// Loads the window from the binary twin of a layout file; false when it cannot be read.
    virtual bool LoadBinFile(const std::string& path);

private:
    std::unique_ptr<NPIDAllocator> mIDAllocator;
    bool mModal = false;
    bool mStartVisible = true;
    std::string mClassName = "UserWindow";
};
