/*
 * Pins the text of the GUI's keyword constants, which stored files use as names, against literals
 * written out a second time. One table pairs the address of each constant with its expected text,
 * and the tests walk it to compare contents, to count the rows and to count the distinct texts.
 * The few constants whose text differs from their C++ name are also checked by themselves, because
 * tidying up such a text would stop it matching the files that already carry it. A keyword added
 * to the table changes the row count and, unless it repeats a text, the distinct count too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "NPGUIKey.h"

namespace NPGUIKeyTestCases {

namespace {

// One row of the table: a keyword constant and the literal it must equal.
struct KeyCase {
    // A pointer and not a copy: the constants are defined elsewhere, and the order in which
    // separate source files initialise their globals is not fixed. Taking an address is fine at
    // that stage, while copying could read a string that is not yet constructed. The string itself
    // is read only once a test runs.
    const std::string* key;
    // Written by hand and not derived from the constant's name, since the two differ in places,
    // such as ItemCount with the text "DebugCount".
    const char* text;
};

// Every keyword with the text stored files carry, in declaration order; the texts are written
// as literals so that a typo in either the table or the definitions shows up.
const KeyCase kKeys[] = {
    {&NPGUIKey::Position, "Position"},
    {&NPGUIKey::Size, "Size"},
    {&NPGUIKey::BackFrameAutoSize, "BackFrameAutoSize"},
    {&NPGUIKey::ID, "ID"},
    {&NPGUIKey::Name, "Name"},
    {&NPGUIKey::Control, "Control"},
    {&NPGUIKey::TemplateLink, "TemplateLink"},
    {&NPGUIKey::TemplateLinkCtrl, "TemplateLinkCtrl"},
    {&NPGUIKey::RenderPT, "RenderPT"},
    {&NPGUIKey::UserText, "UserText"},
    {&NPGUIKey::Generate, "Generate"},
    {&NPGUIKey::Member, "Member"},
    {&NPGUIKey::MemberArray, "MemberArray"},
    {&NPGUIKey::MemberArrayIndex, "MemberArrayIndex"},
    {&NPGUIKey::Modifiers, "Modifiers"},
    {&NPGUIKey::Template, "Template"},
    {&NPGUIKey::TemplateSize, "TemplateSize"},
    {&NPGUIKey::AlignHorz, "AlignHorz"},
    {&NPGUIKey::AlignVert, "AlignVert"},
    {&NPGUIKey::RenderSZ, "RenderSZ"},
    {&NPGUIKey::ClientPD, "ClientPD"},
    {&NPGUIKey::Pivot, "Pivot"},
    {&NPGUIKey::Scale, "Scale"},
    {&NPGUIKey::Angle, "Angle"},
    {&NPGUIKey::Alpha, "Alpha"},
    {&NPGUIKey::Color, "Color"},
    {&NPGUIKey::Frame, "Frame"},
    {&NPGUIKey::DrawAlign, "DrawAlign"},
    {&NPGUIKey::BackFrame, "BackFrame"},
    {&NPGUIKey::DrawColor, "DrawColor"},
    {&NPGUIKey::DrawFrame, "DrawFrame"},
    {&NPGUIKey::DrawInner, "DrawInner"},
    {&NPGUIKey::Enable, "Enable"},
    {&NPGUIKey::Visible, "Visible"},
    {&NPGUIKey::AlwaysTop, "AlwaysTop"},
    {&NPGUIKey::AcceptPTLS, "AcceptPTLS"},
    {&NPGUIKey::AcceptSZLS, "AcceptSZLS"},
    {&NPGUIKey::AcceptUERS, "AcceptUERS"},
    {&NPGUIKey::AcceptMove, "AcceptMove"},
    {&NPGUIKey::AcceptClip, "AcceptClip"},
    {&NPGUIKey::ParentClip, "ParentClip"},
    {&NPGUIKey::AcceptHits, "AcceptHits"},
    {&NPGUIKey::ShowAnimData, "ShowAnimData"},
    {&NPGUIKey::HideAnimData, "HideAnimData"},
    {&NPGUIKey::DeadAnimData, "DeadAnimData"},
    {&NPGUIKey::DownAnimData, "DownAnimData"},
    {&NPGUIKey::RiseAnimData, "RiseAnimData"},
    {&NPGUIKey::UserAnimData, "UserAnimData"},
    {&NPGUIKey::FireAnimClip, "FireAnimClip"},
    {&NPGUIKey::FireAnimList, "FireAnimList"},
    {&NPGUIKey::FireAnim, "FireAnim"},
    {&NPGUIKey::Children, "Children"},
    {&NPGUIKey::ShowSFXFile, "ShowSFXFile"},
    {&NPGUIKey::HideSFXFile, "HideSFXFile"},
    {&NPGUIKey::DownSFXFile, "DnSFXFile"},
    {&NPGUIKey::RiseSFXFile, "UpSFXFile"},
    {&NPGUIKey::TextFontInfo, "TextFontInfo"},
    {&NPGUIKey::TextFontUnit, "TextFontUnit"},
    {&NPGUIKey::TextBackDraw, "TextBackDraw"},
    {&NPGUIKey::TextGrayDraw, "TextGrayDraw"},
    {&NPGUIKey::Text, "Text"},
    {&NPGUIKey::TextKey, "TextKey"},
    {&NPGUIKey::TextDraw, "TextDraw"},
    {&NPGUIKey::TextAlign, "TextAlign"},
    {&NPGUIKey::TextSL, "TextSL"},
    {&NPGUIKey::MoveColor, "MoveColor"},
    {&NPGUIKey::DownColor, "DownColor"},
    {&NPGUIKey::MoveFrame, "MoveFrame"},
    {&NPGUIKey::DownFrame, "DownFrame"},
    {&NPGUIKey::TextMoveDraw, "TextMoveDraw"},
    {&NPGUIKey::TextDownDraw, "TextDownDraw"},
    {&NPGUIKey::TextDownDist, "TextDownDist"},
    {&NPGUIKey::DnSFXFile, "DnSFXFile"},
    {&NPGUIKey::UpSFXFile, "UpSFXFile"},
    {&NPGUIKey::TextDownMove, "TextDownMove"},
    {&NPGUIKey::DNAnim, "DNAnim"},
    {&NPGUIKey::UPAnim, "UPAnim"},
    {&NPGUIKey::Pushed, "Pushed"},
    {&NPGUIKey::CheckFrame, "CheckFrame"},
    {&NPGUIKey::Checked, "Checked"},
    {&NPGUIKey::Group, "Group"},
    {&NPGUIKey::AutoScroll, "AutoScroll"},
    {&NPGUIKey::AlwaysShowVScrollBar, "AlwaysShowVScrollBar"},
    {&NPGUIKey::AlwaysShowHScrollBar, "AlwaysShowHScrollBar"},
    {&NPGUIKey::VScrollSpring, "VScrollSpring"},
    {&NPGUIKey::HScrollSpring, "HScrollSpring"},
    {&NPGUIKey::VScrollBarTemplate, "VScrollBarTemplate"},
    {&NPGUIKey::HScrollBarTemplate, "HScrollBarTemplate"},
    {&NPGUIKey::HintTextKey, "HintTextKey"},
    {&NPGUIKey::HintTextDetail, "HintTextDetail"},
    {&NPGUIKey::MaxLength, "MaxLength"},
    {&NPGUIKey::Password, "Password"},
    {&NPGUIKey::NumberOnly, "NumberOnly"},
    {&NPGUIKey::ReadOnly, "ReadOnly"},
    {&NPGUIKey::MultiSelect, "MultiSelect"},
    {&NPGUIKey::MultiCol, "MultiCol"},
    {&NPGUIKey::ScrollExtend, "ScrollExtend"},
    {&NPGUIKey::Indent, "Indent"},
    {&NPGUIKey::HorzGrap, "HorzGrap"},
    {&NPGUIKey::VertGrap, "VertGrap"},
    {&NPGUIKey::LightFrame, "LightFrame"},
    {&NPGUIKey::LightFrameShow, "LightFrameShow"},
    {&NPGUIKey::ItemCount, "DebugCount"},
    {&NPGUIKey::ItemFreeSize, "ItemFreeSize"},
    {&NPGUIKey::ItemTemplate, "ItemTemplate"},
    {&NPGUIKey::HeadTemplate, "HeadTemplate"},
    {&NPGUIKey::TailTemplate, "TailTemplate"},
    {&NPGUIKey::ItemTemplateUnit, "ItemTemlateUnit"},
    {&NPGUIKey::CanPick, "CanPick"},
    {&NPGUIKey::CanDrop, "CanDrop"},
    {&NPGUIKey::PickMethod, "PickMethod"},
    {&NPGUIKey::Icon, "Icon"},
    {&NPGUIKey::Time, "Time"},
    {&NPGUIKey::HLImageHoverShow, "HLImageHoverShow"},
    {&NPGUIKey::PickSE, "PickSE"},
    {&NPGUIKey::DropSE, "DropSE"},
    {&NPGUIKey::Table, "Table"},
    {&NPGUIKey::RowCount, "RowCount"},
    {&NPGUIKey::ColCount, "ColCount"},
    {&NPGUIKey::RowGrap, "RowGrap"},
    {&NPGUIKey::ColGrap, "ColGrap"},
    {&NPGUIKey::ActionTemplate, "ActionTemplate"},
    {&NPGUIKey::BufferTemplate, "BufferTemplate"},
    {&NPGUIKey::Index, "Index"},
    {&NPGUIKey::RenderData, "RenderData"},
    {&NPGUIKey::RenderText, "RenderText"},
    {&NPGUIKey::RenderDataList, "RenderDataList"},
    {&NPGUIKey::RenderTextList, "RenderTextList"},
    {&NPGUIKey::FitDropItem, "FitDropItem"},
    {&NPGUIKey::MaxDropItem, "MaxDropItem"},
    {&NPGUIKey::DropListBoxTemplate, "DropListBoxTemplate"},
    {&NPGUIKey::DropPushBtnTemplate, "DropPushBtnTemplate"},
    {&NPGUIKey::DropListBoxTemplateUnit, "DropListBoxTemplateUnit"},
    {&NPGUIKey::DropPushBtnTemplateUnit, "DropPushBtnTemplateUnit"},
    {&NPGUIKey::Type, "Type"},
    {&NPGUIKey::Mode, "Mode"},
    {&NPGUIKey::Progress, "Progress"},
    {&NPGUIKey::Speed, "Speed"},
    {&NPGUIKey::Window, "Window"},
    {&NPGUIKey::Modal, "Modal"},
    {&NPGUIKey::OkayCtrl, "OkayCtrl"},
    {&NPGUIKey::DenyCtrl, "DenyCtrl"},
    {&NPGUIKey::HideCtrl, "HideCtrl"},
    {&NPGUIKey::HeadCtrl, "HeadCtrl"},
    {&NPGUIKey::TextCtrl, "TextCtrl"},
    {&NPGUIKey::ToggleText, "ToggleText"},
    {&NPGUIKey::ToggleTextKey, "ToggleTextKey"},
    {&NPGUIKey::ToggleTemplate, "ToggleTemplate"},
    {&NPGUIKey::ToggleTemplateUnit, "ToggleTemplateUnit"},
    {&NPGUIKey::ToggleIndent, "ToggleIndent"},
    {&NPGUIKey::ToggleDockStyle, "ToggleDockStyle"},
    {&NPGUIKey::ToggleGrap, "ToggleGrap"},
    {&NPGUIKey::ToggleRela, "ToggleRela"},
    {&NPGUIKey::ToggleOffset, "ToggleOffset"},
};

} // namespace

// Each row is checked with a non-fatal comparison, so one run reports every wrong text and not
// just the first.
TEST(NPGUIKeyTest, EveryKeywordHasItsStoredText) {
    // Guards against a row being dropped by accident, which the loop below could not notice. It
    // counts the table's rows only, so a constant defined without a row here does not show up; add
    // the row and raise this number together.
    EXPECT_EQ(sizeof(kKeys) / sizeof(kKeys[0]), 154u);
    for (const KeyCase& c : kKeys) {
        // A std::string compared with a character pointer compares the characters, not the
        // addresses.
        EXPECT_EQ(*c.key, c.text);
    }
}

// Repeats four rows of the table on purpose. Someone who changes a text and its row together would
// still be stopped here, where the difference between name and text is stated outright.
TEST(NPGUIKeyTest, FourKeysDifferFromTheirNames) {
    EXPECT_EQ(NPGUIKey::DownSFXFile, "DnSFXFile");
    EXPECT_EQ(NPGUIKey::RiseSFXFile, "UpSFXFile");
    EXPECT_EQ(NPGUIKey::ItemCount, "DebugCount");
    // The spelling lacks a letter compared with the constant's name. It is the text that counts
    // for stored files, so it has to stay exactly like this.
    EXPECT_EQ(NPGUIKey::ItemTemplateUnit, "ItemTemlateUnit");
    // The sound keys of a control and the two unused sound names share their texts.
    EXPECT_EQ(NPGUIKey::DownSFXFile, NPGUIKey::DnSFXFile);
    // Because two constants carry one text, a lookup by text cannot tell which of the two was
    // meant.
    EXPECT_EQ(NPGUIKey::RiseSFXFile, NPGUIKey::UpSFXFile);
}

// Two keywords with the same text would read and write the same element, so an accidental repeat,
// for instance from a copied line, has to be caught.
TEST(NPGUIKeyTest, TextsAreDistinctApartFromTheSharedSoundNames) {
    std::set<std::string> texts;
    for (const KeyCase& c : kKeys) {
        // The set takes the text behind the pointer. Inserting the pointers would make all rows
        // distinct, as each constant has its own address.
        texts.insert(*c.key);
    }
    // The 154 rows hold two texts twice, "DnSFXFile" and "UpSFXFile", so 154 - 2 = 152 remain. A
    // lower number means a new clash; a new keyword with a text of its own raises both this number
    // and the row count.
    EXPECT_EQ(texts.size(), 152u);
}

} // namespace NPGUIKeyTestCases
