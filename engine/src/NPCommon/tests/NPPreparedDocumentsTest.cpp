// Documents parsed ahead: a load takes the helper's document only for the very file it parsed.
#include "NPPreparedDocuments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NPXmlHelper.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace NPPreparedDocumentsTestCases {

namespace {

// The text of the root element's first child, or "<none>".
std::string FirstText(const std::unique_ptr<TiXmlDocument>& doc) {
    if (doc == nullptr || doc->RootElement() == nullptr || doc->RootElement()->FirstChildElement() == nullptr) {
        return "<none>";
    }
    const char* text = doc->RootElement()->FirstChildElement()->GetText();
    return text != nullptr ? text : "";
}

class PreparedDocuments : public ::testing::Test {
protected:
    ~PreparedDocuments() override { NPPreparedDocuments::Drop(); }

    testsupport::FileSandbox mSandbox;
};

// Listed documents are parsed ahead and taken by the loads that read them, through the folder the
// list was read through; comments, blank lines and names that leave the folder are no entries; a
// load through another folder, or of a name not listed, parses the file itself.
TEST_F(PreparedDocuments, ListedDocumentsAreTakenByTheLoadsThatReadThem) {
    mSandbox.Bundle().Write("Config/Start.txt", "# the start's documents\nConfig/a.xml\n\n../outside.xml\nConfig/b.xml\n");
    mSandbox.Bundle().Write("Config/a.xml", "<A><V>one</V></A>");
    mSandbox.Bundle().Write("Config/b.xml", "<B><V>two</V></B>");
    mSandbox.Bundle().Write("Config/c.xml", "<C><V>three</V></C>");
    NPPreparedDocuments::Prepare("Config/Start.txt", R3A_UPDATE_FOLDER);
    NPPreparedDocuments::Wait();
    EXPECT_EQ(FirstText(NPXmlHelper::LoadDocument("Config/a.xml", R3A_UPDATE_FOLDER)), "one");
    EXPECT_EQ(FirstText(NPXmlHelper::LoadDocument("Config/a.xml", R3A_UPDATE_FOLDER)), "one")
        << "a second load parses the file again";
    EXPECT_EQ(FirstText(NPXmlHelper::LoadDocument("Config/b.xml", nullptr)), "two");
    EXPECT_EQ(FirstText(NPXmlHelper::LoadDocument("Config/c.xml", R3A_UPDATE_FOLDER)), "three");
    const NPPreparedDocuments::Report report = NPPreparedDocuments::Drop();
    EXPECT_EQ(report.listed, 2u);
    EXPECT_EQ(report.taken, 1u);
    EXPECT_FALSE(NPPreparedDocuments::Active());
    EXPECT_EQ(NPPreparedDocuments::Drop().listed, 0u) << "nothing is left to drop";
}

// A file changed or replaced after it was parsed ahead, or refused by the parse, is read as it
// now is: the helper's document never stands in for another file.
TEST_F(PreparedDocuments, AFileChangedSinceOrBrokenIsReadAsItIs) {
    mSandbox.Bundle().Write("Config/Start.txt", "Config/a.xml\nConfig/broken.xml\nConfig/missing.xml\n");
    mSandbox.Bundle().Write("Config/a.xml", "<A><V>old</V></A>");
    mSandbox.Bundle().Write("Config/broken.xml", "<A><V>cut");
    NPPreparedDocuments::Prepare("Config/Start.txt", R3A_UPDATE_FOLDER);
    NPPreparedDocuments::Wait();
    mSandbox.Bundle().Write("Config/a.xml", "<A><V>renewed</V></A>");
    EXPECT_EQ(FirstText(NPXmlHelper::LoadDocument("Config/a.xml", R3A_UPDATE_FOLDER)), "renewed");
    EXPECT_EQ(NPXmlHelper::LoadDocument("Config/broken.xml", R3A_UPDATE_FOLDER), nullptr);
    EXPECT_EQ(NPXmlHelper::LoadDocument("Config/missing.xml", R3A_UPDATE_FOLDER), nullptr);
    EXPECT_EQ(NPPreparedDocuments::Drop().taken, 0u);
}

// Without its list the set holds nothing and every load reads its file.
TEST_F(PreparedDocuments, AMissingListPreparesNothing) {
    mSandbox.Bundle().Write("Config/a.xml", "<A><V>one</V></A>");
    NPPreparedDocuments::Prepare("Config/NoList.txt", R3A_UPDATE_FOLDER);
    EXPECT_EQ(FirstText(NPXmlHelper::LoadDocument("Config/a.xml", R3A_UPDATE_FOLDER)), "one");
    const NPPreparedDocuments::Report report = NPPreparedDocuments::Drop();
    EXPECT_EQ(report.listed, 0u);
    EXPECT_EQ(report.taken, 0u);
}

} // namespace

} // namespace NPPreparedDocumentsTestCases
