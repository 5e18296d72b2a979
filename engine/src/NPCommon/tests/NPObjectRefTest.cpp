/*
 * Tests the run-time type records that let engine objects be identified and cast without C++ RTTI,
 * together with the ownership basics of the common base class. Each class has a static record that
 * points to its parent's record, and a kind test climbs this chain from the object's own record.
 * Small classes defined here give the chain enough depth and cover a class without a record. The
 * rest checks destruction, reference counts, names and ids, and the palette's copy of its entries.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "NPColorPalette.h"
#include "NPIDAllocator.h"
#include "NPObjectNEK.h"
#include "NPObjectRef.h"

namespace NPObjectRefTestCases {

namespace {

// A named resource two levels below NPObjectNEK, like a texture kind.
class FakeTexture : public NPObjectNEK {
public:
    // Belongs with the NP_IMPLEMENT_RTTI line below the class, whose second argument names the
    // parent that the kind tests climb to.
    NP_DECLARE_RTTI
    explicit FakeTexture(bool* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~FakeTexture() override {
        if (mDestroyed != nullptr) {
            *mDestroyed = true;
        }
    }

private:
    // Points to a flag of the test, which must outlive the object; null when the test does not
    // care about destruction.
    bool* mDestroyed;
};
NP_IMPLEMENT_RTTI(FakeTexture, NPObjectNEK)

class FakeSourceTexture : public FakeTexture {
public:
    // Without its own record this class would answer as FakeTexture, and the parent check further
    // down would fail.
    NP_DECLARE_RTTI
    using FakeTexture::FakeTexture;
};
NP_IMPLEMENT_RTTI(FakeSourceTexture, FakeTexture)

// Declares no record of its own, so it answers with NPObjectRef's.
class PlainObject : public NPObjectRef {};

// Same name as a real record, different address: type tests must not match it.
const NPRTTI kImpostorNEK("NPObjectNEK", &NPObjectRef::sRTTI);

struct KindCase {
    const char* name;
    // Creates a new object for its case; the test takes ownership of it.
    std::function<NPObjectRef*()> make;
    const NPRTTI* type;
    bool expected;
};

class NPObjectRefKindTest : public ::testing::TestWithParam<KindCase> {};

// A matching cast has to return the very same pointer and any other cast null, through both the
// const and the non-const overload.
TEST_P(NPObjectRefKindTest, IsSubKindOfAndDynamicCastAgree) {
    const KindCase& c = GetParam();
    std::unique_ptr<NPObjectRef> object(c.make());
    EXPECT_EQ(NPObjectRef::IsSubKindOf(c.type, object.get()), c.expected);
    EXPECT_EQ(NPObjectRef::DynamicCast(c.type, object.get()), c.expected ? object.get() : nullptr);
    const NPObjectRef* constObject = object.get();
    EXPECT_EQ(NPObjectRef::DynamicCast(c.type, constObject), c.expected ? constObject : nullptr);
}

// Has static storage, so the lambdas in the table can use it without capturing anything.
const NPColorPalette::Entry kOneEntry[1] = {{1, 2, 3, 4}};

// The search only goes upwards. GrandchildIsNEK climbs from FakeSourceTexture over FakeTexture to
// NPObjectNEK and matches, while BaseIsNotDerived starts at FakeTexture and never meets the record
// of the class below it.
INSTANTIATE_TEST_SUITE_P(
    Chains, NPObjectRefKindTest,
    ::testing::Values(
        KindCase{"AllocatorIsObjectRef", [] { return new NPIDAllocator(4); }, &NPObjectRef::sRTTI, true},
        KindCase{"AllocatorIsNotNEK", [] { return new NPIDAllocator(4); }, &NPObjectNEK::sRTTI, false},
        KindCase{"PaletteIsObjectRef", [] { return new NPColorPalette(false, 1, kOneEntry); },
                 &NPObjectRef::sRTTI, true},
        KindCase{"PaletteIsNotAllocator", [] { return new NPColorPalette(false, 1, kOneEntry); },
                 &NPIDAllocator::sRTTI, false},
        KindCase{"TextureIsNEK", [] { return new FakeTexture(); }, &NPObjectNEK::sRTTI, true},
        KindCase{"TextureIsObjectRef", [] { return new FakeTexture(); }, &NPObjectRef::sRTTI, true},
        KindCase{"OwnClassCounts", [] { return new FakeTexture(); }, &FakeTexture::sRTTI, true},
        KindCase{"BaseIsNotDerived", [] { return new FakeTexture(); }, &FakeSourceTexture::sRTTI, false},
        KindCase{"GrandchildIsNEK", [] { return new FakeSourceTexture(); }, &NPObjectNEK::sRTTI, true},
        KindCase{"NEKIsNotTexture", [] { return new NPObjectNEK(); }, &FakeTexture::sRTTI, false},
        KindCase{"ComparedByAddressNotName", [] { return new NPObjectNEK(); }, &kImpostorNEK, false},
        KindCase{"NoOwnRecordAnswersBase", [] { return new PlainObject(); }, &NPObjectRef::sRTTI, true},
        KindCase{"NoOwnRecordIsNotNEK", [] { return new PlainObject(); }, &NPObjectNEK::sRTTI, false}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Even the root type, which matches every real object, does not match null, so callers can cast
// without checking first.
TEST(NPObjectRefTest, NullObjectIsNoKindAndCastsToNull) {
    NPObjectRef* none = nullptr;
    const NPObjectRef* constNone = nullptr;
    EXPECT_FALSE(NPObjectRef::IsSubKindOf(&NPObjectRef::sRTTI, none));
    EXPECT_EQ(NPObjectRef::DynamicCast(&NPObjectRef::sRTTI, none), nullptr);
    EXPECT_EQ(NPObjectRef::DynamicCast(&NPObjectRef::sRTTI, constNone), nullptr);
    EXPECT_EQ(NPDynamicCast<FakeTexture>(none), nullptr);
}

TEST(NPObjectRefTest, TypedCastGivesTheObjectAsItsClass) {
    FakeSourceTexture texture;
    NPObjectRef* asBase = &texture;
    EXPECT_EQ(NPDynamicCast<FakeTexture>(asBase), &texture);
    // The allocator is on another branch under the same root, so sharing NPObjectRef is not enough
    // for a cast.
    EXPECT_EQ(NPDynamicCast<NPIDAllocator>(asBase), nullptr);
}

TEST(NPObjectRefTest, RecordsCarryClassNamesAndParents) {
    EXPECT_STREQ(NPObjectRef::sRTTI.GetName(), "NPObjectRef");
    EXPECT_EQ(NPObjectRef::sRTTI.GetParent(), nullptr);
    const NPRTTI* children[] = {&NPObjectNEK::sRTTI, &NPIDAllocator::sRTTI, &NPColorPalette::sRTTI};
    const char* names[] = {"NPObjectNEK", "NPIDAllocator", "NPColorPalette"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(children[i]->GetName(), names[i]);
        EXPECT_EQ(children[i]->GetParent(), &NPObjectRef::sRTTI);
    }
    FakeSourceTexture texture;
    EXPECT_EQ(texture.GetRTTI(), &FakeSourceTexture::sRTTI);
    // Asks through a base reference and still gets the record of the real class, whose parent is
    // FakeTexture. NPObjectRef's own record would have a null parent.
    EXPECT_EQ(static_cast<const NPObjectRef&>(texture).GetRTTI()->GetParent(), &FakeTexture::sRTTI);
}

TEST(NPObjectRefTest, DeleteThisRunsTheMostDerivedDestructor) {
    bool destroyed = false;
    NPObjectRef* object = new FakeSourceTexture(&destroyed);
    // The object must come from new, since this call destroys it, and must not be used afterwards.
    // The flag is set in FakeTexture's destructor, although the call is made through the base
    // pointer.
    object->DeleteThis();
    EXPECT_TRUE(destroyed);
    NPDeleteThis(nullptr); // accepted and ignored
}

TEST(NPObjectRefTest, EveryObjectStartsWithOneOwner) {
    NPObjectNEK original(7, "a");
    // The copy is an object in its own right and starts with its own count of 1.
    NPObjectNEK copy(original);
    EXPECT_EQ(original.GetRefCount(), 1);
    EXPECT_EQ(copy.GetRefCount(), 1);
}

TEST(NPObjectNEKTest, FreshObjectHasUnsetIdAndEmptyName) {
    NPObjectNEK fresh;
    // An unset id has all 32 bits set; it is not 0.
    EXPECT_EQ(fresh.GetID(), 0xFFFFFFFFu);
    EXPECT_EQ(fresh.GetName(), "");
    NPObjectNEK named(12, "Logo");
    EXPECT_EQ(named.GetID(), 12u);
    EXPECT_EQ(named.GetName(), "Logo");
}

TEST(NPColorPaletteTest, CopiesTheCallersEntries) {
    auto entries = std::make_unique<NPColorPalette::Entry[]>(256);
    for (int i = 0; i < 256; ++i) {
        // Red counts up while green counts down, so swapped channels or shifted entries would
        // show: entry 200 has red 200 and green 255 - 200 = 55.
        entries[i] = NPColorPalette::Entry{uint8_t(i), uint8_t(255 - i), 7, 0};
    }
    NPColorPalette palette(false, 256, entries.get());
    entries.reset(); // the palette must not point into the caller's array
    ASSERT_EQ(palette.GetCount(), 256u);
    EXPECT_FALSE(palette.GetFlag());
    EXPECT_EQ(palette.GetEntries()[200].r, 200);
    EXPECT_EQ(palette.GetEntries()[200].g, 55);
    EXPECT_EQ(palette.GetEntries()[255].b, 7);
}

} // namespace

} // namespace NPObjectRefTestCases
