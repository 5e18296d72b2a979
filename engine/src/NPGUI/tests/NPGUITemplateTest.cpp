#include <gtest/gtest.h>

#include <string>

#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUIControlFactory.h"
#include "NPGUILayoutTestSupport.h"
#include "NPGUIPanel.h"
#include "NPGUITab.h"
#include "NPGUITabPage.h"
#include "NPGUITemplate.h"
#include "TestSupport.h"

namespace NPGUITemplateTestCases {

namespace {

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        npgui_test::RegisterControls();
        mSavedPath = NPConfig::mGUITemplatePath;
        mSavedBinary = NPConfig::mBinaryLoad;
        NPConfig::mGUITemplatePath = "UI/";
        NPConfig::mBinaryLoad = false;
    }
    void TearDown() override {
        NPGUIControlFactory::DelTempList();
        NPConfig::mGUITemplatePath = mSavedPath;
        NPConfig::mBinaryLoad = mSavedBinary;
    }

    void WriteButton(const std::string& file, const std::string& name, const std::string& userText) {
        sandbox.Bundle().Write(
            file, "<NPGUIButton Name='" + name + "'><UserText>" + userText +
                      "</UserText><Children><NPGUIPanel Name='inside'/></Children></NPGUIButton>");
    }

    // A button template "Big" and a panel template "Card", each in its class's list.
    void WriteButtonAndCard() {
        WriteButton("UI/Template/NPGUIButton/Big.xml", "Big", "button");
        sandbox.Bundle().Write("UI/Template/NPGUIButton/NPGUIButton.npMap",
                               "<TempList><T>UI/Template/NPGUIButton/Big.xml</T></TempList>");
        sandbox.Bundle().Write("UI/Template/NPGUIPanel/Card.xml", "<NPGUIPanel Name='Card'/>");
        sandbox.Bundle().Write("UI/Template/NPGUIPanel/NPGUIPanel.npMap",
                               "<TempList><T>UI/Template/NPGUIPanel/Card.xml</T></TempList>");
    }

    testsupport::FileSandbox sandbox;
    std::string mSavedPath;
    bool mSavedBinary = false;
};

} // namespace

TEST_F(TemplateTest, ListFilesNameTemplatesAndRefuseNamesLeavingTheResources) {
    testsupport::LogCapture log;
    WriteButton("UI/Template/NPGUIButton/Big.xml", "Big", "first");
    WriteButton("UI/Template/NPGUIButton/Again.xml", "Big", "second");
    WriteButton("Outside.xml", "Outside", "outside");
    sandbox.Bundle().Write("UI/Template/NPGUIButton/NPGUIButton.npMap",
                           "<TempList><T>UI/Template/NPGUIButton/Big.xml</T><T/>"
                           "<T>" +
                               sandbox.Bundle().Path() +
                               "/Outside.xml</T>"
                               "<T>UI/Template/../Outside.xml</T><T>UI/Template/NPGUIButton/Missing.xml</T>"
                               "<Other>UI/Template/NPGUIButton/Again.xml</Other></TempList>");

    NPGUIControlFactory::AllTempLoad();
    ASSERT_EQ(NPGUIButton::sTemplates.List().size(), 2u);
    NPGUIControl* big = NPGUIButton::sGetTemplate("Big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->GetUserText(), "first"); // the first loaded of a name wins
    EXPECT_EQ(big->GetChildren().size(), 1u);
    EXPECT_EQ(NPGUIButton::sGetTemplate("Outside"), nullptr);
    EXPECT_TRUE(log.Contains("Outside.xml"));
    // No list file: no templates, whatever the folder holds.
    EXPECT_TRUE(NPGUIPanel::sTemplates.List().empty());

    // Loading again from the lists replaces.
    NPGUIControlFactory::AllTempLoad();
    EXPECT_EQ(NPGUIButton::sTemplates.List().size(), 2u);
}

// The start builds the templates once its frame clocks are set: what a use finds is what a load at
// once makes, however many classes were built before it.
TEST_F(TemplateTest, TemplatesLoadedLaterAreBuiltAClassAStepOrAllAtTheFirstUse) {
    // The list files are read when the classes are built, not when they are left for later.
    NPGUIControlFactory::AllTempLoadLater();
    WriteButtonAndCard();
    EXPECT_EQ(NPGUITemplate::WaitingFiles(), (std::vector<std::string>{"UI/Template/NPGUIPanel/Card.xml",
                                                                       "UI/Template/NPGUIButton/Big.xml"}));
    NPGUIControlFactory::DelTempList();

    const auto expectAllThere = [] {
        ASSERT_EQ(NPGUIButton::sTemplates.List().size(), 1u);
        EXPECT_EQ(NPGUIButton::sGetTemplate("Big")->GetUserText(), "button");
        EXPECT_EQ(NPGUIButton::sGetTemplate("Big")->GetChildren().size(), 1u);
        ASSERT_NE(NPGUIPanel::sGetTemplate("Card"), nullptr);
        EXPECT_EQ(NPGUITabPage().GetTemplate("Card"), NPGUIPanel::sGetTemplate("Card"));
    };

    const size_t classes = NPGUIControlFactory::kTemplateClassCount;
    for (size_t steps : {size_t{0}, size_t{1}, size_t{7}, classes}) {
        SCOPED_TRACE(steps);
        NPGUIControlFactory::AllTempLoadLater();
        EXPECT_EQ(NPGUITemplate::WaitingCount(), classes);
        for (size_t i = 0; i < steps; ++i) {
            EXPECT_TRUE(NPGUITemplate::BuildNextWaiting());
        }
        EXPECT_EQ(NPGUITemplate::WaitingCount(), classes - steps);
        expectAllThere();
        EXPECT_EQ(NPGUITemplate::WaitingCount(), 0u);
        EXPECT_FALSE(NPGUITemplate::BuildNextWaiting());
        NPGUIControlFactory::DelTempList();
    }

    // Asked for again before its build, a class is built once, from the newer list.
    NPGUIControlFactory::AllTempLoadLater();
    NPGUIButton::sTemplates.LoadFilesLater({});
    EXPECT_EQ(NPGUITemplate::WaitingCount(), classes);
    EXPECT_TRUE(NPGUIButton::sTemplates.List().empty());
    ASSERT_NE(NPGUIPanel::sGetTemplate("Card"), nullptr);

    // Deleted before they were built, the templates are never built.
    NPGUIControlFactory::AllTempLoadLater();
    NPGUIControlFactory::DelTempList();
    EXPECT_EQ(NPGUITemplate::WaitingCount(), 0u);
    EXPECT_TRUE(NPGUIButton::sTemplates.List().empty());

    // The binary file is read at once.
    NPGUIControlFactory::AllTempLoad();
    ASSERT_TRUE(NPGUIControlFactory::SaveBinTemplates("UI/Template/GUITemplate.bin"));
    NPGUIControlFactory::DelTempList();
    NPConfig::mBinaryLoad = true;
    NPGUIControlFactory::AllTempLoadLater();
    EXPECT_EQ(NPGUITemplate::WaitingCount(), 0u);
    expectAllThere();
}

TEST_F(TemplateTest, TheBinaryTemplateFileAppendsInClassOrder) {
    WriteButtonAndCard();
    NPGUIControlFactory::AllTempLoad();
    ASSERT_TRUE(NPGUIControlFactory::SaveBinTemplates("UI/Template/GUITemplate.bin"));
    NPGUIControlFactory::DelTempList();

    NPConfig::mBinaryLoad = true;
    NPGUIControlFactory::AllTempLoad();
    ASSERT_NE(NPGUIButton::sGetTemplate("Big"), nullptr);
    EXPECT_EQ(NPGUIButton::sGetTemplate("Big")->GetUserText(), "button");
    EXPECT_EQ(NPGUIButton::sGetTemplate("Big")->GetChildren().size(), 1u);
    ASSERT_NE(NPGUIPanel::sGetTemplate("Card"), nullptr);
    // Pages and tab pages link to the panel's templates.
    NPGUITabPage page;
    EXPECT_EQ(page.GetTemplate("Card"), NPGUIPanel::sGetTemplate("Card"));
    EXPECT_EQ(NPGUITab().GetTemplate("Card"), nullptr);

    // The binary lists are not emptied first: a second load appends a second copy.
    NPGUIControlFactory::AllTempLoad();
    EXPECT_EQ(NPGUIButton::sTemplates.List().size(), 2u);

    // Without the file nothing loads, and the XML lists are not used instead.
    NPGUIControlFactory::DelTempList();
    NPConfig::mGUITemplatePath = "Elsewhere/";
    NPGUIControlFactory::AllTempLoad();
    EXPECT_TRUE(NPGUIButton::sTemplates.List().empty());
}

TEST_F(TemplateTest, ADamagedBinaryTemplateFileKeepsWhatCameBeforeAndSaysWhere) {
    testsupport::LogCapture log;
    npgui_test::Bytes b;
    b.U32(1).Append(npgui_test::PlainControlBytes(0xFFFFFFFFu, "Card", 0, 0, 0, 0)).U32(0); // panels
    b.U32(1000000);                                                                         // pictures
    sandbox.Bundle().Write("UI/Template/GUITemplate.bin", b.AsString());
    NPConfig::mBinaryLoad = true;
    NPGUIControlFactory::AllTempLoad();
    EXPECT_NE(NPGUIPanel::sGetTemplate("Card"), nullptr);
    EXPECT_TRUE(log.Contains("UI/Template/GUITemplate.bin"));
}

} // namespace NPGUITemplateTestCases
