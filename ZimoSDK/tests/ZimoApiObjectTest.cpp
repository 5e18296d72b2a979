/*
 * Checks that objects, ad items and messages survive being archived, and what the decoders do with
 * input they do not know. Most values go through the real byte form: encode, write the keyed
 * archive, read it and decode. The refusal tests instead build or alter archive values by hand, to
 * reach versions, names and types that the encoders here do not produce. Unknown input gives
 * either null or an empty value, depending on the decoder, and the tests fix which one.
 */
#include "ZimoApiObject.h"
#include "HostKeyedArchive.h"
#include "ZimoApiMessage.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace ZimoApiObjectTestCases {

using host::ArchiveValue;

// Through the whole byte form, as another app would read it.
std::shared_ptr<ZimoApiObject> RoundTrip(const ZimoApiObject* object) {
    // A failed step is recorded as a test failure and gives null instead of dereferencing an empty
    // optional. Callers therefore assert the result before they use it.
    const auto bytes = host::WriteKeyedArchive(ZimoApiObjectCoderImpl::encode(object));
    EXPECT_TRUE(bytes);
    const auto archived = bytes ? host::ReadKeyedArchive(*bytes) : std::nullopt;
    EXPECT_TRUE(archived);
    return archived ? ZimoApiObjectCoderImpl::decode(*archived) : nullptr;
}

TEST(ZimoApiObjectTest, ObjectsKeepTheirKindAndArchivedFields) {
    // The preview begins with byte 0x89, which is not valid UTF-8 by itself, so it survives only
    // if previews are stored as data and not as text.
    auto news = ZimoURLObjectWith<ZimoApiNewsObject>("http://x/n", "T", "D", std::string("\x89PNG"),
                                                     "http://x/p.png", 3);
    // Set to something other than 0, so that the 0 expected after the round trip shows the field
    // was left out.
    news->cflag = 2;
    auto audio =
        ZimoURLObjectWith<ZimoApiAudioObject>("http://x/a", "A", std::nullopt, std::nullopt, std::nullopt, 1);
    audio->flashURL = "http://x/f";
    auto picture = ZimoExtendObjectWith<ZimoApiImageObject>(std::string("JPG"), std::string("PRE"), "", "");
    auto file =
        ZimoExtendObjectWith<ZimoApiExtendObject>(std::string("DATA"), std::nullopt, "F", std::nullopt);
    auto text = ZimoApiTextObject::objectWithText("hello");
    auto result = std::make_shared<ZimoApiResultObject>();
    result->error = "-4";
    result->errorDescription = "no";
    result->extendInfo = "lost";
    auto common = std::make_shared<ZimoApiCommonContentObject>();
    common->title = "C";
    common->textArray = {"t"};

    // The type_info objects live as long as the program, so holding them by reference is fine.
    const struct {
        std::shared_ptr<ZimoApiObject> object;
        const std::type_info& kind;
    } cases[] = {
        {news, typeid(ZimoApiNewsObject)},     {audio, typeid(ZimoApiAudioObject)},
        {picture, typeid(ZimoApiImageObject)}, {file, typeid(ZimoApiExtendObject)},
        {text, typeid(ZimoApiTextObject)},     {result, typeid(ZimoApiResultObject)},
        {common, typeid(ZimoApiObject)}, // composed content goes as a plain object
    };
    for (const auto& c : cases) {
        const auto back = RoundTrip(c.object.get());
        ASSERT_TRUE(back);
        // typeid is applied to the object and not to the pointer, as only the dereferenced
        // polymorphic object yields the derived class that the decoder picked. An exact match is
        // wanted here, which a dynamic cast would not prove.
        EXPECT_TRUE(typeid(*back) == c.kind) << c.kind.name();
        EXPECT_EQ(back->title, c.object->title);
        EXPECT_EQ(back->description, c.object->description);
        EXPECT_EQ(back->cflag, 0u); // never archived
    }
    const auto newsBack = std::dynamic_pointer_cast<ZimoApiNewsObject>(RoundTrip(news.get()));
    ASSERT_TRUE(newsBack);
    EXPECT_EQ(newsBack->url, news->url);
    EXPECT_EQ(newsBack->previewImageData, news->previewImageData);
    EXPECT_EQ(newsBack->targetContentType, 3);
    // The preview address was set before archiving and is gone afterwards, while the preview data
    // stays. The flash address and the extend info below are lost in the same way. A field that
    // has to reach the other app this way must be part of the archive.
    EXPECT_EQ(newsBack->previewImageURL, std::nullopt);
    const auto audioBack = std::dynamic_pointer_cast<ZimoApiAudioObject>(RoundTrip(audio.get()));
    ASSERT_TRUE(audioBack);
    EXPECT_EQ(audioBack->flashURL, std::nullopt);
    const auto pictureBack = std::dynamic_pointer_cast<ZimoApiImageObject>(RoundTrip(picture.get()));
    ASSERT_TRUE(pictureBack);
    EXPECT_EQ(pictureBack->data, picture->data);
    EXPECT_EQ(pictureBack->previewImageData, picture->previewImageData);
    const auto resultBack = std::dynamic_pointer_cast<ZimoApiResultObject>(RoundTrip(result.get()));
    ASSERT_TRUE(resultBack);
    EXPECT_EQ(resultBack->error, "-4");
    EXPECT_EQ(resultBack->errorDescription, "no");
    EXPECT_EQ(resultBack->extendInfo, std::nullopt);
}

TEST(ZimoApiObjectTest, TheCoderReadsOnlyKnownNamesAndVersions) {
    // The version is a known one, so the refusal comes from the name in objectType. An archive
    // with no objectType at all is refused too.
    ArchiveValue unknown = ArchiveValue::Object(ZimoApiObjectCoderImpl::kClassName);
    unknown.entries["objectType"] = ArchiveValue::String("ZimoApiOtherObject");
    unknown.entries["ApiVersion"] = ArchiveValue::Integer(1);
    EXPECT_EQ(ZimoApiObjectCoderImpl::decode(unknown), nullptr);
    EXPECT_EQ(ZimoApiObjectCoderImpl::decode(ArchiveValue::Object(ZimoApiObjectCoderImpl::kClassName)),
              nullptr);

    // The name is known but the version is 0. The decoder still returns an object of the named
    // class, with its fields unread, so a caller cannot take a non-null result as proof that
    // content arrived.
    ArchiveValue old = ArchiveValue::Object(ZimoApiObjectCoderImpl::kClassName);
    old.entries["objectType"] = ArchiveValue::String("ZimoApiTextObject");
    old.entries["ApiVersion"] = ArchiveValue::Integer(0);
    old.entries["text"] = ArchiveValue::String("ignored");
    const auto empty = std::dynamic_pointer_cast<ZimoApiTextObject>(ZimoApiObjectCoderImpl::decode(old));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text, std::nullopt);
}

TEST(ZimoApiObjectTest, AdItemsReadOnlyVersionOne) {
    ZimoApiAdItem item;
    item.title = "t";
    item.description = "d";
    // The explicit length makes this exactly two bytes, whatever their values.
    item.imageData = std::string("\x01\x02", 2);
    item.target = "http://x";
    const auto bytes = host::WriteKeyedArchive(item.encode());
    ASSERT_TRUE(bytes);
    const auto back = ZimoApiAdItem::decode(*host::ReadKeyedArchive(*bytes));
    EXPECT_EQ(back.title, "t");
    EXPECT_EQ(back.description, "d");
    EXPECT_EQ(back.imageData, item.imageData);
    EXPECT_EQ(back.target, "http://x");

    // The archive differs from a good one in its version alone. decode returns by value and has no
    // null to give, so a version it does not read shows up as an item with unset fields.
    ArchiveValue second = item.encode();
    second.entries["version"] = ArchiveValue::Integer(2);
    const auto empty = ZimoApiAdItem::decode(second);
    EXPECT_EQ(empty.title, std::nullopt);
    EXPECT_EQ(empty.imageData, std::nullopt);
}

TEST(ZimoApiObjectTest, ComposedContentDictionaries) {
    ZimoApiCommonContentObject common;
    common.layoutType = 4;
    common.textArray = {"one"};
    common.pictureDataArray = {"PIC"};
    common.previewImageData = "PRE";
    // This goes through the dictionary form in memory, without archive bytes. The layout type,
    // both arrays and the preview must all come through.
    const auto back = ZimoApiCommonContentObject::objectWithDictionary(common.toDictionary());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->layoutType, 4u);
    EXPECT_EQ(back->textArray, common.textArray);
    EXPECT_EQ(back->pictureDataArray, common.pictureDataArray);
    EXPECT_EQ(back->previewImageData, common.previewImageData);

    // A layout type alone is not content. In the next two cases the list is a string, and then a
    // list whose element is a number. The wrong type refuses the whole dictionary instead of
    // skipping the bad part.
    EXPECT_EQ(ZimoApiCommonContentObject::objectWithDictionary(
                  ArchiveValue::Dict({{"layoutType", ArchiveValue::Integer(1)}})),
              nullptr);
    EXPECT_EQ(ZimoApiCommonContentObject::objectWithDictionary(
                  ArchiveValue::Dict({{"textArray", ArchiveValue::String("not a list")}})),
              nullptr);
    EXPECT_EQ(ZimoApiCommonContentObject::objectWithDictionary(
                  ArchiveValue::Dict({{"textArray", ArchiveValue::Array({ArchiveValue::Integer(1)})}})),
              nullptr);
}

TEST(ZimoApiObjectTest, MessagesCarryTheirObjectAsAnArchive) {
    auto message = ZimoApiMessage::messageWithObject(ZimoApiTextObject::objectWithText("hi"), 4);
    const ArchiveValue archived = message->encode();
    // The object sits in the message as data holding a complete archive of its own, so archives
    // are nested: reading a message means decoding the outer one first and then the bytes inside
    // it.
    ASSERT_NE(archived.FindData("object"), nullptr);
    EXPECT_TRUE(host::ReadKeyedArchive(*archived.FindData("object"))); // its own archive
    const auto bytes = host::WriteKeyedArchive(archived);
    ASSERT_TRUE(bytes);
    const auto back = ZimoApiMessage::decode(*host::ReadKeyedArchive(*bytes));
    EXPECT_EQ(back->type, 4u);
    const auto text = std::dynamic_pointer_cast<ZimoApiTextObject>(back->object);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "hi");

    ArchiveValue old = archived;
    // For version 0 the message decoder returns an empty message, type 0 with no object, and not a
    // null pointer.
    old.entries["ApiVersion"] = ArchiveValue::Integer(0);
    const auto empty = ZimoApiMessage::decode(old);
    EXPECT_EQ(empty->type, 0u);
    EXPECT_EQ(empty->object, nullptr);
}

} // namespace ZimoApiObjectTestCases
