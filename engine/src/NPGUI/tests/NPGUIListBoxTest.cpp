/*
 * Checks the scrolling list box, which shows a long list through a small pool of reused items. The
 * fixture registers templates, builds a column list fed by a counting factory and resolves the
 * template names. A test then adds, deletes or scrolls entries and looks at the pool, the entry
 * records and the events gathered by a recording subclass. Items 50 px high with a 10 px gap put
 * entry i of a single column at 60 * i, from which the expected positions follow. The last two
 * tests cover the row layout and the saved properties.
 */
#include <gtest/gtest.h>

#include <set>

#include "AllocationCounter.h"
#include "NPGUIControlFactory.h"
#include "NPGUIControlTestSupport.h"
#include "NPGUILayoutTestSupport.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIListBoxRow.h"

namespace NPGUIListBoxTestCases {

using namespace npgui_test;

namespace {

/// A list box that records its own list events.
template <class Base> class RecordingList : public Base {
public:
    std::vector<std::pair<uint32_t, uintptr_t>> shown;
    std::vector<uint32_t> selections;
    int headShows = 0;
    int tailShows = 0;

    // The overrides only record and do not call Base. For this event and the selection event,
    // param1 is the entry's index, which the tests compare.
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override {
        shown.emplace_back(args.param1, args.param2);
    }
    void OnEventListBoxSelection(NPGUIEventArgs& args) override {
        selections.push_back(static_cast<uint32_t>(args.param1));
    }
    void OnEventListBoxHeadShow(NPGUIEventArgs& args) override {
        (void)args;
        ++headShows;
    }
    void OnEventListBoxTailShow(NPGUIEventArgs& args) override {
        (void)args;
        ++tailShows;
    }
};

// A global, since the factory is handed over as a plain function and has no object to count in. It
// outlives a test, so the fixture's constructor sets it back to 0.
int gMade = 0;
NPGUIListBoxAdvItem* CountingFactory() {
    ++gMade;
    return new NPGUIListBoxAdvItem();
}

/// A column list 200 x 300 with no padding, items from a 200 x 50 template, a 10 px gap between
/// rows, head and tail templates 200 x 40 ("ListHead", "ListTail").
class NPGUIListBoxTest : public ::testing::Test {
protected:
    // Templates are registered before Apply looks them up by name. Only the item template is named
    // here: a test that wants a head or tail sets its name and calls Apply again.
    NPGUIListBoxTest() {
        gMade = 0;
        NPGUIControlFactory::RegisterAll();
        AddTemplate("ListItem", 200.0f, 50.0f);
        AddTemplate("ListHead", 200.0f, 40.0f);
        AddTemplate("ListTail", 200.0f, 40.0f);
        list = std::make_unique<RecordingList<NPGUIListBoxCol>>();
        Place(list.get(), 0.0f, 0.0f, 200.0f, 300.0f);
        list->SetVertGap(10);
        list->SetItemTemplateName("ListItem");
        list->SetItemFactory(&CountingFactory);
        Apply();
    }
    // The list goes first, while the templates it was built from still exist. The template list is
    // static and would otherwise carry its entries into the next test.
    ~NPGUIListBoxTest() override {
        list.reset();
        NPGUIListBoxAdvItem::sDelTemplateList();
    }

    // A void function of its own because a fatal gtest assertion cannot stand directly in a
    // constructor.
    static void AddTemplate(const std::string& name, float w, float h) {
        NPGUIListBoxAdvItem item;
        item.SetName(name);
        Place(&item, 0.0f, 0.0f, w, h);
        ASSERT_NE(NPGUIListBoxAdvItem::sTemplates.Add(&item), nullptr);
    }
    /// Resolves the templates and makes the head and tail, as loading does.
    void Apply() {
        NPGUIEventArgs args(list.get());
        list->OnLoadProperty(args);
        list->OnLoadChildren(args);
    }
    /// The indexes of the live items.
    std::set<uint32_t> Live() const {
        // The set doubles as a check: a failed insert means two live items claim the same entry.
        // The head and tail are not in the pool, so they do not appear here.
        std::set<uint32_t> live;
        for (const NPGUIListBoxAdvItem* item : list->GetItemPool()) {
            if (!item->IsFree()) {
                EXPECT_TRUE(live.insert(item->GetIndex()).second) << "two items show " << item->GetIndex();
            }
        }
        return live;
    }
    // Both ends are included: Span(2, 7) is six indexes.
    static std::set<uint32_t> Span(uint32_t from, uint32_t to) {
        std::set<uint32_t> s;
        for (uint32_t i = from; i <= to; ++i) {
            s.insert(i);
        }
        return s;
    }

    // Declared before the list, so it is destroyed after it.
    ScopedScreen screen{960.0f, 640.0f};
    std::unique_ptr<RecordingList<NPGUIListBoxCol>> list;
};

TEST_F(NPGUIListBoxTest, AHundredItemsGiveTheContentTheRangeAndTheLiveRowsOfTheView) {
    list->AddItem(0, 100);
    // 100 rows of 60 px, the gap after the last row included; less the 300 px view, 5700 px are
    // left to scroll.
    EXPECT_EQ(list->GetItemPixel(), 6000);
    EXPECT_EQ(list->GetVScrollRange(), 5700);
    EXPECT_EQ(Live(), Span(0, 5));
    // Item 5 begins exactly at the bottom edge.
    EXPECT_EQ(list->GetItem(5u)->GetRenderRealPT(), NPVector2(0.0f, 300.0f));

    list->shown.clear();
    list->SetVScrollValue(130);
    // The view now covers 130 to 430: row 2 (120 to 170) is partly in and row 7 begins at 420.
    // Rows 0 and 1 are freed and their items serve entries 6 and 7, the only two announced.
    EXPECT_EQ(Live(), Span(2, 7));
    EXPECT_EQ(list->GetItemPool().size(), 6u); // the freed rows were reused
    ASSERT_EQ(list->shown.size(), 2u);
    EXPECT_EQ(list->shown[0].first, 6u);
    EXPECT_EQ(list->GetItem(7u)->GetViewOffset().y, 130.0f);
}

TEST_F(NPGUIListBoxTest, TwoColumnsKeepTheWholeLastRowLive) {
    list->SetColCount(2);
    Place(list.get(), 0.0f, 0.0f, 400.0f, 300.0f);
    list->AddItem(0, 100);
    // 100 entries in two columns make 50 rows of 60 px. Six rows are live, hence entries 0 to 11.
    EXPECT_EQ(list->GetItemPixel(), 60 * 50);
    EXPECT_EQ(Live(), Span(0, 11));
    // Entry 5 is in row 2, second column: x = 200, y = 2 * 60.
    EXPECT_EQ(list->GetItem(5u)->GetRenderRealPT(), NPVector2(200.0f, 120.0f));
}

TEST_F(NPGUIListBoxTest, InsertingBeforeTheViewMovesLiveItemsWithTheirEntries) {
    list->AddItem(0, 100);
    list->SetVScrollValue(180); // rows 3 to 8
    ASSERT_EQ(Live(), Span(3, 8));
    NPGUIListBoxAdvItem* showing5 = list->GetItem(5u);
    list->shown.clear();
    list->AddItem(0);
    // The scroll value stays at 180, so each live item moves on by one index with its entry. The
    // item of old entry 8, now 9, falls out of view, and only the entry that moved into row 3
    // needs showing.
    EXPECT_EQ(list->GetItem(6u), showing5);
    EXPECT_EQ(Live(), Span(3, 8));
    ASSERT_EQ(list->shown.size(), 1u);
    EXPECT_EQ(list->shown[0].first, 3u);
    EXPECT_EQ(list->GetItemCount(), 101u);
}

TEST_F(NPGUIListBoxTest, InsertingInsideTheViewPushesTheRowsFromThereDown) {
    list->AddItem(0, 100); // rows 0 to 5
    NPGUIListBoxAdvItem* showing1 = list->GetItem(1u);
    NPGUIListBoxAdvItem* showing2 = list->GetItem(2u);
    list->shown.clear();
    list->AddItem(2);
    EXPECT_EQ(list->GetItem(1u), showing1);
    EXPECT_EQ(list->GetItem(3u), showing2);
    // Old entry 2 is now entry 3, at 3 * 60. Old entry 5 is pushed to row 6, out of view, which
    // keeps the live rows at 0 to 5.
    EXPECT_EQ(showing2->GetRenderRealPT(), NPVector2(0.0f, 180.0f));
    EXPECT_EQ(Live(), Span(0, 5));
    ASSERT_EQ(list->shown.size(), 1u);
    EXPECT_EQ(list->shown[0].first, 2u);
    EXPECT_NE(list->GetItem(2u), showing2);
}

TEST_F(NPGUIListBoxTest, AnItemCreatedWhileScrolledSitsWhereItsEntryIs) {
    list->AddItem(0, 100);
    list->SetVScrollValue(130); // rows 2 to 7 on the six items made at 0
    const size_t made = list->GetItemPool().size();
    // A taller list needs more items than the pool holds: they are made now, scrolled.
    Place(list.get(), 0.0f, 0.0f, 200.0f, 400.0f);
    // The view now reaches 130 + 400 = 530, inside row 8, so rows 2 to 8 need seven items where
    // six existed.
    ASSERT_GT(list->GetItemPool().size(), made);
    NPGUIListBoxAdvItem* fresh = list->GetItemPool().back();
    ASSERT_FALSE(fresh->IsFree());
    EXPECT_EQ(fresh->GetViewOffset().y, 130.0f);
    // A new item must take over the current scroll offset, not start at 0: row 8 lies at 480 in
    // the content and at 350 on screen.
    EXPECT_EQ(fresh->GetRenderRealPTAbs().y, 60.0f * static_cast<float>(fresh->GetIndex()) - 130.0f);
}

TEST_F(NPGUIListBoxTest, DeletingFreesTheItemsOfTheEntriesAndRenumbersThoseBehind) {
    list->AddItem(0, 100);
    NPGUIListBoxAdvItem* showing5 = list->GetItem(5u);
    list->GetItemInfos()[6].selected = true;
    list->DelItem(2, 3);
    // Entries 2, 3 and 4 are gone, so old 5 is now 2 and keeps its item, and the selected mark set
    // on 6 is found on 3.
    EXPECT_EQ(list->GetItem(2u), showing5);
    EXPECT_TRUE(list->GetItemInfos()[3].selected);
    EXPECT_EQ(Live(), Span(0, 5));
    EXPECT_EQ(list->GetItemPool().size(), 6u);
    // A span past the end is cut there; one starting past it does nothing.
    list->DelItem(90, 50);
    // 97 entries were left after the first deletion, so only the 7 from index 90 on can go.
    EXPECT_EQ(list->GetItemCount(), 90u);
    list->DelItem(500, 1);
    EXPECT_EQ(list->GetItemCount(), 90u);
}

TEST_F(NPGUIListBoxTest, ARowFreedInsideTheViewTakesNoTapsUntilItShowsAnEntryAgain) {
    list->AddItem(0, 6);
    NPGUIListBoxAdvItem* showing4 = list->GetItem(4u);
    // Row 4 covers y 240 to 290, so this point hits it while the list is unscrolled.
    const NPVector2 onRow4(100.0f, 260.0f);
    ASSERT_EQ(list->GetControlAtPosition(onRow4), showing4);
    // The list shrinks to four entries: rows 4 and 5 stay free where the view still lies.
    list->DelItem(4, 2);
    ASSERT_TRUE(showing4->IsFree());
    // A freed item keeps its place in the view, so hit testing has to pass over it and give the
    // list itself.
    EXPECT_EQ(list->GetControlAtPosition(onRow4), list.get());
    list->AddItem(4);
    EXPECT_EQ(list->GetControlAtPosition(onRow4), list->GetItem(4u));
}

TEST_F(NPGUIListBoxTest, AnEmptyListIsSafeAndStillPlacesItsHeadAndTail) {
    list->SetHeadTemplateName("ListHead");
    list->SetTailTemplateName("ListTail");
    Apply();
    list->AddItem(0, 0);
    list->DelItem(0, 1);
    list->Refresh();
    list->Update(0.1f);
    EXPECT_EQ(list->GetItemPixel(), 0);
    EXPECT_EQ(list->GetVScrollRange(), 0);
    EXPECT_EQ(list->GetItemIndex(10), -1);
    EXPECT_TRUE(list->GetItemPool().empty());
    EXPECT_EQ(list->GetItem(0u), nullptr);
    list->SetSelectedItem(0, true);
    EXPECT_TRUE(list->selections.empty());
    ASSERT_NE(list->GetTailItem(), nullptr);
    // With no content the tail starts at 0, where the rows would end, and the head sits its own 40
    // px above the top.
    EXPECT_EQ(list->GetTailItem()->GetRenderRealPT(), NPVector2(0.0f, 0.0f));
    EXPECT_EQ(list->GetHeadItem()->GetRenderRealPT(), NPVector2(0.0f, -40.0f));
    EXPECT_EQ(list->GetHeadItem()->GetIndex(), NPGUIListBoxAdvItem::kNoIndex);
}

TEST_F(NPGUIListBoxTest, PullingTheHeadAnnouncesItOnceAndTheListRestsWithItShown) {
    list->SetHeadTemplateName("ListHead");
    Apply();
    list->AddItem(0, 100);
    list->SetVScrollValue(-30);
    EXPECT_EQ(list->headShows, 0);
    list->SetVScrollValue(-41);
    list->SetVScrollValue(-60);
    // The head is 40 px high: -30 shows only part of it, -41 passes it and announces it, and -60
    // belongs to the same pull.
    EXPECT_EQ(list->headShows, 1);
    for (int i = 0; i < 20; ++i) {
        list->Update(0.0331f);
    }
    EXPECT_EQ(list->GetVScrollValue(), -40);
    // While this flag is set the list rests at -40. Clearing it lets the following updates bring
    // the list back to 0.
    list->mHeadRevealed = false;
    for (int i = 0; i < 20; ++i) {
        list->Update(0.0331f);
    }
    EXPECT_EQ(list->GetVScrollValue(), 0);
}

TEST_F(NPGUIListBoxTest, ATapSelectsTheItemAgainAndAgainButNeverTheHead) {
    list->SetHeadTemplateName("ListHead");
    Apply();
    list->AddItem(0, 10);
    NPGUIMouseEventArgs tap(list->GetItem(2u), NPVector2::Zero, NPVector2::Zero);
    list->GetItem(2u)->OnMouseClick(tap);
    list->GetItem(2u)->OnMouseClick(tap);
    // Tapping an entry that is already selected still raises the event, so a handler must expect
    // repeats.
    EXPECT_EQ(list->selections, (std::vector<uint32_t>{2, 2}));
    EXPECT_TRUE(list->GetItemInfos()[2].selected);
    NPGUIMouseEventArgs onHead(list->GetHeadItem(), NPVector2::Zero, NPVector2::Zero);
    list->GetHeadItem()->OnMouseClick(onHead);
    EXPECT_EQ(list->selections.size(), 2u);
    list->SetSelectedItem(4, true);
    // Selection is single here: choosing 4 clears the mark on 2.
    EXPECT_FALSE(list->GetItemInfos()[2].selected);
}

TEST_F(NPGUIListBoxTest, DelItemAllKeepsTheHeadAndTailAndCloningGivesFreeItems) {
    list->SetHeadTemplateName("ListHead");
    list->SetTailTemplateName("ListTail");
    Apply();
    list->AddItem(0, 10);
    list->DelItemAll();
    EXPECT_TRUE(list->GetItemPool().empty());
    // The two children left are the head and the tail.
    EXPECT_EQ(list->GetChildren().size(), 2u);
    list->AddItem(0, 3);
    NPGUIListBoxAdvItem copy;
    copy.CloneFrom(list->GetItem(1u));
    // The source is live and shows entry 1, but a clone must not claim that entry, so it starts
    // free and without an index.
    EXPECT_TRUE(copy.IsFree());
    EXPECT_EQ(copy.GetIndex(), NPGUIListBoxAdvItem::kNoIndex);
}

TEST_F(NPGUIListBoxTest, ATenThousandItemListKeepsTheViewLiveAndClonesNothingOnceWarm) {
    list->AddItem(0, 10000);
    // 7 and 60 share no factor, so these steps meet each of the 60 offsets within a row, and the
    // pool reaches its full size before the count is taken.
    for (int32_t v = 0; v < 600; v += 7) { // warm-up: every offset of a row
        list->SetVScrollValue(v);
        list->Update(0.0331f);
    }
    const int made = gMade;
    EXPECT_LE(made, 7); // five rows fit whole, a sixth and a seventh partly
    for (int32_t v = 600; v < 59700; v += 37) {
        list->SetVScrollValue(v);
        ASSERT_LE(Live().size(), 7u);
    }
    EXPECT_EQ(gMade, made);
    EXPECT_EQ(list->GetItemPool().size(), static_cast<size_t>(made));
    // A warm list scrolls and updates without touching the heap (the test's own event record kept
    // out of the count).
    list->shown.clear();
    // Room for the events of the counted loop, so that recording them does not allocate.
    list->shown.reserve(4096);
    const uint64_t before = testsupport::AllocationCount();
    // Live() is left out of this loop because building its set would allocate.
    for (int32_t v = 0; v < 3000; v += 13) {
        list->SetVScrollValue(v);
        list->Update(0.0331f);
    }
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
}

TEST(NPGUIListBoxRowTest, ARowListLaysItsItemsOutLeftToRight) {
    ScopedScreen screen{960.0f, 640.0f};
    // Declared before the list and so destroyed after it: the list is given a pointer to this
    // item.
    NPGUIListBoxAdvItem item;
    Place(&item, 0.0f, 0.0f, 50.0f, 100.0f);
    NPGUIListBoxRow list;
    Place(&list, 0.0f, 0.0f, 300.0f, 100.0f);
    list.SetHorzGap(10);
    list.SetItemTemplate(&item);
    list.AddItem(0, 100);
    EXPECT_EQ(list.GetHScrollRange(), 5700);
    EXPECT_EQ(list.GetVScrollRange(), 0);
    list.SetHScrollValue(130);
    // GetRenderRealPT gives the place in the content, 7 * 60, without the 130 px of scroll.
    EXPECT_EQ(list.GetItem(7u)->GetRenderRealPT(), NPVector2(420.0f, 0.0f));
    // Entry 1 ends at 110, left of the view's edge at 130, so no item shows it.
    EXPECT_EQ(list.GetItem(1u), nullptr);
    list.SetLineCount(0); // counted as 1, never divided by
    list.Refresh();
}

} // namespace

namespace {

TEST(NPGUIListBoxPropertiesTest, XmlAndBinaryCarryTheSettingsTheDebugCountOnlyInXml) {
    ScopedScreen screen{960.0f, 640.0f};
    RegisterControls();
    const char* xml = R"(<NPGUIListBoxRow Name="L"><VScrollSoft>False</VScrollSoft>
<HScrollMidFrame Resfile="7" Frameid="3"/><HorzGrap>12</HorzGrap><LightFrameShow>False</LightFrameShow>
<ItemTemplate>Row</ItemTemplate><TailTemplate>End</TailTemplate><DebugCount>30</DebugCount>
<RowCount>2</RowCount></NPGUIListBoxRow>)";
    std::unique_ptr<TiXmlDocument> doc;
    NPGUIListBoxRow list;
    list.LoadXmlProperty(ParseTop(doc, xml));
    // One check serves the original and both copies. The debug count is a parameter because it is
    // the one value that differs: the binary form leaves it out, so a list read from it keeps 0.
    const auto check = [](const NPGUIListBoxRow& l, uint32_t debugCount) {
        EXPECT_FALSE(l.GetScrollSoft(NPGUIScrollable::kVert));
        EXPECT_TRUE(l.GetScrollSoft(NPGUIScrollable::kHorz));
        EXPECT_EQ(l.GetScrollMidFrame(NPGUIScrollable::kHorz).GetFrameID(), 3u);
        EXPECT_EQ(l.GetHorzGap(), 12);
        EXPECT_FALSE(l.GetLightFrameShow());
        EXPECT_EQ(l.GetItemTemplateName(), "Row");
        EXPECT_EQ(l.GetTailTemplateName(), "End");
        EXPECT_EQ(l.GetRowCount(), 2u);
        EXPECT_EQ(l.GetDebugCount(), debugCount);
    };
    check(list, 30);

    NPGUIListBoxRow fromXml;
    // ParseTop replaces the document, which frees the first tree; the original list has finished
    // reading it by then.
    fromXml.LoadXmlProperty(ParseTop(doc, SaveXml(&list)));
    check(fromXml, 30);
    NPGUIListBoxRow fromBin;
    ASSERT_TRUE(LoadBin(&fromBin, SaveBin(&list)));
    check(fromBin, 0);
    // A stream cut inside the list's own values is reported.
    const std::string bytes = SaveBin(&list);
    NPGUIListBoxRow cut;
    EXPECT_FALSE(LoadBin(&cut, bytes.substr(0, bytes.size() - 8)));
}

} // namespace

} // namespace NPGUIListBoxTestCases
