/*
 * Lets a server be picked from a fixed list and points the game connection at it. The constructor
 * fills the entries, and loading the layout then binds the controls and gives the list its blank
 * rows. Rows and entries meet by index alone: a row's show event copies the entry into the row's
 * labels, and a selection event passes the same index to ChooseHost. That checks the entry, hands
 * it to the socket service and copies it to the window's own labels.
 */
#include "DebugGUIImpl.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "GameGUIWinInterface.h"
#include "HostNumbers.h"
#include "NPCSSocketService.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPHostInfo.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The port of a host entry: 1..65535 written in decimal digits only; 0 otherwise.
int32_t DebugHostPort(const std::string& text) {
    // Stops signs, spaces and letters before parsing, so "+80" gives 0. An empty text passes this
    // test and is left to the parser.
    if (text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    // The 16-bit type sets the upper bound: 70000 has no such value and ends as 0, just like a
    // written "0".
    const std::optional<uint16_t> port = host::ParseInteger<uint16_t>(text);
    return port.value_or(0);
}

// Leaves a control that is not a label untouched, so callers pass lookup results on without
// checking them.
void DebugHostSetText(NPGUIControl* control, const std::string& text) {
    if (auto* label = NPDynamicCast<NPGUILabel>(control)) {
        label->SetTextA(text);
    }
}

} // namespace

NP_IMPLEMENT_RTTI(DebugGUIImpl, NPGUIWindow)

NPGUIWindow* DebugGUIImpl::CreateInstance() {
    NPGUIWindow* window = GameGUIWinInterface::LoadOrBarePage(kLayoutFile, &Create);
    if (window == nullptr) {
        return nullptr;
    }
    window->SetAlwaysTop(true);
    window->BringToFront();
    return window;
}

NPGUIWindow* DebugGUIImpl::Create() {
    return new DebugGUIImpl();
}

DebugGUIImpl::DebugGUIImpl() {
    InitHosts();
}

DebugGUIImpl::~DebugGUIImpl() = default;

// The order here is the row order: selecting row 2 chooses port 9002.
void DebugGUIImpl::InitHosts() {
    // Servers on this machine only: a developer's own server and the test peers.
    mHosts = {
        {"127.0.0.1", "9000", "Local server"},
        {"127.0.0.1", "9001", "Local test server"},
        {"127.0.0.1", "9002", "Local spare server"},
    };
}

void DebugGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    // Bound before the list has rows: the rows hold labels of the same names.
    mLabelHost = NPDynamicCast<NPGUILabel>(RecChildByName(kHostLabelName));
    mLabelName = NPDynamicCast<NPGUILabel>(RecChildByName(kNameLabelName));
    mLabelPort = NPDynamicCast<NPGUILabel>(RecChildByName(kPortLabelName));
    mCloseButton = NPDynamicCast<NPGUIButton>(RecChildByName("Close_Button"));
    mHostList = NPDynamicCast<NPGUIListBoxCol>(RecChildByName("host_listBox"));
    // The list shows the rows its layout lays out, whatever the number of entries.
    if (mHostList != nullptr && mHostList->GetItemCount() == 0) {
        // Only an empty list is given rows, so a repeated load does not double them.
        mHostList->AddItem(0, mHostList->GetDebugCount());
    }
}

void DebugGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    NPGUIWindow::OnEventButtonClick(args);
    // The null test matters: without a close button in the layout, an event with no sender would
    // otherwise match the null pointer.
    if (args.sender != nullptr && args.sender == mCloseButton) {
        Hide(true);
    }
}

void DebugGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    NPGUIWindow::OnEventListBoxItemShow(args);
    if (args.sender == nullptr || args.sender != mHostList) {
        return;
    }
    // Here param2 carries the row's pointer and param1 its index, a reading that holds only for
    // this list's events, hence the sender check first.
    auto* row = reinterpret_cast<NPGUIListBoxAdvItem*>(args.param2);
    const size_t index = args.param1;
    // With three entries, row 3 and later rows are left as they are.
    if (row == nullptr || index >= mHosts.size()) {
        return;
    }
    const HostItem& item = mHosts[index];
    DebugHostSetText(row->RecChildByName(kHostLabelName), item.host);
    DebugHostSetText(row->RecChildByName(kNameLabelName), item.name);
    DebugHostSetText(row->RecChildByName(kPortLabelName), item.port);
}

void DebugGUIImpl::OnEventListBoxSelection(NPGUIEventArgs& args) {
    NPGUIWindow::OnEventListBoxSelection(args);
    if (args.sender != nullptr && args.sender == mHostList) {
        ChooseHost(static_cast<uint32_t>(args.param1));
    }
}

bool DebugGUIImpl::ChooseHost(uint32_t index) {
    if (index >= mHosts.size()) {
        return false;
    }
    const HostItem& item = mHosts[index];
    const int32_t port = DebugHostPort(item.port);
    if (item.host.empty() || port == 0) {
        r3aLog("DebugGUIImpl: the entry %s is no server address", item.name.c_str());
        return false;
    }
    NPHostInfo info;
    // A longer host name is cut to leave the last byte free; the copy itself writes no terminator.
    const size_t length = std::min<size_t>(item.host.size(), NPHostInfo::kHostSize - 1);
    std::memcpy(info.host, item.host.data(), length);
    info.port = port;
    info.timeout = kConnectTimeout;
    NPCSSocketService::GetInstance()->SetHostInfoVec({info});
    DebugHostSetText(mLabelHost, item.host);
    DebugHostSetText(mLabelName, item.name);
    DebugHostSetText(mLabelPort, item.port);
    return true;
}

} // namespace HalvornGame
