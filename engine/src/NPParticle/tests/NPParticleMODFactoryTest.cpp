/*
 * Checks that the factory builds the right particle module for each type hash and that modules
 * survive saving, loading and cloning. One hand-typed table drives the parameterised tests: each
 * takes a row, builds a module from its hash and compares its type data, XML form or clone. Plain
 * tests then hold the table against the factory's own entries and against a separate hash routine.
 * The XML tests read short literals into concrete modules to pin absent settings and curve slopes.
 * The last test covers run-time state, which a clone or a reset must start afresh.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "NPParticleCircleSpawnMOD.h"
#include "NPParticleCurvedAlphaMOD.h"
#include "NPParticleMOD.h"
#include "NPParticleMODFactory.h"
#include "NPParticleMODTestSupport.h"
#include "NPParticleSeedLocationMOD.h"
#include "NPXmlHelper.h"

namespace NPParticleMODFactoryTestCases {

namespace {

// One row of the expected table, and the parameter type of ModuleClassTest. A new module class
// needs a row here, and the two expected counts of 27 further down must grow with it.
struct ClassCase {
    uint32_t hash;
    const char* name;
    bool born;                     // does something at birth
    bool tick;                     // does something every frame
    std::vector<std::string> keys; // setting keys in the order they are written
};

// The file format's table, typed in by hand.
const std::vector<ClassCase>& Classes() {
    // Built on the first call and then shared, so it is ready no matter whether a test or the
    // suite registration asks first. Rows may stand in any order, but the keys inside a row may
    // not.
    static const std::vector<ClassCase> kClasses = {
        {0x2794B9EF,
         "NPParticleAttractAccelMOD",
         false,
         true,
         {"AttractLocationX", "AttractLocationY", "AttractLocationZ", "AttractPower", "AttractKillZone"}},
        {0xABCDD4B8,
         "NPParticleSeedAccelMOD",
         true,
         false,
         {"MinBaseAccelX", "MinBaseAccelY", "MinBaseAccelZ", "MaxBaseAccelX", "MaxBaseAccelY",
          "MaxBaseAccelZ"}},
        {0x383F6C77,
         "NPParticleSineAccelMOD",
         false,
         true,
         {"BaseAccelX", "BaseAccelY", "BaseAccelZ", "Cycle"}},
        {0xFD70FB4D, "NPParticleDampingAccelMOD", false, true, {"DampingSize"}},
        {0xBB55B0F7,
         "NPParticleSeedVelocityMOD",
         true,
         false,
         {"MinBaseVelocityX", "MinBaseVelocityY", "MinBaseVelocityZ", "MaxBaseVelocityX", "MaxBaseVelocityY",
          "MaxBaseVelocityZ", "MinMultiplier", "MaxMultiplier"}},
        {0xBEEED874,
         "NPParticleAttractVelocityMOD",
         false,
         true,
         {"AttractLocationX", "AttractLocationY", "AttractLocationZ", "CurveAttractPower"}},
        {0x6629E4C8, "NPParticleHorizontalStopMOD", false, true, {"MinStopThreshold", "MaxStopThreshold"}},
        {0x29BAB14E,
         "NPParticleSeedLocationMOD",
         true,
         false,
         {"MinBaseLocationX", "MinBaseLocationY", "MinBaseLocationZ", "MaxBaseLocationX", "MaxBaseLocationY",
          "MaxBaseLocationZ"}},
        {0xD4F63E01,
         "NPParticleOrbitLocationMOD",
         true,
         true,
         {"OrbitX", "OrbitY", "OrbitRate", "OrbitOffset"}},
        {0x85849DEA,
         "NPParticleCircleSpawnMOD",
         true,
         false,
         {"AngleDelta", "CircleRadius", "MinRadialAccel", "MaxRadialAccel", "MinTangentAccel",
          "MaxTangentAccel", "MinRadialVelocity", "MaxRadialVelocity", "MinArcAngle", "MaxArcAngle",
          "DistributeDelta", "InitialAngle"}},
        {0xBF3738CF,
         "NPParticleEllipseSpawnMod",
         true,
         false,
         {"AngleDelta", "EllipseAxisX", "EllipseAxisY", "MinRadialAccel", "MaxRadialAccel", "MinTangentAccel",
          "MaxTangentAccel", "MinRadialVelocity", "MaxRadialVelocity", "MinArcAngle", "MaxArcAngle"}},
        {0x14474AFD, "NPParticleSeedLifetimeMOD", true, false, {"MinBaseLifetime", "MaxBaseLifetime"}},
        {0x61334946,
         "NPParticleSeedRotation2DMOD",
         true,
         false,
         {"MinSpinRate", "MaxSpinRate", "MinInitSpin", "MaxInitSpin"}},
        {0xC1368471,
         "NPParticleFixedColorMOD",
         true,
         false,
         {"BaseColorA", "BaseColorR", "BaseColorG", "BaseColorB"}},
        {0xFB12331C,
         "NPParticleSeedColorMOD",
         true,
         false,
         {"MinBaseColorA", "MinBaseColorR", "MinBaseColorG", "MinBaseColorB", "MaxBaseColorA",
          "MaxBaseColorR", "MaxBaseColorG", "MaxBaseColorB"}},
        {0x27453D9B,
         "NPParticleOverLifeColorMOD",
         false,
         true,
         {"MinBaseColorA", "MinBaseColorR", "MinBaseColorG", "MinBaseColorB", "MaxBaseColorA",
          "MaxBaseColorR", "MaxBaseColorG", "MaxBaseColorB", "FadeBeginTime"}},
        {0x85FAB0A2, "NPParticleCurvedColorMOD", false, true, {"CurveR", "CurveG", "CurveB", "CurveA"}},
        {0xC82A0E7B, "NPParticleCurvedAlphaMOD", false, true, {"CurveA"}},
        {0x8FC2AA86,
         "NPParticleSeedSizeMOD",
         true,
         false,
         {"MinBaseSizeX", "MinBaseSizeY", "MaxBaseSizeX", "MaxBaseSizeY"}},
        {0x13CB2444, "NPParticleUniformSeedSizeMOD", true, false, {"MinBaseSize", "MaxBaseSize"}},
        {0xD42B5A2A,
         "NPParticleOverLifeSizeMOD",
         false,
         true,
         {"MinBaseSizeX", "MinBaseSizeY", "MaxBaseSizeX", "MaxBaseSizeY", "FadeBeginTime"}},
        {0xA36FC378,
         "NPParticleUniformOverLifeSizeMOD",
         false,
         true,
         {"MinBaseSize", "MaxBaseSize", "FadeBeginTime"}},
        {0x51916D2F, "NPParticleCurvedSizeMOD", false, true, {"CurveX", "CurveY"}},
        {0x85E88758, "NPParticleCurvedUniformSizeMOD", false, true, {"CurveSize"}},
        {0x4BB9A385, "NPParticleFlipbookUVMOD", true, true, {"Framerate", "Loop", "StartTile"}},
        {0x03850CB0, "NPParticleScrollAnimMOD", false, true, {"SpeedU", "SpeedV", "Loop"}},
        {0x67E0030C, "NPParticleTileSubTexMOD", true, false, {"TileIndex"}},
    };
    return kClasses;
}

// Visits direct children only, so a curve counts once under its own name and its CurveKey children
// stay out of the list. The result keeps document order and is empty for an element without child
// elements.
std::vector<std::string> ChildNames(TiXmlElement* element) {
    std::vector<std::string> names;
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        names.push_back(child->Name());
    }
    return names;
}

// Two documents can be compared in one step as text, which covers attributes, their order and
// nested curve keys. The copy into std::string is needed because CStr points into the printer,
// which is destroyed on return.
std::string Print(TiXmlDocument& doc) {
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    return printer.CStr();
}

class ModuleClassTest : public ::testing::TestWithParam<ClassCase> {};

// Checks the link both ways: the hash builds the named class, and the built module reports the
// same hash back.
TEST_P(ModuleClassTest, HashBuildsItsClassWithItsOperations) {
    const ClassCase& c = GetParam();
    std::unique_ptr<NPParticleMOD> module = NPParticleMOD::CreateByTypeHash(c.hash);
    ASSERT_NE(module, nullptr);
    EXPECT_STREQ(module->GetRTTI()->GetName(), c.name);
    // The parent must be NPParticleMOD itself, so putting a shared base class in between would
    // fail here.
    EXPECT_EQ(module->GetRTTI()->GetParent(), &NPParticleMOD::sRTTI);
    EXPECT_EQ(module->GetTypeHash(), c.hash);
    // These flags are compared in both senses, so claiming an operation the row denies fails just
    // like missing one. NPParticleOrbitLocationMOD and NPParticleFlipbookUVMOD are the two rows
    // that expect both.
    EXPECT_EQ(module->HasBorn(), c.born);
    EXPECT_EQ(module->HasTick(), c.tick);
    EXPECT_TRUE(module->GetName().empty());
}

TEST_P(ModuleClassTest, SavesTypeHashNameAndEveryKeyInOrder) {
    const ClassCase& c = GetParam();
    std::unique_ptr<NPParticleMOD> module = NPParticleMOD::CreateByTypeHash(c.hash);
    ASSERT_NE(module, nullptr);
    module->SetName(L"a b");
    auto doc = NPXmlHelper::NewDocument();
    TiXmlElement* mod = doc->NewElement("MOD");
    doc->InsertEndChild(mod);
    ASSERT_TRUE(module->SaveIntoXML(mod));
    EXPECT_STREQ(mod->Attribute("Type"), c.name);
    // The hash is saved in decimal, not in the hex of the table: 0x29BAB14E becomes 700100942.
    EXPECT_EQ(std::string(mod->Attribute("Hash")), std::to_string(c.hash));
    EXPECT_STREQ(mod->Attribute("Name"), "a b");
    // Vector equality is strict, so a missing, extra or swapped key fails.
    EXPECT_EQ(ChildNames(mod), c.keys);

    // Loading what was saved into a fresh module and saving again gives the same element.
    std::unique_ptr<NPParticleMOD> loaded = NPParticleMOD::CreateByTypeHash(c.hash);
    ASSERT_TRUE(loaded->LoadFromXML(mod));
    EXPECT_EQ(loaded->GetName(), L"a b");
    auto again = NPXmlHelper::NewDocument();
    TiXmlElement* mod2 = again->NewElement("MOD");
    again->InsertEndChild(mod2);
    loaded->SaveIntoXML(mod2);
    // Comparing printed text is stricter than comparing values: each number has to come out in the
    // same characters after the trip.
    EXPECT_EQ(Print(*again), Print(*doc));
}

// The settings are changed before cloning, because a Clone that merely built a new default module
// would otherwise pass.
TEST_P(ModuleClassTest, CloneKeepsSettingsAndDropsName) {
    const ClassCase& c = GetParam();
    std::unique_ptr<NPParticleMOD> module = NPParticleMOD::CreateByTypeHash(c.hash);
    // Every float setting to 0.25 and every other value to a non-default, through the file form.
    auto src = NPXmlHelper::NewDocument();
    TiXmlElement* in = src->NewElement("MOD");
    src->InsertEndChild(in);
    // Saving first yields an element with the class's own keys, so the loop below can edit values
    // without knowing which class it has.
    module->SaveIntoXML(in);
    for (TiXmlElement* child = in->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        // The curve check has to come first. A curve element holds child elements instead of text,
        // so GetText would return null, and a std::string cannot be built from null. Only the
        // first key of each curve is changed.
        if (child->FirstChildElement("CurveKey") != nullptr) {
            child->FirstChildElement("CurveKey")->SetAttribute("Ret", "0.25");
        } else if (std::string(child->GetText()) == "True") {
            child->SetText("False");
        } else {
            // A plain 3 can be read both as a float and as an integer, so one text serves either
            // kind of setting.
            child->SetText("3");
        }
    }
    module->LoadFromXML(in);
    // Without a name on the source, the empty name of the copy would prove nothing.
    module->SetName(L"named");

    std::unique_ptr<NPParticleMOD> copy = module->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRTTI(), module->GetRTTI());
    EXPECT_TRUE(copy->GetName().empty());
    // The name is saved as an attribute, so it has to go before the two texts can match.
    module->SetName(L"");
    auto a = NPXmlHelper::NewDocument();
    auto b = NPXmlHelper::NewDocument();
    TiXmlElement* ea = a->NewElement("MOD");
    TiXmlElement* eb = b->NewElement("MOD");
    a->InsertEndChild(ea);
    b->InsertEndChild(eb);
    module->SaveIntoXML(ea);
    copy->SaveIntoXML(eb);
    EXPECT_EQ(Print(*a), Print(*b));
}

INSTANTIATE_TEST_SUITE_P(AllClasses, ModuleClassTest, ::testing::ValuesIn(Classes()),
                         [](const ::testing::TestParamInfo<ClassCase>& info) {
                             // GoogleTest wants unique test names made of letters, digits and
                             // underscores. Class names fit that, but a class listed twice in the
                             // table would clash here.
                             return std::string(info.param.name);
                         });

// Goes from the factory's entries to the table. The other direction, that each tabled hash builds
// a module, is covered by ModuleClassTest.
TEST(ParticleModFactory, KnowsExactlyTheTabledHashes) {
    std::set<uint32_t> tabled;
    for (const ClassCase& c : Classes()) {
        tabled.insert(c.hash);
    }
    // The set drops duplicates, so a size of 27 also shows that no two rows share a hash.
    ASSERT_EQ(tabled.size(), 27u);
    ASSERT_EQ(NPParticleMODFactory::EntryCount(), 27u);
    for (size_t i = 0; i < NPParticleMODFactory::EntryCount(); ++i) {
        EXPECT_EQ(tabled.count(NPParticleMODFactory::Entries()[i].typeHash), 1u);
    }
}

// 32-bit MurmurHash2, written here from its published description, to cross-check the typed table:
// the format says exactly 14 of the classes are named by the hash of their class name with seed
// 0xC0DE.
uint32_t MurmurHash2(const std::string& text, uint32_t seed) {
    const uint32_t m = 0x5BD1E995u;
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    uint32_t h = seed ^ static_cast<uint32_t>(n);
    while (n >= 4) {
        // The word is put together byte by byte, lowest first, so the result does not depend on
        // the machine's byte order. The cast on the last byte keeps a value of 128 or more from
        // being shifted into the sign bit of an int.
        uint32_t k = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24);
        k *= m;
        k ^= k >> 24;
        k *= m;
        h *= m;
        h ^= k;
        data += 4;
        n -= 4;
    }
    // Up to three bytes are left here, and the checks build on each other: three bytes pass
    // through each step, one byte only through the last. NPParticleAttractAccelMOD has 25
    // characters, so it takes six blocks and leaves one byte. With nothing left, the extra
    // multiplication is skipped too.
    if (n == 3) {
        h ^= static_cast<uint32_t>(data[2]) << 16;
    }
    if (n >= 2) {
        h ^= static_cast<uint32_t>(data[1]) << 8;
    }
    if (n >= 1) {
        h ^= data[0];
        h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

TEST(ParticleModFactory, FourteenHashesAreTheClassNameHash) {
    int matching = 0;
    for (const ClassCase& c : Classes()) {
        matching += MurmurHash2(c.name, 0xC0DEu) == c.hash ? 1 : 0;
    }
    // The count is exact, so a slip in one matching name or hash drops it to 13 and fails. The
    // remaining 13 rows are expected not to match.
    EXPECT_EQ(matching, 14);
}

TEST(ParticleModFactory, UnknownHashGivesNull) {
    // Three of these sit right beside tabled values, one below and one above 0x2794B9EF and one
    // below 0xBF3738CF, so the lookup must match exactly and not pick the nearest entry.
    for (uint32_t hash : {0u, 0xFFFFFFFFu, 0x2794B9EEu, 0x2794B9F0u, 0xBF3738CEu}) {
        EXPECT_EQ(NPParticleMOD::CreateByTypeHash(hash), nullptr) << hash;
    }
}

TEST(ParticleModXml, ReadsHandWrittenSettingsAndKeepsAbsentOnes) {
    // The Type text names no class, yet loading must succeed, because the module object already
    // exists. The number in Hash is the decimal form of 0x29BAB14E, the row of
    // NPParticleSeedLocationMOD.
    const char* text = "<MOD Type=\"ignored\" Hash=\"700100942\" Name=\"left|side\">"
                       "<MinBaseLocationX>-4.5</MinBaseLocationX>"
                       "<MaxBaseLocationY>12</MaxBaseLocationY>"
                       "</MOD>";
    auto doc = NPXmlHelper::ParseDocument(text, std::strlen(text));
    ASSERT_NE(doc, nullptr);
    NPParticleSeedLocationMOD module;
    // This key is absent from the text, so the 7 must survive. A load that first cleared the
    // settings would leave 0.
    module.mMaxBaseLocationX = 7.0f;
    ASSERT_TRUE(module.LoadFromXML(doc->FirstChildElement("MOD")));
    EXPECT_EQ(module.GetName(), L"left|side"); // attribute form: no bar substitution
    EXPECT_FLOAT_EQ(module.mMinBaseLocationX, -4.5f);
    EXPECT_FLOAT_EQ(module.mMaxBaseLocationY, 12.0f);
    EXPECT_FLOAT_EQ(module.mMaxBaseLocationX, 7.0f);
    EXPECT_FLOAT_EQ(module.mMinBaseLocationY, 0.0f);
}

// The file holds angles and the module holds slopes, which are the tangents of those angles: 45
// gives 1, -45 gives -1 and 60 gives about 1.7320508. Saving must apply the inverse, so the same
// degrees come out again.
TEST(ParticleModXml, CurveKeysReadSlopesAsDegreesAndWriteThemBack) {
    const char* text = "<MOD Hash=\"3358199419\"><CurveA>"
                       "<CurveKey Mode=\"1\" Key=\"0\" Ret=\"0.5\" Enter=\"45\" Leave=\"-45\"/>"
                       "<CurveKey Mode=\"0\" Key=\"1\" Ret=\"0\" Enter=\"0\" Leave=\"60\"/>"
                       "</CurveA></MOD>";
    auto doc = NPXmlHelper::ParseDocument(text, std::strlen(text));
    ASSERT_NE(doc, nullptr);
    NPParticleCurvedAlphaMOD module;
    ASSERT_TRUE(module.LoadFromXML(doc->FirstChildElement("MOD")));
    const auto& points = module.mCurveA.GetPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].mode, 1u);
    EXPECT_FLOAT_EQ(points[0].value, 0.5f);
    EXPECT_NEAR(points[0].enterSlope, 1.0f, 1e-6);
    EXPECT_NEAR(points[0].leaveSlope, -1.0f, 1e-6);
    EXPECT_NEAR(points[1].leaveSlope, 1.7320508f, 1e-5);

    auto out = NPXmlHelper::NewDocument();
    TiXmlElement* mod = out->NewElement("MOD");
    out->InsertEndChild(mod);
    module.SaveIntoXML(mod);
    TiXmlElement* first = mod->FirstChildElement("CurveA")->FirstChildElement("CurveKey");
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->FloatAttribute("Enter"), 45.0f);
    EXPECT_FLOAT_EQ(first->FloatAttribute("Leave"), -45.0f);
    EXPECT_FLOAT_EQ(first->NextSiblingElement("CurveKey")->FloatAttribute("Leave"), 60.0f);
}

TEST(ParticleModXml, AbsentCurveKeepsTheCurve) {
    // An empty curve samples 0 and would hide every particle; a missing key keeps the default.
    const char* text = "<MOD Hash=\"3358199419\"/>";
    auto doc = NPXmlHelper::ParseDocument(text, std::strlen(text));
    NPParticleCurvedAlphaMOD module;
    module.LoadFromXML(doc->FirstChildElement("MOD"));
    // Two points and a value of 1 halfway belong to the curve the module is constructed with, so
    // the load must not have emptied or replaced it.
    ASSERT_EQ(module.mCurveA.GetPoints().size(), 2u);
    EXPECT_FLOAT_EQ(module.mCurveA.Sample(0.5f), 1.0f);
}

// mSpawnAngle is progress made while spawning and not a setting, so Clone must not carry it over.
TEST(ParticleModClone, SpawnAngleRestartsInCopyAndAfterReset) {
    modtest::SpriteSource source;
    NPParticleCircleSpawnMOD circle;
    circle.mAngleDelta = 90.0f;
    circle.mInitialAngle = 0.0f;
    // Each birth moves the angle on by mAngleDelta, so three births give 3 x 90 = 270. Stopping
    // short of a full turn matters, as a fourth birth would wrap to 0 and hide a missing restart.
    for (int i = 0; i < 3; ++i) {
        NPSpriteParticle p = modtest::NewParticle();
        circle.Born(&p, &source);
    }
    EXPECT_FLOAT_EQ(circle.mSpawnAngle, 270.0f);
    auto copy = circle.Clone();
    EXPECT_FLOAT_EQ(static_cast<NPParticleCircleSpawnMOD*>(copy.get())->mSpawnAngle, 0.0f);
    // Reset goes back to mInitialAngle, which is 0 here.
    circle.Reset();
    EXPECT_FLOAT_EQ(circle.mSpawnAngle, 0.0f);
}

} // namespace

} // namespace NPParticleMODFactoryTestCases
