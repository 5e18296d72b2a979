// The binary layout form of the control classes, against bytes written out by hand from the
// format's field lists: the shared control header, then each class's own values after its
// base's, then the child count unless the class builds its children itself. Every value is set
// away from its default, so a dropped, doubled or reordered field shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../NP2DSprite/tests/NP2DSSpriteFixture.h"
#include "NPBinaryStream.h"
#include "NPGUIButton.h"
#include "NPGUICheckBox.h"
#include "NPGUIComboBox.h"
#include "NPGUIComboBoxDropList.h"
#include "NPGUIControlTestSupport.h"
#include "NPGUILayoutTestSupport.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIRadioBox.h"
#include "NPGUIScrollPanel.h"
#include "NPGUISwiper.h"
#include "NPGUISwitch.h"
#include "NPGUITab.h"
#include "NPGUITabPage.h"
#include "NPGUIToggle.h"

namespace NPGUIControlGoldenBytesTestCases {

namespace {

using spritetest::Bytes;

constexpr uint32_t kNoFile = 0xFFFFFFFFu;

// A frame reference with no frame file (written as Guid -1) but its own frame id.
NPGUIFrameRef Frame(uint32_t frameID) {
    return NPGUIFrameRef(kNoFile, frameID);
}

Bytes& FrameBytes(Bytes& b, uint32_t frameID) {
    return b.U32(kNoFile).U32(frameID);
}

NPFontDraw Draw(uint32_t flag, int32_t horz, int32_t vert, uint32_t shadowOrien, uint32_t shadowWidth,
                uint32_t strokeWidth) {
    NPFontDraw d;
    d.mDrawFlag = flag;
    d.mHorzGrap = horz;
    d.mVertGrap = vert;
    d.mShadowOrien = shadowOrien;
    d.mShadowWidth = shadowWidth;
    d.mStrokeWidth = strokeWidth;
    d.mNormalColor = NPColor(1.0f, 0.5f, 0.25f, 1.0f);
    d.mShadowColor = NPColor(0.25f, 0.75f, 0.5f, 1.0f);
    d.mStrokeColor = NPColor(0.0f, 0.0f, 1.0f, 0.5f);
    return d;
}

// DrawFlag, HorzGrap, VertGrap, ShadowOrien, ShadowWidth, StrokeWidth, then the three colours.
Bytes& DrawBytes(Bytes& b, uint32_t flag, int32_t horz, int32_t vert, uint32_t shadowOrien,
                 uint32_t shadowWidth, uint32_t strokeWidth) {
    b.U32(flag).I32(horz).I32(vert).U32(shadowOrien).U32(shadowWidth).U32(strokeWidth);
    return b.Color(1.0f, 0.5f, 0.25f, 1.0f).Color(0.25f, 0.75f, 0.5f, 1.0f).Color(0.0f, 0.0f, 1.0f, 0.5f);
}

void SetLabel(NPGUILabel& l) {
    l.SetText(L"Go");
    l.SetTextKey("K");
    l.SetTextSL(false);
    l.SetTextAlign(4);
    l.SetTextBackDraw(Draw(2, -1, 3, 1, 5, 6));
    l.SetTextFontInfo(NPFontInfo(1, 20, 2, 0));
    l.SetTextFontUnit(NPGUIUnit(0.0625f, 1.0f));
}

// Text, TextKey, TextSL, TextAlign, TextBackDraw, TextFontInfo, TextFontUnit.
Bytes& LabelBytes(Bytes& b) {
    b.Str("Go").Str("K").Bool(false).U8(4);
    DrawBytes(b, 2, -1, 3, 1, 5, 6);
    return b.U32(1).I32(20).I32(2).U32(0).F32(0.0625f).F32(1.0f);
}

void SetButton(NPGUIButton& button) {
    SetLabel(button);
    button.SetDownFrame(Frame(7));
    button.SetTextDownDist(NPVector2(3.0f, -2.0f));
    button.SetTextDownDraw(Draw(0, 4, -5, 2, 7, 8));
}

// The label's, then DownFrame (count, then frame and colour each), TextDownDist, TextDownDraw.
Bytes& ButtonBytes(Bytes& b) {
    LabelBytes(b).U32(1);
    FrameBytes(b, 7).Color(1.0f, 1.0f, 1.0f, 1.0f);
    b.Vec2(3.0f, -2.0f);
    return DrawBytes(b, 0, 4, -5, 2, 7, 8);
}

void SetCheckBox(NPGUICheckBox& box) {
    SetButton(box);
    box.SetChecked(true, false);
    box.SetCheckFrame(Frame(8));
}

// The button's, then Checked and CheckFrame.
Bytes& CheckBoxBytes(Bytes& b) {
    ButtonBytes(b).Bool(true);
    return FrameBytes(b, 8);
}

void SetScrollable(NPGUIScrollable& s) {
    s.SetScrollSoft(NPGUIScrollable::kVert, false);
    s.SetScrollAutoHide(NPGUIScrollable::kHorz, false);
    s.SetScrollBarFrame(NPGUIScrollable::kVert, Frame(21));
    s.SetScrollMidFrame(NPGUIScrollable::kVert, Frame(22));
    s.SetScrollBarFrame(NPGUIScrollable::kHorz, Frame(23));
    s.SetScrollMidFrame(NPGUIScrollable::kHorz, Frame(24));
}

// VScrollSoft, HScrollSoft, VScrollAutoHide, HScrollAutoHide, then the bar and thumb frames,
// vertical first.
Bytes& ScrollableBytes(Bytes& b) {
    b.Bool(false).Bool(true).Bool(true).Bool(false);
    return FrameBytes(FrameBytes(FrameBytes(FrameBytes(b, 21), 22), 23), 24);
}

void SetList(NPGUIListBoxBase& list) {
    SetScrollable(list);
    list.SetHorzGap(-3);
    list.SetVertGap(6);
    list.SetLightFrame(Frame(31));
    list.SetLightFrameShow(false);
    list.SetItemFreeSize(true);
    list.SetItemTemplateName("Item");
    list.SetHeadTemplateName("Head");
    list.SetTailTemplateName("Tail");
    list.SetLineCount(3);
}

// The scrollable's, then HorzGrap, VertGrap, LightFrame, LightFrameShow, ItemFreeSize, the three
// template names and the column or row count; the item count has no place here.
Bytes& ListBytes(Bytes& b) {
    ScrollableBytes(b).I32(-3).I32(6);
    FrameBytes(b, 31).Bool(false).Bool(true).Str("Item").Str("Head").Str("Tail");
    return b.U32(3);
}

struct GoldenCase {
    const char* name;
    std::function<std::unique_ptr<NPGUIControl>()> make;
    std::function<void(Bytes&)> own;
    /// Classes that build their children themselves write no child count.
    bool childCount = true;
    bool acceptClip = true;
};

template <class T> std::unique_ptr<NPGUIControl> Made(std::function<void(T&)> set) {
    auto control = std::make_unique<T>();
    control->SetName("C");
    set(*control);
    return control;
}

const GoldenCase kCases[] = {
    {"Button", [] { return Made<NPGUIButton>(SetButton); }, [](Bytes& b) { ButtonBytes(b); }},
    {"Toggle",
     [] {
         return Made<NPGUIToggle>([](NPGUIToggle& t) {
             SetButton(t);
             t.SetGroup(9);
         });
     },
     [](Bytes& b) { ButtonBytes(b).U32(9); }},
    {"CheckBox", [] { return Made<NPGUICheckBox>(SetCheckBox); }, [](Bytes& b) { CheckBoxBytes(b); }},
    {"RadioBox",
     [] {
         return Made<NPGUIRadioBox>([](NPGUIRadioBox& r) {
             SetCheckBox(r);
             r.SetGroup(5);
         });
     },
     [](Bytes& b) { CheckBoxBytes(b).U16(5); }},
    {"Switch",
     [] {
         return Made<NPGUISwitch>([](NPGUISwitch& s) {
             s.SetTurnonFrame(Frame(11));
             s.SetMidBtnTemplate("Knob");
         });
     },
     [](Bytes& b) { FrameBytes(b, 11).Str("Knob"); }, false},
    {"Swiper",
     [] {
         return Made<NPGUISwiper>([](NPGUISwiper& s) {
             s.SetCurrPageFrame(Frame(12));
             s.SetGrayPageFrame(Frame(13));
         });
     },
     [](Bytes& b) { FrameBytes(FrameBytes(b, 12), 13); }},
    {"ScrollPanel", [] { return Made<NPGUIScrollPanel>(SetScrollable); },
     [](Bytes& b) { ScrollableBytes(b); }},
    {"ListBoxCol", [] { return Made<NPGUIListBoxCol>(SetList); }, [](Bytes& b) { ListBytes(b); }, false},
    {"ListBoxRow", [] { return Made<NPGUIListBoxRow>(SetList); }, [](Bytes& b) { ListBytes(b); }, false},
    {"ComboBox",
     [] {
         return Made<NPGUIComboBox>([](NPGUIComboBox& c) {
             SetLabel(c);
             c.SetDropListTemplateName("Drop");
             c.SetToggleTemplateName("Push");
         });
     },
     [](Bytes& b) { LabelBytes(b).Str("Drop").Str("Push"); }, false},
    {"DropList",
     [] {
         return Made<NPGUIComboBoxDropList>([](NPGUIComboBoxDropList& d) {
             SetList(d);
             d.SetMaxDropItem(4);
         });
     },
     [](Bytes& b) { ListBytes(b).U32(4); }, false, false},
    {"Tab",
     [] {
         return Made<NPGUITab>([](NPGUITab& t) {
             t.SetDock(2);
             t.SetToggleGap(NPGUIUnitVec2(0.0f, 4.0f, 0.5f, 0.0f));
             t.SetToggleOffset(NPGUIUnitVec2(0.25f, -1.0f, 0.0f, 2.0f));
             t.SetToggleTemplateName("Tog");
         });
     },
     [](Bytes& b) {
         b.U8(2).F32(0.0f).F32(4.0f).F32(0.5f).F32(0.0f).F32(0.25f).F32(-1.0f).F32(0.0f).F32(2.0f).Str("Tog");
     }},
    {"TabPage",
     [] {
         return Made<NPGUITabPage>([](NPGUITabPage& p) {
             p.SetToggleText(L"Page");
             p.SetToggleTextKey("PK");
             p.SetToggleTemplateName("Own");
         });
     },
     [](Bytes& b) { b.Str("Page").Str("PK").Str("Own"); }},
};

class ControlGoldenBytes : public ::testing::TestWithParam<GoldenCase> {
protected:
    void SetUp() override { npgui_test::RegisterControls(); }
    void TearDown() override { NPGUIControlFactory::DelTempList(); }

    npgui_test::ScopedScreen mScreen{960.0f, 640.0f};
};

TEST_P(ControlGoldenBytes, SavesTheHandBuiltBytesAndReadsThemBack) {
    const GoldenCase& c = GetParam();
    std::unique_ptr<NPGUIControl> control = c.make();
    Bytes own;
    c.own(own);
    const std::string properties =
        npgui_test::PlainControlBytes(NPGUIControl::kNoID, "C", 0, 0, 0, 0, c.acceptClip).AsString() + own.s;
    const std::string expected = properties + (c.childCount ? Bytes().U32(0).s : std::string());
    const std::string bytes = npgui_test::SaveBin(control.get());
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_EQ(bytes, expected);

    // The hand-built properties read into a fresh control, which writes them out unchanged (read
    // alone: applying them would replace the text by its key's).
    std::unique_ptr<NPGUIControl> loaded(NPGUIControl::NewControl(control->GetRTTI()->GetName()));
    ASSERT_NE(loaded, nullptr);
    std::vector<uint8_t> in(properties.begin(), properties.end());
    NPBinaryStream stream(static_cast<uint32_t>(in.size()), in.data());
    ASSERT_TRUE(loaded->LoadBinProperty(&stream));
    EXPECT_EQ(stream.GetPosition(), in.size());
    NPBinaryStream out(1u << 16);
    loaded->SaveBinProperty(&out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetPosition()), properties);
}

INSTANTIATE_TEST_SUITE_P(Classes, ControlGoldenBytes, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GoldenCase>& i) { return i.param.name; });

} // namespace

} // namespace NPGUIControlGoldenBytesTestCases
