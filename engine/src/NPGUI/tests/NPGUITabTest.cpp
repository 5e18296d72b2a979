// Tabs: toggles placed along each dock from the toggle templates, pages laid out over the rest of
// the padded area, a touch on a toggle showing its page and hiding the others, and the guards for
// children that are no pages and dock values no edge has.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NPGUIControlFactory.h"
#include "NPGUIDesktopTestSupport.h"
#include "NPGUILayoutTestSupport.h"
#include "NPGUITab.h"
#include "NPGUITabPage.h"
#include "NPGUIToggle.h"

namespace NPGUITabTestCases {

using namespace npgui_test;

namespace {

// The template is built on the stack and dies when this returns, so nothing may keep a pointer to
// it. A failed ASSERT leaves only this helper, and the caller carries on.
void AddToggleTemplate(const std::string& name, float w, float h) {
    NPGUIToggle toggle;
    toggle.SetName(name);
    Place(&toggle, 0.0f, 0.0f, w, h);
    ASSERT_NE(NPGUIToggle::sTemplates.Add(&toggle), nullptr);
}

} // namespace

// A tab 300 x 200 at (0, 0) of the window (screen 100, 50), no padding, three pages, toggles from
// the 60 x 30 template "TabToggle" with a gap of 10 both ways.
class NPGUITabTest : public DesktopFixture {
protected:
    // The order matters: the templates must be in the list before Apply runs the load step,
    // because that step turns the tab's template name into a template. The gap is given in pixels
    // only, its scale parts being 0, so it does not change with the tab's size.
    NPGUITabTest() {
        RegisterControls();
        AddToggleTemplate("TabToggle", 60.0f, 30.0f);
        AddToggleTemplate("WideToggle", 100.0f, 30.0f);
        tab = new NPGUITab();
        tab->SetName("tab");
        window->AddChild(tab, false);
        Place(tab, 0.0f, 0.0f, 300.0f, 200.0f);
        tab->SetToggleGap(NPGUIUnitVec2(0.0f, 10.0f, 0.0f, 10.0f));
        tab->SetToggleTemplateName("TabToggle");
        for (int i = 0; i < 3; ++i) {
            pages[i] = new Watching<NPGUITabPage>("page" + std::to_string(i), &log, &destroyed);
            tab->AddChild(pages[i], true);
            pages[i]->SetAcceptPTLS(true);
            pages[i]->SetAcceptSZLS(true);
        }
        // Page 0 is left as the one visible page, the state the touch tests start from.
        pages[1]->SetVisible(false);
        pages[2]->SetVisible(false);
        Apply();
        // Drops whatever the set-up logged, so that Count sees only the events a test causes
        // itself.
        log.clear();
    }
    // The template list is static and outlives the fixture. Without this the next test would add
    // the same two names to a list that still holds them.
    ~NPGUITabTest() override { NPGUIToggle::sDelTemplateList(); }

    // Runs the load step and then the layout by hand, in that order, so positions can be checked
    // without a desktop update. It must be called again after the tab's template name changes.
    void Apply() {
        NPGUIEventArgs args(tab);
        tab->OnLoadProperty(args);
        tab->PerformLayout();
    }
    // For pages that must have a toggle: a missing one is recorded as a failure and the default
    // rectangle is returned. Tests that expect no toggle call GetToggleRect directly.
    NPRect Toggle(const NPGUIControl* page) const {
        NPRect r;
        EXPECT_TRUE(tab->GetToggleRect(page, r));
        return r;
    }
    // Takes screen coordinates, which are the tab's plus (100, 50). The second pair is the
    // previous position, here the same point, so the touch does not move.
    void Tap(int32_t x, int32_t y) {
        router->OnTouchDown(1, x, y, x, y);
        router->OnTouchRise(1, x, y, x, y);
        desktop->Update(0.016f);
    }

    NPGUITab* tab = nullptr;
    Watching<NPGUITabPage>* pages[3] = {};
};

TEST_F(NPGUITabTest, TogglesOfATopStripSitInARowAndThePagesFillTheRest) {
    // Each toggle starts one width and one gap after the last: 60 + 10 = 70, then 140.
    const int32_t xs[] = {0, 70, 140};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Toggle(pages[i]), NPRect(xs[i], 0, xs[i] + 60, 30)) << i;
        // The hidden pages 1 and 2 are checked too: layout gives every page the same area, 200 -
        // 30 = 170 high below the strip.
        EXPECT_EQ(pages[i]->GetRenderRealPT(), NPVector2(0.0f, 30.0f)) << i;
        EXPECT_EQ(pages[i]->GetRenderRealSZ(), NPVector2(300.0f, 170.0f)) << i;
    }
}

TEST_F(NPGUITabTest, EachDockPlacesTheStripAndThePages) {
    // Rectangles are left, top, right, bottom. On the side docks the toggles stack downwards, 30 +
    // 10 = 40 apart, and the strip takes 60 of the width, leaving 240. The right strip starts at
    // 300 - 60 = 240, the bottom one at 200 - 30 = 170.
    struct Case {
        uint8_t dock;
        NPRect first, second;
        NPVector2 pagePT, pageSZ;
    } cases[] = {
        {NPGUITab::kDockLeft, {0, 0, 60, 30}, {0, 40, 60, 70}, {60.0f, 0.0f}, {240.0f, 200.0f}},
        {NPGUITab::kDockRight, {240, 0, 300, 30}, {240, 40, 300, 70}, {0.0f, 0.0f}, {240.0f, 200.0f}},
        {NPGUITab::kDockBottom, {0, 170, 60, 200}, {70, 170, 130, 200}, {0.0f, 0.0f}, {300.0f, 170.0f}},
    };
    for (const Case& c : cases) {
        tab->SetDock(c.dock);
        tab->PerformLayout();
        EXPECT_EQ(Toggle(pages[0]), c.first) << int(c.dock);
        EXPECT_EQ(Toggle(pages[1]), c.second) << int(c.dock);
        EXPECT_EQ(pages[2]->GetRenderRealPT(), c.pagePT) << int(c.dock);
        EXPECT_EQ(pages[2]->GetRenderRealSZ(), c.pageSZ) << int(c.dock);
    }
}

TEST_F(NPGUITabTest, APageWithItsOwnTemplateWidensOnlyItsToggle) {
    pages[0]->SetToggleTemplateName("WideToggle");
    EXPECT_EQ(Toggle(pages[0]), NPRect(0, 0, 100, 30));
    // The next toggle is pushed along by the wider one: 100 + 10 = 110, and it keeps its own width
    // of 60.
    EXPECT_EQ(Toggle(pages[1]), NPRect(110, 0, 170, 30));
    // The strip is the tab template's height.
    EXPECT_EQ(pages[1]->GetRenderRealPT(), NPVector2(0.0f, 30.0f));
    pages[1]->SetToggleTemplateName("NoSuchToggle");
    // An unknown template name falls back to the tab's template, so the width is still 60.
    EXPECT_EQ(Toggle(pages[1]), NPRect(110, 0, 170, 30));
}

TEST_F(NPGUITabTest, TouchingAToggleShowsItsPageOnTheDownAndHidesTheOthers) {
    // The second toggle: screen 170..230 x 50..80.
    router->OnTouchDown(1, 180, 60, 180, 60);
    // Checked before any release, since the down alone must switch the page. Screen (180, 60) is
    // (80, 10) in the tab, inside the second toggle's 70..130 x 0..30.
    EXPECT_TRUE(pages[1]->GetVisible());
    EXPECT_FALSE(pages[0]->GetVisible());
    EXPECT_FALSE(pages[2]->GetVisible());
    EXPECT_EQ(Count("page1", NPGUIEventType::Show), 1u);
    EXPECT_EQ(Count("page0", NPGUIEventType::Hide), 1u);
    EXPECT_EQ(Count("page2", NPGUIEventType::Hide), 0u); // it was hidden already
    // Releasing elsewhere keeps the choice; touching it again changes nothing.
    router->OnTouchRise(1, 400, 300, 180, 60);
    Tap(180, 60);
    EXPECT_TRUE(pages[1]->GetVisible());
    EXPECT_EQ(Count("page1", NPGUIEventType::Show), 1u);
    // The gap between toggles is no toggle.
    Tap(165, 60);
    // Screen x 165 is 65 in the tab, between the first toggle's end at 60 and the second's start
    // at 70.
    EXPECT_TRUE(pages[1]->GetVisible());
}

TEST_F(NPGUITabTest, ShowingAPageFromCodeHidesItsSiblingsAndRedrawsTheTab) {
    // Cleared first, or a redraw left over from the set-up would satisfy the last check.
    tab->ClearRedraw();
    pages[2]->Show(false);
    EXPECT_FALSE(pages[0]->GetVisible());
    EXPECT_FALSE(pages[1]->GetVisible());
    EXPECT_TRUE(tab->NeedsRedraw());
}

TEST_F(NPGUITabTest, ChildrenThatAreNoPagesTakeNoToggle) {
    // A plain panel between the pages: the toggles close up over it, and touching where it would
    // have had one reaches the next page.
    auto* stray = new NPGUIPanel();
    tab->AddChild(stray, true);
    // Moves the panel between page 0 and page 1. If it counted as a page it would take 70..130 and
    // push page 1 to 140.
    tab->SetChildIndex(stray, 1);
    NPRect r;
    EXPECT_FALSE(tab->GetToggleRect(stray, r));
    EXPECT_EQ(Toggle(pages[1]), NPRect(70, 0, 130, 30));
    router->OnTouchDown(1, 180, 60, 180, 60);
    EXPECT_TRUE(pages[1]->GetVisible());
}

TEST_F(NPGUITabTest, ADockAboveThreePlacesNoToggleAndGivesThePagesTheWholeArea) {
    tab->SetClientPD(NPRect(5, 5, 5, 5));
    tab->SetDock(4);
    tab->PerformLayout();
    NPRect r;
    EXPECT_FALSE(tab->GetToggleRect(pages[0], r));
    EXPECT_EQ(pages[0]->GetRenderRealPT(), NPVector2(5.0f, 5.0f));
    // Only the padding is taken off, 300 - 10 by 200 - 10, with nothing held back for a strip.
    EXPECT_EQ(pages[0]->GetRenderRealSZ(), NPVector2(290.0f, 190.0f));
    router->OnTouchDown(1, 110, 60, 110, 60);
    EXPECT_TRUE(pages[0]->GetVisible());
    tab->Render(); // draws no toggle, reads nothing out of range
}

TEST_F(NPGUITabTest, WithoutAToggleTemplateTheTabLeavesItsPagesAlone) {
    tab->SetToggleTemplateName("NoSuchToggle");
    Apply();
    EXPECT_EQ(tab->GetToggleTemplate(), nullptr);
    // Values the layout would not produce, so finding them unchanged afterwards shows that it left
    // the page alone.
    Place(pages[0], 1.0f, 2.0f, 3.0f, 4.0f);
    tab->PerformLayout();
    EXPECT_EQ(pages[0]->GetRenderRealPT(), NPVector2(1.0f, 2.0f));
    router->OnTouchDown(1, 180, 60, 180, 60);
    EXPECT_FALSE(pages[1]->GetVisible());
}

TEST_F(NPGUITabTest, TheOlderPixelOffsetWinsOverTheUnitOffset) {
    std::unique_ptr<TiXmlDocument> doc;
    // The element belongs to the document held in doc, which must live until the loading is done.
    TiXmlElement* e = ParseTop(doc, "<NPGUITab><ToggleRela xk=\"0\" xb=\"50\" yk=\"0\" yb=\"50\"/>"
                                    "<ToggleIndent>12</ToggleIndent><ToggleOffset>4</ToggleOffset></NPGUITab>");
    NPGUITab loaded;
    loaded.SetAcceptPTLS(true);
    loaded.LoadXmlProperty(e);
    // ToggleIndent gives x and ToggleOffset gives y, and both replace the 50s of ToggleRela.
    EXPECT_EQ(loaded.GetToggleOffset().ToReal(true), NPVector2(12.0f, 4.0f));
}

TEST_F(NPGUITabTest, PropertiesSurviveBothFormsAndCloning) {
    tab->SetDock(NPGUITab::kDockRight);
    tab->SetToggleOffset(NPGUIUnitVec2(0.0f, 3.0f, 0.0f, 4.0f));
    pages[0]->SetToggleText(L"One");
    pages[0]->SetToggleTextKey("");
    pages[0]->SetToggleTemplateName("WideToggle");
    // One set of checks for all three round trips, so a new property needs adding only here and in
    // the set-up above.
    const auto check = [](NPGUITab& t, NPGUITabPage& p) {
        EXPECT_EQ(t.GetDock(), NPGUITab::kDockRight);
        EXPECT_EQ(t.GetToggleGap(), NPGUIUnitVec2(0.0f, 10.0f, 0.0f, 10.0f));
        EXPECT_EQ(t.GetToggleOffset(), NPGUIUnitVec2(0.0f, 3.0f, 0.0f, 4.0f));
        EXPECT_EQ(t.GetToggleTemplateName(), "TabToggle");
        EXPECT_EQ(p.GetToggleText(), L"One");
        EXPECT_EQ(p.GetToggleTextKey(), "");
        EXPECT_EQ(p.GetToggleTemplateName(), "WideToggle");
    };
    NPGUITab fromBin;
    NPGUITabPage pageFromBin;
    // Tab and page are saved and loaded separately, each into a fresh object, so a value that was
    // not stored shows up as a default.
    ASSERT_TRUE(LoadBin(&fromBin, SaveBin(tab)));
    ASSERT_TRUE(LoadBin(&pageFromBin, SaveBin(pages[0])));
    check(fromBin, pageFromBin);

    std::unique_ptr<TiXmlDocument> doc;
    NPGUITab fromXml;
    NPGUITabPage pageFromXml;
    fromXml.LoadXmlProperty(ParseTop(doc, SaveXml(tab)));
    std::unique_ptr<TiXmlDocument> pageDoc;
    pageFromXml.LoadXmlProperty(ParseTop(pageDoc, SaveXml(pages[0])));
    check(fromXml, pageFromXml);

    std::unique_ptr<NPGUIControl> copy(tab->Clone(nullptr));
    auto* cloned = NPDynamicCast<NPGUITab>(copy.get());
    ASSERT_NE(cloned, nullptr);
    // Must stop the test on failure, because front() on an empty list is undefined. The first
    // child is the copy of page 0, the only page given these values.
    ASSERT_EQ(cloned->GetChildren().size(), 3u);
    auto* clonedPage = NPDynamicCast<NPGUITabPage>(cloned->GetChildren().front());
    ASSERT_NE(clonedPage, nullptr);
    check(*cloned, *clonedPage);
    // The cloning looked the template up again.
    EXPECT_EQ(cloned->GetToggleTemplate(), tab->GetToggleTemplate());
}

TEST_F(NPGUITabTest, RetextTakesTheKeysTextAndRedrawsTabAndPage) {
    pages[0]->SetToggleText(L"Kept");
    tab->ClearRedraw();
    // With no key set, the text stays and no redraw is raised.
    pages[0]->Retext();
    EXPECT_EQ(pages[0]->GetToggleText(), L"Kept");
    EXPECT_FALSE(tab->NeedsRedraw());
    // No language table here: a key gives the empty text.
    pages[0]->SetToggleTextKey("TAB_ONE");
    pages[0]->Retext();
    EXPECT_EQ(pages[0]->GetToggleText(), L"");
    EXPECT_TRUE(tab->NeedsRedraw());
}

TEST_F(NPGUITabTest, ConvertTakesTheTextsOfOlderToggleControlsAndDropsThem) {
    auto* old = new NPGUIToggle();
    old->SetName("OldToggle");
    old->SetText(L"Legacy");
    tab->AddChild(old, true);
    std::unique_ptr<TiXmlDocument> doc;
    // Gives the page the name of the old toggle, which Convert needs to match the two, so it has
    // to be loaded first.
    pages[0]->LoadXmlProperty(ParseTop(doc, "<NPGUITabPage><ToggleName>OldToggle</ToggleName></NPGUITabPage>"));
    tab->Convert();
    EXPECT_EQ(pages[0]->GetToggleText(), L"Legacy");
    // The tab had four children, three pages and the old toggle; only the pages remain.
    EXPECT_EQ(tab->GetChildren().size(), 3u);
}

} // namespace NPGUITabTestCases
