// The GUI frame references in both value encodings, against bytes and XML text written out by hand
// from the format: a frame file reference is the Guid of its registry entry, never the file id.
#include "NPGUIFrameRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NP2DSFrameFileMgr.h"
#include "NPBinaryStream.h"
#include "NPXmlHelper.h"

namespace NPGUIFrameRefTestCases {

namespace {

// Frame file registry: id 0 holds Guid 7, id 1 Guid 9, id 2 Guid 9 again.
class NPGUIFrameRefTest : public ::testing::Test {
protected:
    // File ids follow the order of these calls, so a further registration belongs after them;
    // otherwise the ids 0, 1 and 2 used throughout the tests shift.
    void SetUp() override {
        NP2DSFrameFileMgr::Init();
        NP2DSFrameFileMgr::sInstance->AddFile(7, "Sprite/", "a.npSprite");
        NP2DSFrameFileMgr::sInstance->AddFile(9, "Sprite/", "b.npSprite");
        // Repeating Guid 9 gives one Guid two file ids, which is what lets the read tests tell
        // that the lookup settles on the earlier one.
        NP2DSFrameFileMgr::sInstance->AddFile(9, "Sprite/", "c.npSprite");
    }
    void TearDown() override { NP2DSFrameFileMgr::ShutDown(); }

    template <class T> static std::vector<uint8_t> Write(const T& value) {
        NPBinaryStream out(64);
        // A non-fatal check is used because gtest's ASSERT macros cannot stand in a function that
        // returns a value.
        EXPECT_TRUE(NPBinHelper::ExportValue(&out, value));
        // Only the bytes up to the stream position were written, so nothing beyond it enters the
        // comparison.
        return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetPosition());
    }

    // The bytes are taken by value so that the stream works on a writable buffer that lives until
    // the read is over. The result is returned unchecked because one test expects a failed read.
    template <class T> static bool Read(std::vector<uint8_t> bytes, T& value) {
        NPBinaryStream in(static_cast<uint32_t>(bytes.size()), bytes.data());
        return NPBinHelper::ImportValue(&in, value);
    }

    static std::string Print(TiXmlDocument& doc) {
        // The second argument asks tinyxml2 for compact output, so the expected text holds no line
        // breaks or indentation.
        tinyxml2::XMLPrinter printer(nullptr, true);
        doc.Print(&printer);
        return printer.CStr();
    }
};

// Guid 9, frame 3, colour A 1, R 0.5, G 0.25, B 0: each a tagged little-endian value.
const std::vector<uint8_t> kRef = {0x04, 0x09, 0x00, 0x00, 0x00, 0x04, 0x03, 0x00, 0x00, 0x00};
// As 32-bit floats these are 0x3F800000 (1), 0x3F000000 (0.5), 0x3E800000 (0.25) and 0. Alpha
// comes first in the stored form.
const std::vector<uint8_t> kColor = {0x04, 0x00, 0x00, 0x80, 0x3F, 0x04, 0x00, 0x00, 0x00, 0x3F,
                                     0x04, 0x00, 0x00, 0x80, 0x3E, 0x04, 0x00, 0x00, 0x00, 0x00};
// The constructor takes R, G, B, A, while the stored order is A, R, G, B; four different values
// make a swapped channel show up.
const NPColor kTint(0.5f, 0.25f, 0.0f, 1.0f);

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(NPGUIFrameRefTest, DefaultIsNoneAndHasNoFrame) {
    const NPGUIFrameRef ref;
    EXPECT_EQ(ref, NPGUIFrameRef::Invalid);
    EXPECT_EQ(ref.GetFileID(), 0xFFFFFFFFu);
    EXPECT_EQ(ref.GetFrameID(), 0xFFFFFFFFu);
    EXPECT_EQ(ref.GetFrame(), nullptr);
    EXPECT_EQ(ref.GetFrameBounding(), NPRect::Empty);
    // A registered file that cannot be loaded holds no frame either.
    EXPECT_EQ(NPGUIFrameRef(0, 0).GetFrame(), nullptr);
    EXPECT_EQ(NPGUIFrameRefWrap().GetColor(), NPColor::White);
}

TEST_F(NPGUIFrameRefTest, BinaryFrameRefIsTenBytesAndTheWrapThirty) {
    // File id 1 is written as its Guid, 9, and not as 1.
    EXPECT_EQ(Write(NPGUIFrameRef(1, 3)), kRef);
    EXPECT_EQ(Write(NPGUIFrameRef()),
              (std::vector<uint8_t>{0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Ten bytes of frame reference are followed by four tagged floats of five bytes each: 10 + 20
    // = 30.
    const std::vector<uint8_t> wrap = Write(NPGUIFrameRefWrap(NPGUIFrameRef(1, 3), kTint));
    EXPECT_EQ(wrap.size(), 30u);
    EXPECT_EQ(wrap, Join(kRef, kColor));
}

TEST_F(NPGUIFrameRefTest, BinaryReadResolvesTheGuidFirstEntryWinning) {
    NPGUIFrameRefWrap wrap;
    ASSERT_TRUE(Read(Join(kRef, kColor), wrap));
    // Guid 9 belongs to ids 1 and 2, and the read gives 1.
    EXPECT_EQ(wrap, NPGUIFrameRefWrap(NPGUIFrameRef(1, 3), kTint));

    // Guid 12 is in no entry: none, the frame id kept as stored.
    NPGUIFrameRef ref(0, 0);
    ASSERT_TRUE(Read({0x04, 0x0C, 0x00, 0x00, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00}, ref));
    EXPECT_EQ(ref, NPGUIFrameRef(NPGUIFrameRef::kNone, 5));

    // A stream that ends inside the frame id leaves it as it was and says so.
    NPGUIFrameRef cut(2, 8);
    // The file reference is complete and Guid 7 becomes id 0, but only one of the frame id's four
    // bytes is there. A failed read can therefore leave the target half updated: from (2, 8) to
    // (0, 8).
    EXPECT_FALSE(Read({0x04, 0x07, 0x00, 0x00, 0x00, 0x04, 0x01}, cut));
    EXPECT_EQ(cut, NPGUIFrameRef(0, 8));
}

TEST_F(NPGUIFrameRefTest, XmlWritesResfileAsTheGuidAndTheWrapAsFrameThenColor) {
    auto doc = NPXmlHelper::NewDocument();
    NPXmlHelper::ExportValue(doc.get(), "Frame", NPGUIFrameRef(1, 3));
    // A reference to no file is still written out, with 0xFFFFFFFF in decimal, so a reader can
    // tell it from an absent element.
    NPXmlHelper::ExportValue(doc.get(), "Back", NPGUIFrameRefWrap(NPGUIFrameRef(), kTint));
    EXPECT_EQ(Print(*doc), "<Frame Resfile=\"9\" Frameid=\"3\"/>"
                           "<Back><Frame Resfile=\"4294967295\" Frameid=\"4294967295\"/>"
                           "<Color A=\"1\" R=\"0.5\" G=\"0.25\" B=\"0\"/></Back>");
}

TEST_F(NPGUIFrameRefTest, XmlReadTakesResfileOverPathAndLeavesWhatIsAbsent) {
    const std::string xml = "<Back><Frame Path=\"Sprite/\" File=\"a.npSprite\" ID=\"4\" Resfile=\"9\"/>"
                            "<Color A=\"0.5\" R=\"1\" G=\"0\" B=\"1\"/></Back>"
                            "<None><Frame Resfile=\"4294967295\" Frameid=\"6\"/></None>"
                            "<Empty/>";
    auto doc = NPXmlHelper::ParseDocument(xml.data(), xml.size());
    ASSERT_NE(doc, nullptr);

    NPGUIFrameRefWrap back;
    ASSERT_NE(NPXmlHelper::ImportValue(doc.get(), "Back", back), nullptr);
    // Path and File name the entry with id 0, yet Resfile 9 wins and gives id 1. With no Frameid
    // present, the ID attribute supplies frame 4.
    EXPECT_EQ(back, NPGUIFrameRefWrap(NPGUIFrameRef(1, 4), NPColor(1.0f, 0.0f, 1.0f, 0.5f)));

    // The targets start with values of their own, so that whatever the XML leaves out can be seen
    // to stay; here that is the colour.
    NPGUIFrameRefWrap none(NPGUIFrameRef(0, 0), kTint);
    NPXmlHelper::ImportValue(doc.get(), "None", none);
    EXPECT_EQ(none, NPGUIFrameRefWrap(NPGUIFrameRef(NPGUIFrameRef::kNone, 6), kTint));

    NPGUIFrameRefWrap empty(NPGUIFrameRef(2, 2), kTint);
    // A present but empty element is found and returned, while a missing one gives null; neither
    // changes the target.
    EXPECT_NE(NPXmlHelper::ImportValue(doc.get(), "Empty", empty), nullptr);
    EXPECT_EQ(empty, NPGUIFrameRefWrap(NPGUIFrameRef(2, 2), kTint));
    NPGUIFrameRef missing(2, 2);
    EXPECT_EQ(NPXmlHelper::ImportValue(doc.get(), "Missing", missing), nullptr);
    EXPECT_EQ(missing, NPGUIFrameRef(2, 2));
}

TEST_F(NPGUIFrameRefTest, XmlAndBinaryRoundTrip) {
    // File id 0 is used because its Guid occurs once. Id 2 would come back as 1, since both share
    // Guid 9.
    const NPGUIFrameRefWrap wrap(NPGUIFrameRef(0, 11), NPColor(0.25f, 0.5f, 0.75f, 1.0f));
    auto doc = NPXmlHelper::NewDocument();
    NPXmlHelper::ExportValue(doc.get(), "Back", wrap);
    NPGUIFrameRefWrap fromXml;
    NPXmlHelper::ImportValue(doc.get(), "Back", fromXml);
    EXPECT_EQ(fromXml, wrap);
    NPGUIFrameRefWrap fromBin;
    EXPECT_TRUE(Read(Write(wrap), fromBin));
    EXPECT_EQ(fromBin, wrap);
}

} // namespace NPGUIFrameRefTestCases
