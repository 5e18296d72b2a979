#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NPGUIWindow.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIListBoxCol;

namespace HalvornGame {

// The host chooser of development builds: a plain window without owner, kept above every page,
// that points the game-server connection at one of a built-in list of servers. Nothing in the game
// opens it; the page table can build it.
class DebugGUIImpl : public NPGUIWindow {
public:
    NP_DECLARE_RTTI

    // One server of the list; the port is kept as its decimal text.
    struct HostItem {
        std::string host;
        std::string port;
        std::string name;
    };

    static constexpr const char* kLayoutFile = "Layout/Debug.npLayout";
    static constexpr const char* kHostLabelName = "label_host";
    static constexpr const char* kNameLabelName = "label_name";
    static constexpr const char* kPortLabelName = "label_port";
    // The connect time-out of a chosen server, in seconds.
    static constexpr int32_t kConnectTimeout = 20;

    // Adds the window from its layout to the desktop, above the pages.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    DebugGUIImpl();
    ~DebugGUIImpl() override;

    // Binds the controls and gives the list the rows its layout asks for.
    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;
    void OnEventListBoxSelection(NPGUIEventArgs& args) override;

    const std::vector<HostItem>& GetHosts() const { return mHosts; }
    // Makes the entry the game-server connection's only address and shows it; false, nothing
    // changed, for a row without an entry or an entry whose port is not a port number.
    bool ChooseHost(uint32_t index);

private:
    void InitHosts();

    NPGUILabel* mLabelHost = nullptr;
    NPGUILabel* mLabelName = nullptr;
    NPGUILabel* mLabelPort = nullptr;
    NPGUIButton* mCloseButton = nullptr;
    NPGUIListBoxCol* mHostList = nullptr;
    std::vector<HostItem> mHosts;
};

} // namespace HalvornGame
