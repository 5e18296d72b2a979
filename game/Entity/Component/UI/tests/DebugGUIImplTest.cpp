// The host chooser on the shipped layout: its rows show the built-in servers (this machine only),
// a chosen row becomes the game-server connection's only address, a row without an entry changes
// nothing, and the window stays above the pages until it is closed.

#include <gtest/gtest.h>

#include <string>

#include "DebugGUIImpl.h"
#include "MenuPagesFixture.h"
#include "NPCSSocketService.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"

namespace DebugGUIImplTestCases {

namespace {

using HalvornGame::DebugGUIImpl;
using HalvornGame::NPCSSocketService;

constexpr HalvornGame::PanelType kHostChooser = 16;

class DebugGUIImplTest : public menupagestest::MenuPagesFixture {
protected:
    void SetUp() override {
        MenuPagesFixture::SetUp();
        page = NPDynamicCast<DebugGUIImpl>(HalvornGame::PanelCenter::self->GetPanel(kHostChooser, true));
        ASSERT_NE(page, nullptr);
        list = NPDynamicCast<NPGUIListBoxCol>(page->RecChildByName("host_listBox"));
        ASSERT_NE(list, nullptr);
        page->Update(0.0f);
    }
    void TearDown() override {
        NPCSSocketService::DestroyInstance();
        MenuPagesFixture::TearDown();
    }
    static std::string Text(NPGUIControl* parent, const char* name) {
        auto* label = NPDynamicCast<NPGUILabel>(parent->RecChildByName(name));
        return label != nullptr ? label->GetTextA() : std::string("<none>");
    }
    // The window's own labels come before the list among its children.
    std::string Shown(const char* name) const { return Text(page, name); }

    DebugGUIImpl* page = nullptr;
    NPGUIListBoxCol* list = nullptr;
};

TEST_F(DebugGUIImplTest, TheRowsShowTheBuiltInServersOfThisMachine) {
    EXPECT_TRUE(page->GetAlwaysTop());
    EXPECT_NE(page->RecChildByName("Close_Button"), nullptr);
    ASSERT_FALSE(page->GetHosts().empty());
    for (const DebugGUIImpl::HostItem& host : page->GetHosts()) {
        EXPECT_EQ(host.host, "127.0.0.1") << host.name;
    }
    ASSERT_EQ(list->GetItemCount(), list->GetDebugCount());
    for (uint32_t i = 0; i < list->GetItemCount() && i < page->GetHosts().size(); ++i) {
        list->ItemAllocate(i);
        NPGUIListBoxAdvItem* row = list->GetItem(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(Text(row, "label_host"), page->GetHosts()[i].host);
        EXPECT_EQ(Text(row, "label_name"), page->GetHosts()[i].name);
        EXPECT_EQ(Text(row, "label_port"), page->GetHosts()[i].port);
    }
}

TEST_F(DebugGUIImplTest, AChosenRowIsTheConnectionsOnlyAddress) {
    ASSERT_GE(page->GetHosts().size(), 2u);
    const DebugGUIImpl::HostItem& second = page->GetHosts()[1];
    list->SetSelectedItem(1, true);
    const auto& hosts = NPCSSocketService::GetInstance()->GetHostInfoVec();
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_STREQ(hosts[0].host, second.host.c_str());
    EXPECT_EQ(std::to_string(hosts[0].port), second.port);
    EXPECT_EQ(hosts[0].timeout, DebugGUIImpl::kConnectTimeout);
    EXPECT_EQ(Shown("label_host"), second.host);
    EXPECT_EQ(Shown("label_name"), second.name);
    EXPECT_EQ(Shown("label_port"), second.port);

    // A row past the list of servers, or an index past the rows, changes nothing.
    for (uint32_t index : {static_cast<uint32_t>(page->GetHosts().size()), 1000u}) {
        EXPECT_FALSE(page->ChooseHost(index)) << index;
        ASSERT_EQ(NPCSSocketService::GetInstance()->GetHostInfoVec().size(), 1u);
        EXPECT_STREQ(NPCSSocketService::GetInstance()->GetHostInfoVec()[0].host, second.host.c_str());
        EXPECT_EQ(Shown("label_name"), second.name);
    }
}

TEST_F(DebugGUIImplTest, TheCloseButtonHidesTheWindow) {
    page->Show(false);
    NPGUIControl* close = page->RecChildByName("Close_Button");
    Tap(close);
    page->Update(1.0f);
    EXPECT_FALSE(page->GetVisible());
}

} // namespace

} // namespace DebugGUIImplTestCases
