/*
 * Checks that a window's layout survives its XML and binary forms, and how loading behaves when a
 * file is damaged, cut short, missing or paired with a companion. Expected binary twins are
 * assembled by hand, so reader and writer are each held to fixed bytes and not just to each other.
 * Later tests cover the frame files a layout names, the controls a window refers to by name, and
 * modal windows. Tests that need the desktop, the frame file manager or the binary flag change
 * global state, and therefore set it up and put it back themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "NP2DSFrameFileMgr.h"
#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUIEditBox.h"
#include "NPGUIFrameRef.h"
#include "NPGUIKey.h"
#include "NPGUILabel.h"
#include "NPGUILayoutTestSupport.h"
#include "NPGUIPanel.h"
#include "NPGUIWindow.h"
#include "NPIDAllocator.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace NPGUIWindowLayoutTestCases {

using npgui_test::Bytes;
using npgui_test::LoadBin;
using npgui_test::PlainControlBytes;
using npgui_test::SaveBin;

namespace {

// Registers the control classes before each test: a layout gives its children by class name, and
// the loader has to turn those names into objects.
class WindowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { npgui_test::RegisterControls(); }
};

/// The window's own values after the base properties: Modal, then the five control names.
Bytes WindowKeys(bool modal, const std::string& okay) {
    Bytes b;
    // The reader takes these values by position, so empty names are written too. Leaving one out
    // would shift everything after it.
    b.Flag(modal).Str(okay).Str("").Str("").Str("").Str("");
    return b;
}

Bytes EmptyWindowTwin() {
    // The ID 0xFFFFFFFF is the 4294967295 that the XML layouts below give their window.
    Bytes b = PlainControlBytes(0xFFFFFFFFu, "Main", 0, 0, 0, 0);
    b.Append(WindowKeys(true, "ok"));
    b.U32(0); // no children, the count written all the same
    return b;
}

Bytes OnePanelWindowTwin() {
    Bytes b = PlainControlBytes(0xFFFFFFFFu, "Main", 0, 0, 0, 0);
    b.Append(WindowKeys(false, ""));
    // Each child is written as its class name, its own properties and then its own child count, so
    // the 0 below closes the panel and not the window.
    b.U32(1).Str("NPGUIPanel");
    b.Append(PlainControlBytes(0, "Panel1", 0.5f, 10.0f, 0.25f, -4.0f));
    b.U32(0);
    return b;
}

} // namespace

TEST_F(WindowLayoutTest, AnEmptyWindowWritesItsTwinByteForByte) {
    std::unique_ptr<TiXmlDocument> doc;
    TiXmlElement* top =
        npgui_test::ParseTop(doc, "<Window Name='Main'><Modal>True</Modal><OkayCtrl>ok</OkayCtrl></Window>");
    NPGUIWindow window;
    // Properties are loaded before children, here and wherever a test drives the two steps by
    // hand.
    window.LoadXmlProperty(top);
    window.LoadXmlChildren(top);

    EXPECT_EQ(SaveBin(&window), EmptyWindowTwin().AsString());

    NPGUIWindow loaded;
    // Loads the hand-made bytes rather than what was just saved, so an error shared by writer and
    // reader cannot cancel itself out.
    ASSERT_TRUE(LoadBin(&loaded, EmptyWindowTwin().AsString()));
    EXPECT_EQ(loaded.GetName(), "Main");
    EXPECT_TRUE(loaded.GetModal());
    // The name is kept even though no control answers to it; only the pointer stays null.
    EXPECT_EQ(loaded.GetOkayCtrlName(), "ok");
    EXPECT_EQ(loaded.GetOkayCtrl(), nullptr); // no such control
    EXPECT_TRUE(loaded.GetChildren().empty());
}

TEST_F(WindowLayoutTest, AWindowWithOnePanelWritesAndReadsItsTwin) {
    NPGUIWindow window;
    window.SetName("Main");
    auto* panel = new NPGUIPanel();
    panel->SetName("Panel1");
    panel->SetRenderPT(NPGUIUnitVec2(0.5f, 10.0f, 0.25f, -4.0f));
    // Joining gives the panel ID 0. The ID is part of the saved bytes, so this has to come before
    // the comparison.
    window.AddChild(panel, true);
    ASSERT_EQ(panel->GetID(), 0u); // handed out by the window when it joined

    EXPECT_EQ(SaveBin(&window), OnePanelWindowTwin().AsString());

    NPGUIWindow loaded;
    ASSERT_TRUE(LoadBin(&loaded, OnePanelWindowTwin().AsString()));
    ASSERT_EQ(loaded.GetChildren().size(), 1u);
    NPGUIControl* child = loaded.GetChildren().front();
    EXPECT_EQ(child->GetRTTI(), &NPGUIPanel::sRTTI);
    EXPECT_EQ(child->GetName(), "Panel1");
    EXPECT_EQ(child->GetID(), 0u);
    EXPECT_EQ(child->GetRenderPT(), NPGUIUnitVec2(0.5f, 10.0f, 0.25f, -4.0f));
    EXPECT_EQ(child->GetParent(), &loaded);
    // The child brought its ID from the file, and the window's allocator must know it as used,
    // just as if the window had handed it out.
    EXPECT_TRUE(loaded.GetIDAllocator()->IsTaken(0));
    // The binary form has no place for these; they keep their defaults.
    EXPECT_TRUE(loaded.GetStartVisible());
    EXPECT_EQ(loaded.GetClassName(), "UserWindow");
    EXPECT_FALSE(loaded.GetDialogTemplate());
}

// A reader that stops short of the end must say so, at every possible cut: a half-read window would
// otherwise be shown as if it were whole.
TEST_F(WindowLayoutTest, EveryTruncationOfATwinFailsTheLoad) {
    const std::string bytes = OnePanelWindowTwin().AsString();
    // Runs from no bytes at all to one byte short of the whole; the full length is left out
    // because it is the one that loads.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // A new window for each cut, so nothing read in an earlier round can influence the next.
        NPGUIWindow window;
        EXPECT_FALSE(LoadBin(&window, bytes.substr(0, cut))) << "cut at " << cut;
    }
}

TEST_F(WindowLayoutTest, AnUnknownClassInATwinFailsTheFileAndNamesIt) {
    testsupport::FileSandbox sandbox;
    testsupport::LogCapture log;
    Bytes b = PlainControlBytes(0xFFFFFFFFu, "Main", 0, 0, 0, 0);
    b.Append(WindowKeys(false, ""));
    // The first child is valid and the second has the unknown class, so the failure comes after
    // part of the window has already been read.
    b.U32(2).Str("NPGUIPanel").Append(PlainControlBytes(0, "first", 0, 0, 0, 0)).U32(0);
    b.Str("NPGUIGadget").Append(PlainControlBytes(1, "second", 0, 0, 0, 0)).U32(0);
    sandbox.Bundle().Write("UI/Broken.npLayout.bin", b.AsString());

    NPGUIWindow window;
    EXPECT_FALSE(window.LoadBinFile("UI/Broken.npLayout.bin"));
    EXPECT_TRUE(log.Contains("UI/Broken.npLayout.bin"));
    EXPECT_TRUE(log.Contains("NPGUIGadget"));

    const bool binary = NPConfig::mBinaryLoad;
    // With this flag set, the desktop is given the plain layout name and loads the .bin twin
    // beside it, the only form present here. The failed window must neither be returned nor stay
    // among the desktop's children.
    NPConfig::mBinaryLoad = true;
    NPGUIDesktop::Init();
    EXPECT_EQ(NPGUIDesktop::sInstance->AddWindowFromFile("UI/Broken.npLayout"), nullptr);
    EXPECT_TRUE(NPGUIDesktop::sInstance->GetChildren().empty());
    NPGUIDesktop::ShutDown();
    NPConfig::mBinaryLoad = binary;
}

// A downloaded layout that does not load (damaged, cut at an element boundary, holding no window,
// a binary twin cut short) gives way to the shipped layout: the page keeps its controls.
TEST_F(WindowLayoutTest, AnUnusableUpdatedLayoutGivesWayToTheShippedOne) {
    const std::string shipped = R"(<?xml version="1.0" encoding="UTF-8"?>
<Window ID="4294967295" Name="Splash">
  <Children><NPGUIButton Name="login"/><NPGUIButton Name="guest"/></Children>
</Window>)";
    struct Case {
        const char* what;
        bool binary;
        std::string updated;
    };
    const std::string twin = OnePanelWindowTwin().AsString();
    // The damaged text is built with an explicit length of 5 because the literal contains zero
    // bytes, at which a string made from a bare pointer would end.
    const Case cases[] = {
        {"damaged", false, std::string("\x1f\x8b\x08\x00\x00", 5) + std::string(40, '\xee')},
        {"cut at an element boundary", false,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Window ID=\"4294967295\" Name=\"Splash\">\n"
         "  <Children><NPGUIButton Name=\"login\"/>"},
        {"cut before its window", false, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- the login page -->\n"},
        {"binary twin cut short", true, twin.substr(0, twin.size() / 2)},
    };
    for (const Case& c : cases) {
        // Each case has its own sandbox, so one case's update folder cannot reach the next.
        testsupport::FileSandbox sandbox;
        sandbox.Bundle().Write("Layout/Splash.npLayout", shipped);
        // The shipped twin is produced from the shipped XML, so the binary case also has a good
        // file to fall back on.
        NPGUIWindow source;
        ASSERT_TRUE(source.LoadXmlFile("Layout/Splash.npLayout"));
        ASSERT_TRUE(source.SaveBinFile("Layout/Splash.npLayout.bin"));
        const std::string file = c.binary ? "Layout/Splash.npLayout.bin" : "Layout/Splash.npLayout";
        sandbox.Home().Write("Library/Caches/Upgrade/" + file, c.updated);
        sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", file + "\n");
        // Must follow the two writes above: the updated file counts only once the list that names
        // it has been read again.
        r3aFileReloadUpdateList();
        testsupport::LogCapture log;
        const bool binary = NPConfig::mBinaryLoad;
        NPConfig::mBinaryLoad = c.binary;
        NPGUIDesktop::Init();
        // The same name is asked for in both forms; the flag set above decides whether the XML or
        // its .bin twin is read.
        NPGUIWindow* window = NPGUIDesktop::sInstance->AddWindowFromFile("Layout/Splash.npLayout");
        ASSERT_NE(window, nullptr) << c.what;
        EXPECT_NE(window->RecChildByName("login"), nullptr) << c.what;
        // The guest button is the telling one. The layout cut at an element boundary still
        // contains login, so finding login alone would not prove that the shipped file was used.
        EXPECT_NE(window->RecChildByName("guest"), nullptr) << c.what;
        // Falling back must not be silent: the log has to name the form of the file that was
        // refused.
        EXPECT_TRUE(log.Contains("the update folder's " + file + " is refused (")) << c.what;
        NPGUIDesktop::ShutDown();
        NPConfig::mBinaryLoad = binary;
    }
}

TEST_F(WindowLayoutTest, LayoutFilesRoundTripThroughBothForms) {
    testsupport::FileSandbox sandbox;
    sandbox.Bundle().Write("UI/Main.npLayout", R"(<?xml version="1.0" encoding="UTF-8"?>
<Window ID="4294967295" Name="Main">
  <Modal>True</Modal><HideCtrl>close</HideCtrl><HeadCtrl>title</HeadCtrl><ClassName>MainPage</ClassName>
  <Children>
    <NPGUIPanel Name="body"><RenderSZ xk="0.5" xb="0" yk="0.5" yb="0"/>
      <Children><NPGUIButton Name="close"/><NPGUILabel Name="title"/></Children>
    </NPGUIPanel>
  </Children>
</Window>)");
    NPGUIWindow window;
    ASSERT_TRUE(window.LoadXmlFile("UI/Main.npLayout"));
    EXPECT_EQ(window.GetClassName(), "MainPage");
    // The button sits inside the body panel, so names are looked up through the whole tree and not
    // just among direct children.
    ASSERT_NE(window.GetHideCtrl(), nullptr);
    EXPECT_EQ(window.GetHideCtrl()->GetName(), "close");
    ASSERT_NE(window.GetHeadCtrl(), nullptr);

    ASSERT_TRUE(window.SaveBinFile("UI/Main.npLayout.bin"));
    NPGUIWindow twin;
    ASSERT_TRUE(twin.LoadBinFile("UI/Main.npLayout.bin"));
    EXPECT_EQ(twin.GetClassName(), "UserWindow"); // the binary form has no class name
    // Copies over the one value known to be missing from the binary form. After that the two XML
    // texts can be compared whole, which covers every saved property at once.
    twin.SetClassName(window.GetClassName());
    EXPECT_EQ(npgui_test::SaveXml(&twin), npgui_test::SaveXml(&window));
    EXPECT_EQ(twin.GetHideCtrl()->GetName(), "close");

    ASSERT_TRUE(window.SaveXmlFile("UI/Copy.npLayout"));
    const std::string text = sandbox.Bundle().Read("UI/Copy.npLayout");
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    NPGUIWindow copy;
    ASSERT_TRUE(copy.LoadXmlFile("UI/Copy.npLayout"));
    EXPECT_EQ(npgui_test::SaveXml(&copy), npgui_test::SaveXml(&window));

    EXPECT_FALSE(copy.LoadXmlFile("UI/Missing.npLayout"));
    EXPECT_FALSE(copy.LoadBinFile("UI/Missing.npLayout.bin"));
    sandbox.Bundle().Write("UI/Other.npLayout", "<Page/>");
    NPGUIWindow empty;
    // A file that parses but has another top element is not a failure: the load succeeds and the
    // window stays empty. Only the missing files above return false.
    EXPECT_TRUE(empty.LoadXmlFile("UI/Other.npLayout"));
    EXPECT_TRUE(empty.GetChildren().empty());
}

// A page's pictures come with it: the frame files its layout names, the hidden control's too, are
// held for the page's first drawn frame in both forms (see NPGUIControlRenderTest for the drawing);
// a file that does not load is left marked and fails once.
TEST_F(WindowLayoutTest, ALayoutKeepsTheFrameFilesItNamesForItsFirstFrame) {
    testsupport::FileSandbox sandbox;
    NP2DSFrameFileMgr::Init();
    NP2DSFrameFileMgr& files = *NP2DSFrameFileMgr::sInstance;
    // The layout refers to files by the numbers 7, 9, 11 and 13; AddFile returns the ids used in
    // the pending lists and lookups below.
    const uint32_t shown = files.AddFile(7, "Sprite/", "a.npSprite");
    const uint32_t hidden = files.AddFile(9, "Sprite/", "b.npSprite");
    // This file is registered but never written, so loading it must fail. The one after it exists
    // but is not named in the layout, so it must stay unread.
    const uint32_t missing = files.AddFile(11, "Sprite/", "gone.npSprite");
    const uint32_t unnamed = files.AddFile(13, "Sprite/", "c.npSprite");
    for (const char* name : {"Sprite/a.npSprite", "Sprite/b.npSprite", "Sprite/c.npSprite"}) {
        sandbox.Bundle().Write(name, "<ImageFile/><FrameList/>");
    }
    sandbox.Bundle().Write("UI/Pictures.npLayout", R"(<?xml version="1.0" encoding="UTF-8"?>
<Window ID="4294967295" Name="Main">
  <Children>
    <NPGUIPanel Name="shown"><BackFrameRoot><BackFrame><Frame Resfile="7" Frameid="0"/></BackFrame>
      <BackFrame><Frame Resfile="11" Frameid="0"/></BackFrame></BackFrameRoot></NPGUIPanel>
    <NPGUIPanel Name="later"><Visible>False</Visible>
      <BackFrameRoot><BackFrame><Frame Resfile="9" Frameid="2"/></BackFrame>
      <BackFrame><Frame Resfile="7" Frameid="1"/></BackFrame></BackFrameRoot></NPGUIPanel>
  </Children>
</Window>)");
    // The order of first mention in the layout: 7, 11, then 9 from the hidden panel. That panel's
    // second mention of 7 adds nothing.
    const std::vector<uint32_t> named = {shown, missing, hidden};
    {
        // Put in place before the load to show that the layout gathers its names in a set of its
        // own and leaves this one empty.
        NPGUIFrameFileNotes outer;
        NPGUIWindow window;
        ASSERT_TRUE(window.LoadXmlFile("UI/Pictures.npLayout"));
        // The layout's own set hid the outer one; nothing is read before the page is drawn.
        EXPECT_TRUE(outer.GetFiles().empty());
        EXPECT_EQ(window.GetPendingFrameFiles(), named);
        EXPECT_EQ(files.GetLoadedFile(shown), nullptr);
        // A hidden page is not drawn and reads nothing.
        window.Hide(false);
        window.Render();
        EXPECT_EQ(window.GetPendingFrameFiles(), named);
        // Two of the three files load. The list is emptied all the same, so the missing file is
        // not tried again with every frame.
        EXPECT_EQ(window.LoadFrameFiles(), 2u);
        EXPECT_TRUE(window.GetPendingFrameFiles().empty());
        EXPECT_NE(files.GetLoadedFile(shown), nullptr);
        EXPECT_NE(files.GetLoadedFile(hidden), nullptr);
        EXPECT_EQ(files.GetLoadedFile(missing), nullptr);
        EXPECT_EQ(files.GetLoadedFile(unnamed), nullptr);
        ASSERT_TRUE(window.SaveBinFile("UI/Pictures.npLayout.bin"));
    }
    files.DelFileAll();
    NPGUIWindow twin;
    ASSERT_TRUE(twin.LoadBinFile("UI/Pictures.npLayout.bin"));
    // The twin was saved after the pending list had been used up, yet it names the same files in
    // the same order, because the names come from the frame references themselves.
    EXPECT_EQ(twin.GetPendingFrameFiles(), named);
    // Outside a layout load, frame references read are noted in order, each once.
    NPGUIFrameFileNotes notes;
    std::unique_ptr<TiXmlDocument> doc;
    NPGUIFrameRef ref;
    ASSERT_NE(NPXmlHelper::ImportValue(npgui_test::ParseTop(doc, "<F><Frame Resfile='13' Frameid='0'/></F>"),
                                       "Frame", ref),
              nullptr);
    EXPECT_EQ(notes.GetFiles(), (std::vector<uint32_t>{unnamed}));
    // The result counts files newly loaded: one the first time, none the second, as the file is
    // already there.
    EXPECT_EQ(NPGUIFrameFileNotes::LoadFiles(notes.GetFiles()), 1u);
    EXPECT_EQ(NPGUIFrameFileNotes::LoadFiles(notes.GetFiles()), 0u);
    NP2DSFrameFileMgr::ShutDown();
}

TEST_F(WindowLayoutTest, TheEditorCompanionWins) {
    testsupport::FileSandbox sandbox;
    sandbox.Bundle().Write("UI/E.npLayout", "<Window><ClassName>FromLayout</ClassName>"
                                            "<Children><NPGUIPanel Name='p'/></Children></Window>");
    sandbox.Bundle().Write("UI/E.npLayout.Editor",
                           "<Window><ClassName>FromEditor</ClassName><Generate>True</Generate>"
                           "<Member>mMain</Member><TemplateName>T</TemplateName></Window>");
    NPGUIWindow window;
    // Reads the layout and then its companion. Where both give a value the companion's stands, as
    // with the class name; the companion has no children, so the layout's panel remains.
    ASSERT_TRUE(window.LoadXmlFileEx("UI/E.npLayout"));
    EXPECT_EQ(window.GetClassName(), "FromEditor");
    EXPECT_TRUE(window.GetGenerate());
    EXPECT_EQ(window.GetMember(), "mMain");
    EXPECT_EQ(window.GetTemplateLinkCtrl(), "T");
    EXPECT_EQ(window.GetChildren().size(), 1u);
}

TEST_F(WindowLayoutTest, NamedControlsMustBeOfTheirClassAndInsideTheWindow) {
    std::unique_ptr<TiXmlDocument> doc;
    TiXmlElement* top = npgui_test::ParseTop(doc, R"(<Window>
  <OkayCtrl>label</OkayCtrl><DenyCtrl>twin</DenyCtrl><HideCtrl>close</HideCtrl>
  <HeadCtrl>a</HeadCtrl><TextCtrl>text</TextCtrl>
  <Children>
    <NPGUIPanel Name="a"><Children><NPGUIButton Name="twin"/></Children></NPGUIPanel>
    <NPGUIButton Name="twin"/><NPGUILabel Name="label"/><NPGUIButton Name="button"/>
    <NPGUIButton Name="close"/><NPGUIEditBox Name="text"/>
  </Children>
</Window>)");
    NPGUIWindow window;
    window.LoadXmlProperty(top);
    window.LoadXmlChildren(top);
    EXPECT_EQ(window.GetOkayCtrl(), nullptr); // a label is no button
    EXPECT_EQ(window.GetHeadCtrl(), nullptr); // a panel is no label
    ASSERT_NE(window.GetDenyCtrl(), nullptr); // depth first, front to back: the nested one
    EXPECT_EQ(window.GetDenyCtrl()->GetParent()->GetName(), "a");
    ASSERT_NE(window.GetTextCtrl(), nullptr); // an edit box is a label
    EXPECT_EQ(window.GetTextCtrl()->GetName(), "text");

    NPGUIButton outside;
    outside.SetName("outside");
    // A control outside the window is refused. The pointer stays null and the name read from the
    // layout is not overwritten.
    window.SetOkayCtrl(&outside);
    EXPECT_EQ(window.GetOkayCtrl(), nullptr);
    EXPECT_EQ(window.GetOkayCtrlName(), "label");

    // Removing the hide button forgets it, name and all, so a later save writes an empty name.
    NPGUIButton* close = window.GetHideCtrl();
    ASSERT_NE(close, nullptr);
    // The window must let go of the button in both ways. A pointer left behind would refer to a
    // control no longer in the window, and a name left behind would be saved for a control that is
    // not there.
    window.DelChild(close, true);
    EXPECT_EQ(window.GetHideCtrl(), nullptr);
    EXPECT_EQ(window.GetHideCtrlName(), "");
    EXPECT_NE(npgui_test::SaveXml(&window).find("<HideCtrl/>"), std::string::npos);
}

TEST_F(WindowLayoutTest, TheHideButtonHidesTheWindowAndModalWindowsStackOnce) {
    NPGUIDesktop::Init();
    auto* window = new NPGUIWindow();
    window->SetModal(true);
    // Hidden before it joins the desktop, so that the Show below is what puts it on the modal
    // list.
    window->Hide(false);
    NPGUIDesktop::sInstance->AddChild(window, true);
    auto* close = new NPGUIButton();
    close->SetName("close");
    window->AddChild(close, true);
    // Comes after AddChild, since a window accepts only controls inside it. The name is taken from
    // the control.
    window->SetHideCtrl(close);
    EXPECT_EQ(window->GetHideCtrlName(), "close");

    window->Show(false);
    window->Hide(false);
    // Show, hide and show again must leave one entry; a second would keep the desktop modal after
    // the window had been closed once.
    window->Show(false);
    EXPECT_EQ(NPGUIDesktop::sInstance->GetModalList().size(), 1u);
    EXPECT_EQ(NPGUIDesktop::sInstance->GetModalTop(), window);

    // Without a hide animation the window hides at once; the click still bubbles on.
    NPGUIEventArgs click(close);
    // The click is raised on the button itself. The window hides because this is its hide button,
    // and hiding also takes it off the modal list.
    close->HandleEvent(NPGUIEventType::ButtonClick, click);
    EXPECT_FALSE(window->GetVisible());
    EXPECT_TRUE(NPGUIDesktop::sInstance->GetModalList().empty());
    NPGUIDesktop::ShutDown();
}

} // namespace NPGUIWindowLayoutTestCases
