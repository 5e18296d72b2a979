// The binary value encoding against byte vectors written out by hand from the format's rules
// (tag = width, little-endian, IEEE floats, colours A R G B), not produced by the writer under test.
#include "NPBinHelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "NPBinaryStream.h"

namespace NPBinHelperTestCases {

namespace {

// Turns spaced hex into bytes, two digits to a byte: "C8" gives 12 * 16 + 8 = 200. Spaces are
// skipped wherever they stand, so they carry no meaning. An odd last digit is dropped, and a
// character that is not a hex digit makes std::stoi throw.
std::vector<uint8_t> Bytes(const std::string& hex) {
    std::vector<uint8_t> out;
    unsigned value = 0;
    int n = 0;
    for (char c : hex) {
        if (c == ' ') {
            continue;
        }
        value = value * 16 + static_cast<unsigned>(std::stoi(std::string(1, c), nullptr, 16));
        if (++n == 2) {
            out.push_back(static_cast<uint8_t>(value));
            value = 0;
            n = 0;
        }
    }
    return out;
}

// The inverse of Bytes in one fixed spelling: upper case, single spaces, none at the ends.
// Comparing two results of it makes a failure print readable bytes. No bytes give an empty string.
std::string Hex(const uint8_t* data, size_t size) {
    std::string out;
    // Exactly a space, two digits and the terminating zero.
    char buf[4];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(buf, sizeof buf, i == 0 ? "%02X" : " %02X", data[i]);
        out += buf;
    }
    return out;
}

// What a writer puts on a fresh memory stream, as spaced hex.
std::string Written(const std::function<void(NPStream*)>& write) {
    // Far more room than any vector here needs (the longest is 90 bytes), so a writer does not run
    // into the end of the stream.
    NPBinaryStream stream(4096);
    write(&stream);
    // The position after writing is the number of bytes written, so the unused rest of the buffer
    // stays out of the comparison.
    return Hex(stream.GetData(), stream.GetPosition());
}

// A memory stream holding exactly the given bytes, so any read past them would be caught.
struct Input {
    explicit Input(const std::string& hex)
        : bytes(Bytes(hex)), stream(uint32_t(bytes.size()), bytes.data()) {}
    // Must stay declared before stream: members are initialised in declaration order, and stream
    // is built from this vector's size and data.
    std::vector<uint8_t> bytes;
    NPBinaryStream stream;
};

// Red 1, green 0.5, blue 0, alpha 0.25. The four channels differ, so two of them swapped by a
// reader or writer would show. The bytes below start with alpha: 00 00 80 3E is 0.25.
const NPColor kColor(1.0f, 0.5f, 0.0f, 0.25f);
const char* const kColorHex = "04 00 00 80 3E 04 00 00 80 3F 04 00 00 00 3F 04 00 00 00 00";

// One value with its encoding. The write and read directions are tested apart against the same
// hex, so an error made alike in writer and reader cannot cancel out. The two pointers are not
// copied and must outlive the case, as string literals do.
struct Case {
    const char* name;
    std::function<void(NPStream*)> write;
    const char* hex;
    // Reads the vector back and checks the value.
    std::function<void(NPStream*)> readAndCheck;
};

// Builds a case for a type with ==. The lambdas capture value by copy because they run long after
// this call has returned. Floats are compared exactly, which works because the samples, such as
// -2.5, have exact binary forms.
template <class T> Case Scalar(const char* name, T value, const char* hex) {
    return {name, [value](NPStream* s) { NPBinHelper::ExportValue(s, value); }, hex,
            [value](NPStream* s) {
                // Starts as zero, false or empty. For a sample that equals this start, the
                // returned true and the emptied stream are what show that the value was read.
                T got{};
                EXPECT_TRUE(NPBinHelper::ImportValue(s, got));
                EXPECT_EQ(got, value);
            }};
}

// Used both as the value written and as the one expected back. The six numbers differ from each
// other, so a changed field order alters the bytes, and -1 checks that the sign survives as FF FF
// FF FF.
NPFontDrawFields SampleFontDraw() {
    NPFontDrawFields d;
    d.drawFlag = 2;
    d.horzGrap = -1;
    d.vertGrap = 3;
    d.shadowOrien = 4;
    d.shadowWidth = 5;
    d.strokeWidth = 6;
    d.normalColor = NPColor(1.0f, 1.0f, 1.0f, 1.0f);
    d.shadowColor = NPColor(0.0f, 0.0f, 0.0f, 0.0f);
    d.strokeColor = kColor;
    return d;
}

// The table of encodings. A number is a tag byte and its little-endian bytes, so 0x1234 becomes 02
// 34 12. Compound values are their parts in order with nothing around them. A string's four-byte
// count has no tag, whereas a list's count is an ordinary tagged 32-bit number: "abc" starts 03 00
// 00 00, a list of two starts 04 02 00 00 00.
std::vector<Case> Cases() {
    return {
        Scalar("BoolTrue", true, "01 01"),
        Scalar("BoolFalse", false, "01 00"),
        Scalar("U8", uint8_t{200}, "01 C8"),
        Scalar("U16", uint16_t{0x1234}, "02 34 12"),
        Scalar("S16", int16_t{-2}, "02 FE FF"),
        Scalar("U32", uint32_t{0xDEADBEEF}, "04 EF BE AD DE"),
        Scalar("S32MinusOne", int32_t{-1}, "04 FF FF FF FF"),
        Scalar("FloatOne", 1.0f, "04 00 00 80 3F"),
        Scalar("FloatNegative", -2.5f, "04 00 00 20 C0"),
        Scalar("String", std::string("abc"), "03 00 00 00 61 62 63"),
        Scalar("EmptyString", std::string(), "00 00 00 00"),
        // e-acute is two UTF-8 bytes; the character above U+FFFF is dropped on writing.
        {"WideString", [](NPStream* s) { NPBinHelper::ExportValue(s, std::wstring(L"a\u00e9\U0001F600b")); },
         "04 00 00 00 61 C3 A9 62",
         [](NPStream* s) {
             // The count 4 is in UTF-8 bytes, not characters: one for a, two for e-acute, one for
             // b. What comes back is three characters and differs from what was written, so this
             // case cannot use Scalar.
             std::wstring got;
             EXPECT_TRUE(NPBinHelper::ImportValue(s, got));
             EXPECT_EQ(got, L"a\u00e9b");
         }},
        Scalar("Rect", NPRect(1, -2, 3, 4), "04 01 00 00 00 04 FE FF FF FF 04 03 00 00 00 04 04 00 00 00"),
        Scalar("ColorAlphaFirst", kColor, kColorHex),
        Scalar("Vector2", NPVector2(1.0f, -2.5f), "04 00 00 80 3F 04 00 00 20 C0"),
        Scalar("Vector3", NPVector3(0.0f, 1.0f, 0.5f), "04 00 00 00 00 04 00 00 80 3F 04 00 00 00 3F"),
        {"FontInfo",
         [](NPStream* s) {
             // Written in the order face, size, outline, artfile, each as a tagged 32-bit number;
             // the size 20 is 14 hex.
             NPBinHelper::ExportValue(s, NPFontInfoFields{1, 20, 2, 0});
         },
         "04 01 00 00 00 04 14 00 00 00 04 02 00 00 00 04 00 00 00 00",
         [](NPStream* s) {
             NPFontInfoFields f;
             EXPECT_TRUE(NPBinHelper::ImportValue(s, f));
             EXPECT_EQ(f.face, 1u);
             EXPECT_EQ(f.size, 20);
             EXPECT_EQ(f.outline, 2);
             EXPECT_EQ(f.artfile, 0u);
         }},
        // Six numbers, then normal, shadow and stroke colours: 90 bytes.
        {"FontDrawNumbersBeforeColours", [](NPStream* s) { NPBinHelper::ExportValue(s, SampleFontDraw()); },
         "04 02 00 00 00 04 FF FF FF FF 04 03 00 00 00 04 04 00 00 00 04 05 00 00 00 04 06 00 00 00 "
         "04 00 00 80 3F 04 00 00 80 3F 04 00 00 80 3F 04 00 00 80 3F "
         "04 00 00 00 00 04 00 00 00 00 04 00 00 00 00 04 00 00 00 00 "
         "04 00 00 80 3E 04 00 00 80 3F 04 00 00 00 3F 04 00 00 00 00",
         [](NPStream* s) {
             // Compared field by field, so that a failure names the field that went wrong.
             NPFontDrawFields d;
             EXPECT_TRUE(NPBinHelper::ImportValue(s, d));
             const NPFontDrawFields want = SampleFontDraw();
             EXPECT_EQ(d.drawFlag, want.drawFlag);
             EXPECT_EQ(d.horzGrap, want.horzGrap);
             EXPECT_EQ(d.vertGrap, want.vertGrap);
             EXPECT_EQ(d.shadowOrien, want.shadowOrien);
             EXPECT_EQ(d.shadowWidth, want.shadowWidth);
             EXPECT_EQ(d.strokeWidth, want.strokeWidth);
             EXPECT_EQ(d.normalColor, want.normalColor);
             EXPECT_EQ(d.shadowColor, want.shadowColor);
             EXPECT_EQ(d.strokeColor, want.strokeColor);
         }},
        {"OutlineInfo",
         [](NPStream* s) {
             // The width takes a single byte after its tag, like the flag, so the whole record is
             // 2 + 2 + 20 = 24 bytes.
             NPBinHelper::ExportValue(s, NP2DSOLInfoFields{true, 3, kColor});
         },
         "01 01 01 03 04 00 00 80 3E 04 00 00 80 3F 04 00 00 00 3F 04 00 00 00 00",
         [](NPStream* s) {
             NP2DSOLInfoFields o;
             EXPECT_TRUE(NPBinHelper::ImportValue(s, o));
             EXPECT_TRUE(o.outline);
             EXPECT_EQ(o.outlineWidth, 3);
             EXPECT_EQ(o.outlineColor, kColor);
         }},
        {"GUIUnitVec2",
         [](NPStream* s) {
             // Each unit is k then b, and x comes before y, so the four floats are x.k, x.b, y.k,
             // y.b.
             NPBinHelper::ExportValue(s, NPGUIUnitVec2Fields{{0.5f, 1.0f}, {0.0f, -2.5f}});
         },
         "04 00 00 00 3F 04 00 00 80 3F 04 00 00 00 00 04 00 00 20 C0",
         [](NPStream* s) {
             NPGUIUnitVec2Fields v;
             EXPECT_TRUE(NPBinHelper::ImportValue(s, v));
             EXPECT_EQ(v.x.k, 0.5f);
             EXPECT_EQ(v.x.b, 1.0f);
             EXPECT_EQ(v.y.k, 0.0f);
             EXPECT_EQ(v.y.b, -2.5f);
         }},
        {"EmptyList", [](NPStream* s) { NPBinHelper::ExportArray(s, std::vector<float>()); },
         "04 00 00 00 00",
         [](NPStream* s) {
             // Starts with an item to show that a count of zero is a successful read that neither
             // adds to the list nor clears it.
             std::vector<float> list{7.0f};
             EXPECT_TRUE(NPBinHelper::ImportArray(s, list));
             EXPECT_EQ(list, std::vector<float>{7.0f});
         }},
        {"ListOfU32",
         [](NPStream* s) {
             // Every item carries its own tag, so the vector is 5 + 2 * 5 = 15 bytes. 0x100 puts
             // its set bit in the second byte, which shows the byte order.
             NPBinHelper::ExportArray(s, std::vector<uint32_t>{7, 0x100});
         },
         "04 02 00 00 00 04 07 00 00 00 04 00 01 00 00",
         [](NPStream* s) {
             std::vector<uint32_t> list;
             EXPECT_TRUE(NPBinHelper::ImportArray(s, list));
             EXPECT_EQ(list, (std::vector<uint32_t>{7, 0x100}));
         }},
        // Soft, Loop, then Frame, Trans, Color, Scale, Alpha, Angle.
        {"ActorKeyDataTrackOrder",
         [](NPStream* s) {
             // Filled and empty tracks alternate, so swapping two neighbours would change the
             // bytes. An empty track still writes its count of zero; without it the reader would
             // take the next track's count for this one.
             NPGUIActorKeyDataFields k;
             k.soft = true;
             k.frame = {5};
             k.color = {kColor};
             k.alpha = {1.0f};
             NPBinHelper::ExportValue(s, k);
         },
         "01 01 01 00 "
         "04 01 00 00 00 04 05 00 00 00 "
         "04 00 00 00 00 "
         "04 01 00 00 00 04 00 00 80 3E 04 00 00 80 3F 04 00 00 00 3F 04 00 00 00 00 "
         "04 00 00 00 00 "
         "04 01 00 00 00 04 00 00 80 3F "
         "04 00 00 00 00",
         [](NPStream* s) {
             NPGUIActorKeyDataFields k;
             EXPECT_TRUE(NPBinHelper::ImportValue(s, k));
             EXPECT_TRUE(k.soft);
             EXPECT_FALSE(k.loop);
             EXPECT_EQ(k.frame, std::vector<uint32_t>{5});
             EXPECT_TRUE(k.trans.empty());
             // ASSERT leaves the lambda here on a wrong size, before color[0] would index an empty
             // vector.
             ASSERT_EQ(k.color.size(), 1u);
             EXPECT_EQ(k.color[0], kColor);
             EXPECT_TRUE(k.scale.empty());
             EXPECT_EQ(k.alpha, std::vector<float>{1.0f});
             EXPECT_TRUE(k.angle.empty());
         }},
    };
}

class BinVector : public testing::TestWithParam<Case> {};

TEST_P(BinVector, WriterProducesTheVector) {
    // The hex goes through Bytes and back so that its spacing in the table does not matter.
    const std::vector<uint8_t> want = Bytes(GetParam().hex);
    EXPECT_EQ(Written(GetParam().write), Hex(want.data(), want.size()));
}

TEST_P(BinVector, ReaderTakesTheVectorWhole) {
    Input in(GetParam().hex);
    GetParam().readAndCheck(&in.stream);
    // A reader that left bytes behind would return the right value here and still put every later
    // value of a real stream out of step.
    EXPECT_EQ(in.stream.Remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Values, BinVector, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             // gtest needs these names to be unique within the suite and made of
                             // letters and digits, so a new case must keep to that.
                             return std::string(info.param.name);
                         });

TEST(NPBinHelper, TagIsSkippedWithoutLookingAtIt) {
    // The tags 07 and 09 match neither value's width. The reader's own type decides how much
    // follows: four bytes 2A 00 00 00 for 42, then one byte for true.
    Input in("07 2A 00 00 00 09 01");
    uint32_t u = 0;
    bool b = false;
    EXPECT_TRUE(NPBinHelper::ImportValue(&in.stream, u));
    EXPECT_TRUE(NPBinHelper::ImportValue(&in.stream, b));
    EXPECT_EQ(u, 42u);
    EXPECT_TRUE(b);
}

TEST(NPBinHelper, AnyNonZeroByteIsTrue) {
    Input in("01 07");
    bool b = false;
    NPBinHelper::ImportValue(&in.stream, b);
    EXPECT_TRUE(b);
}

// Two 16-bit values read with the 32-bit reader: the reader takes its own five bytes and the rest
// of the stream is read out of step, which files written with matching types never meet.
TEST(NPBinHelper, ValueOfAnotherWidthReadsOutOfStep) {
    // The 32-bit reader skips the first 02 and takes 34 12 02 78, swallowing the second value's
    // tag and low byte. Little-endian, that is 0x78021234, and the read still reports success.
    Input in("02 34 12 02 78 56");
    uint32_t wide = 0;
    uint16_t next = 0xAAAA;
    EXPECT_TRUE(NPBinHelper::ImportValue(&in.stream, wide));
    EXPECT_EQ(wide, 0x78021234u);
    EXPECT_FALSE(NPBinHelper::ImportValue(&in.stream, next)); // tag 0x56, then only the end
    EXPECT_EQ(next, 0xAAAA);
    EXPECT_EQ(in.stream.Remaining(), 0u);
}

TEST(NPBinHelper, ReadingAListAppends) {
    Input in("04 01 00 00 00 04 00 00 80 3F 04 00 00 00 40");
    // The item already there must stay in front. The count of one covers a whole vector, that is
    // two tagged floats, not one float.
    std::vector<NPVector2> list{NPVector2(9.0f, 9.0f)};
    EXPECT_TRUE(NPBinHelper::ImportArray(&in.stream, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], NPVector2(9.0f, 9.0f));
    EXPECT_EQ(list[1], NPVector2(1.0f, 2.0f));
}

// An input that ends before its value does. There is no write function, because a complete write
// does not give such bytes.
struct Truncated {
    const char* name;
    const char* hex;
    std::function<void(NPStream*)> readAndCheck;
};

class BinTruncated : public testing::TestWithParam<Truncated> {};

TEST_P(BinTruncated, StopsAtTheEndAndKeepsTheTarget) {
    Input in(GetParam().hex);
    GetParam().readAndCheck(&in.stream);
    // A failed read also uses up what was left, so later reads from the same stream fail too
    // instead of starting in the middle of a value.
    EXPECT_EQ(in.stream.Remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BinTruncated,
    testing::Values(Truncated{"Empty", "",
                              [](NPStream* s) {
                                  int32_t v = 5;
                                  EXPECT_FALSE(NPBinHelper::ImportValue(s, v));
                                  EXPECT_EQ(v, 5);
                              }},
                    Truncated{"U32MissingBytes", "04 01 02",
                              [](NPStream* s) {
                                  // Two of the four bytes are there. They are consumed, but the
                                  // partial number is not stored.
                                  uint32_t v = 5;
                                  EXPECT_FALSE(NPBinHelper::ImportValue(s, v));
                                  EXPECT_EQ(v, 5u);
                              }},
                    Truncated{"FloatTagOnly", "04",
                              [](NPStream* s) {
                                  float v = 5.0f;
                                  EXPECT_FALSE(NPBinHelper::ImportValue(s, v));
                                  EXPECT_EQ(v, 5.0f);
                              }},
                    Truncated{"ColourEndsInBlue", "04 00 00 00 00 04 00 00 00 00 04 00 00 00 00 04 00",
                              [](NPStream* s) {
                                  // A colour is not taken as a whole: alpha, red and green were
                                  // read as 0 and are kept, while blue, cut off after one byte of
                                  // four, stays 0.5. After a false return the target may be a mix
                                  // of old and new channels.
                                  NPColor c(0.5f, 0.5f, 0.5f, 0.5f);
                                  EXPECT_FALSE(NPBinHelper::ImportValue(s, c));
                                  EXPECT_EQ(c, NPColor(0.0f, 0.0f, 0.5f, 0.0f));
                              }},
                    Truncated{"StringCountPastTheEnd", "05 00 00 00 61 62",
                              [](NPStream* s) {
                                  // A short string does replace the target, with the bytes that
                                  // were there, although the read returns false.
                                  std::string v = "old";
                                  EXPECT_FALSE(NPBinHelper::ImportValue(s, v));
                                  EXPECT_EQ(v, "ab");
                              }},
                    Truncated{"StringHugeCount", "FF FF FF FF 61",
                              [](NPStream* s) {
                                  std::string v;
                                  EXPECT_FALSE(NPBinHelper::ImportValue(s, v));
                                  EXPECT_EQ(v, "a");
                              }},
                    Truncated{"WideStringCountPastTheEnd", "05 00 00 00 61",
                              [](NPStream* s) {
                                  // Unlike the byte string above, a wide string cut short leaves
                                  // its target alone.
                                  std::wstring v = L"old";
                                  EXPECT_FALSE(NPBinHelper::ImportValue(s, v));
                                  EXPECT_EQ(v, L"old");
                              }},
                    // A forged count of four billion items yields the two that are there, at once.
                    Truncated{"ListHugeCount", "04 FF FF FF FF 04 01 00 00 00 04 02 00 00 00",
                              [](NPStream* s) {
                                  std::vector<uint32_t> list{9};
                                  EXPECT_FALSE(NPBinHelper::ImportArray(s, list));
                                  EXPECT_EQ(list, (std::vector<uint32_t>{9, 1, 2}));
                              }},
                    Truncated{"ListCountOnly", "04 03 00 00 00",
                              [](NPStream* s) {
                                  // An item that cannot be read is not appended, so no half-read
                                  // or default colour ends up in the list.
                                  std::vector<NPColor> list;
                                  EXPECT_FALSE(NPBinHelper::ImportArray(s, list));
                                  EXPECT_TRUE(list.empty());
                              }},
                    Truncated{"KeyDataEndsInTracks", "01 01 01 01 04 02 00 00 00 04 05 00 00 00",
                              [](NPStream* s) {
                                  // Both flags and the first of two announced frames are read
                                  // before the stream ends. They remain in the target, so false
                                  // does not mean that nothing was changed.
                                  NPGUIActorKeyDataFields k;
                                  EXPECT_FALSE(NPBinHelper::ImportValue(s, k));
                                  EXPECT_TRUE(k.soft);
                                  EXPECT_TRUE(k.loop);
                                  EXPECT_EQ(k.frame, std::vector<uint32_t>{5});
                              }}),
    [](const testing::TestParamInfo<Truncated>& info) { return std::string(info.param.name); });

TEST(NPBinHelper, WriterReportsAFullStream) {
    // One tag and four bytes need five, and only three fit. A null stream is reported the same
    // way, by false.
    NPBinaryStream stream(3);
    EXPECT_FALSE(NPBinHelper::ExportValue(&stream, uint32_t{1}));
    EXPECT_FALSE(NPBinHelper::ExportValue(static_cast<NPStream*>(nullptr), uint8_t{1}));
}

TEST(NPBinHelper, HigherLibraryListsUseTheSameRule) {
    // A type local to this test, so NPBinHelper can have no overload for it and has to go through
    // the callbacks.
    struct Pair {
        uint8_t a = 0;
        uint8_t b = 0;
    };
    NPBinaryStream out(64);
    NPBinHelper::ExportArrayWith(&out, std::vector<Pair>{{1, 2}}, [](NPStream* s, const Pair& p) {
        // The && fixes the order a before b and passes a failure on without trying the second
        // value.
        return NPBinHelper::ExportValue(s, p.a) && NPBinHelper::ExportValue(s, p.b);
    });
    EXPECT_EQ(Hex(out.GetData(), out.GetPosition()), "04 01 00 00 00 01 01 01 02");

    // Other numbers than those written above, so the reading half does not lean on the writing
    // half.
    Input in("04 01 00 00 00 01 07 01 08");
    std::vector<Pair> list;
    NPBinHelper::ImportArrayWith(&in.stream, list, Pair{}, [](NPStream* s, Pair& p) {
        return NPBinHelper::ImportValue(s, p.a) && NPBinHelper::ImportValue(s, p.b);
    });
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].a, 7);
    EXPECT_EQ(list[0].b, 8);
}

} // namespace

} // namespace NPBinHelperTestCases
