#include "DataEncryptor.h"

#include <cstring>
#include <memory>

#include "ConfigFile.h"
#include "NPXmlHelper.h"
#include "PopupGUI.h"
#include "StrUtils.h"
#include "TableListCodec.h"
#include "r3aFile.h"
#include "r3aHash.h"
#include "r3aLog.h"

namespace HalvornGame {

// The lists ship under names of ordinary-looking resources.
const std::string DataEncryptor::MD5_FILE_PATH = "Module/BackGround/bg001.npModule.bin";
const std::string DataEncryptor::SHA1_FILE_PATH = "Sprite/Character/Chara_Test.npSprite.bin";
const std::string DataEncryptor::MESSAGE_TEXT_PATH = "Config/TipsText.xml";

namespace {

uint16_t GetLE16(const uint8_t* in) {
    return static_cast<uint16_t>(in[0] | in[1] << 8);
}

} // namespace

DataEncryptor::DataEncryptor(ConfigSource source) {
    InitMessageText(MESSAGE_TEXT_PATH);
    mValid = ReadLists(source);
    // Lists that would reject every table, laid over the shipped ones, are not the shipped ones:
    // those still judge the tables. Read the same way, they are the shipped lists themselves.
    if (!mValid && source == ConfigSource::Updated && ReadLists(ConfigSource::Shipped)) {
        r3aLog("DataEncryptor: the updated integrity lists are damaged or name no table; the shipped "
               "lists are used");
        mValid = true;
    }
    if (!mValid) {
        r3aLog("DataEncryptor: integrity lists missing or malformed; every table will be rejected");
    }
}

bool DataEncryptor::ReadLists(ConfigSource source) {
    mRecords.clear();
    mSelector = 0;
    std::vector<uint8_t> list;
    if (ReadConfigFile(MD5_FILE_PATH, list, source) != ConfigFileResult::Read || list.size() < 4) {
        return false;
    }
    const int16_t filler = static_cast<int16_t>(GetLE16(list.data()));
    mSelector = GetLE16(list.data() + 2);
    // A negative filler would move the count before the header; such a list is damaged.
    if (filler < 0 || list.size() < 6 + static_cast<size_t>(filler)) {
        return false;
    }
    const size_t count = GetLE16(list.data() + 4 + filler);
    // Lists that name no table would accept none.
    if (count == 0) {
        return false;
    }
    const size_t recordsAt = 6 + static_cast<size_t>(filler);
    if (list.size() != recordsAt + TableListCodec::kRecordSize * count) {
        return false;
    }
    mRecords.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* record = list.data() + recordsAt + TableListCodec::kRecordSize * i;
        EncryptData data;
        data.key = GetLE16(record);
        data.digest = TableListCodec::ResolveDigestText(data.key, record + 2);
        mRecords.push_back(std::move(data));
    }
    std::vector<uint8_t> hashes;
    if (ReadConfigFile(SHA1_FILE_PATH, hashes, source) != ConfigFileResult::Read ||
        hashes.size() != TableListCodec::kTextSize * count) {
        return false;
    }
    ResolveHash(mSelector, hashes.data(), hashes.size());
    return true;
}

void DataEncryptor::ResolveHash(uint16_t selector, const uint8_t* bytes, size_t size) {
    const std::string texts = TableListCodec::ResolvePathHashes(selector, bytes, size);
    for (size_t i = 0; i < mRecords.size(); ++i) {
        mRecords[i].hashText = texts.substr(i * TableListCodec::kTextSize, TableListCodec::kTextSize);
    }
}

bool DataEncryptor::InitMessageText(const std::string& path) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(path, R3A_UPDATE_FOLDER);
    if (!doc) {
        return false;
    }
    TiXmlElement* root = doc->FirstChildElement("TipsText");
    TiXmlElement* first = root != nullptr ? root->FirstChildElement() : nullptr;
    const char* text = first != nullptr ? first->Attribute("Text") : nullptr;
    if (text != nullptr) {
        mMessageText = text;
    }
    return true;
}

bool DataEncryptor::CompareMD5(const std::string& path, const uint8_t* data, size_t size) const {
    if (!mValid || data == nullptr || size == 0 || size > UINT32_MAX) {
        return false;
    }
    const uint64_t hash =
        r3aMurmurHash64(path.data(), static_cast<int32_t>(path.size()), TableListCodec::kPathHashSeed);
    for (const EncryptData& record : mRecords) {
        uint64_t listed = 0;
        if (!TableListCodec::ParseHashText(record.hashText, listed) || listed != hash) {
            continue;
        }
        uint8_t digest[TableListCodec::kDigestSize];
        r3aMD5(data, static_cast<uint32_t>(size), digest);
        return std::memcmp(digest, record.digest.data(), sizeof digest) == 0;
    }
    // A trailing zero is no proof: every table ends in one, forged ones too.
    return false;
}

bool DataEncryptor::Decrypt(const std::string& path, const uint8_t* data, size_t size) {
    if (CompareMD5(path, data, size)) {
        return true;
    }
    r3aLog("DataEncryptor: table %s rejected", path.c_str());
    // The file may name a language key, so the message is in the player's language.
    const std::string localized = StrUtils::LanguageText(mMessageText);
    PopupGUI::ShowMessage(localized.empty() ? mMessageText : localized);
    return false;
}

int DataEncryptor::HexCharToInt(char c) {
    return TableListCodec::HexValue(c);
}

} // namespace HalvornGame
