#include "MessagingAppPeerZimo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <fstream>
#include <iterator>

namespace testpeers::zimopeer {

namespace {

constexpr const char* kLargeData = "com.corvane.mzimo.api.apiLargeData";

// One value of a binary property list, as far as the exchange needs them.
struct BValue {
    enum class Kind { None, Int, Bool, Data, String, Uid, Array, Dict };
    Kind kind = Kind::None;
    uint64_t number = 0;
    std::string bytes;
    std::vector<uint64_t> refs; // array members, dictionary keys then values
};

// The bytes of "bplist00": header, objects, offset table, 32-byte trailer.
class BPlist {
public:
    explicit BPlist(const std::string& bytes) : mBytes(bytes) {}

    bool Open() {
        if (mBytes.size() < 40 || mBytes.compare(0, 8, "bplist00") != 0) {
            return false;
        }
        const size_t trailer = mBytes.size() - 32;
        mOffsetSize = Byte(trailer + 6);
        mRefSize = Byte(trailer + 7);
        mCount = Big(trailer + 8, 8);
        mTop = Big(trailer + 16, 8);
        mTable = Big(trailer + 24, 8);
        return mOffsetSize >= 1 && mOffsetSize <= 8 && mRefSize >= 1 && mRefSize <= 8 && mCount > 0 &&
               mCount < 1000000 && mTop < mCount && mTable >= 8 && mTable <= trailer &&
               (trailer - mTable) / mOffsetSize >= mCount;
    }
    uint64_t Top() const { return mTop; }

    std::optional<BValue> Object(uint64_t index) const {
        if (index >= mCount) {
            return std::nullopt;
        }
        const uint64_t at = Big(static_cast<size_t>(mTable + index * mOffsetSize), mOffsetSize);
        if (at < 8 || at >= mTable) {
            return std::nullopt;
        }
        const unsigned marker = Byte(at);
        const unsigned high = marker >> 4;
        size_t pos = static_cast<size_t>(at) + 1;
        BValue value;
        if (marker == 0x08 || marker == 0x09) {
            value.kind = BValue::Kind::Bool;
            value.number = marker == 0x09;
            return value;
        }
        if (high == 0x1 || high == 0x8) {
            const size_t width = high == 0x1 ? size_t(1) << (marker & 0x0F) : (marker & 0x0F) + 1;
            if (width > 16 || mTable - pos < width) {
                return std::nullopt;
            }
            value.kind = high == 0x1 ? BValue::Kind::Int : BValue::Kind::Uid;
            value.number = Big(pos + (width > 8 ? width - 8 : 0), width > 8 ? 8 : width);
            return value;
        }
        uint64_t length = marker & 0x0F;
        if (length == 0x0F) {
            if (pos >= mTable || (Byte(pos) >> 4) != 0x1 || (Byte(pos) & 0x0F) > 3) {
                return std::nullopt;
            }
            const size_t width = size_t(1) << (Byte(pos) & 0x0F);
            if (mTable - pos - 1 < width) {
                return std::nullopt;
            }
            length = Big(pos + 1, width);
            pos += 1 + width;
        }
        if (high == 0x4 || high == 0x5 || high == 0x6) {
            const uint64_t size = high == 0x6 ? length * 2 : length;
            if (length > mTable || mTable - pos < size) {
                return std::nullopt;
            }
            value.kind = high == 0x4 ? BValue::Kind::Data : BValue::Kind::String;
            value.bytes = mBytes.substr(pos, static_cast<size_t>(size));
            if (high == 0x6) {
                value.bytes = Utf16ToUtf8(value.bytes);
            }
            return value;
        }
        if (high == 0xA || high == 0xD) {
            const uint64_t refs = high == 0xD ? length * 2 : length;
            if (length > mCount || (mTable - pos) / mRefSize < refs) {
                return std::nullopt;
            }
            value.kind = high == 0xA ? BValue::Kind::Array : BValue::Kind::Dict;
            for (uint64_t i = 0; i < refs; ++i) {
                value.refs.push_back(Big(static_cast<size_t>(pos + i * mRefSize), mRefSize));
            }
            return value;
        }
        return std::nullopt;
    }

    // The value of key in the dictionary d.
    std::optional<BValue> Member(const BValue& d, const std::string& key) const {
        if (d.kind != BValue::Kind::Dict) {
            return std::nullopt;
        }
        const size_t half = d.refs.size() / 2;
        for (size_t i = 0; i < half; ++i) {
            const auto k = Object(d.refs[i]);
            if (k && k->kind == BValue::Kind::String && k->bytes == key) {
                return Object(d.refs[half + i]);
            }
        }
        return std::nullopt;
    }

private:
    unsigned Byte(uint64_t at) const { return static_cast<unsigned char>(mBytes[static_cast<size_t>(at)]); }
    uint64_t Big(size_t at, size_t width) const {
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i) {
            v = (v << 8) | static_cast<unsigned char>(mBytes[at + i]);
        }
        return v;
    }
    static std::string Utf16ToUtf8(const std::string& be) {
        std::string out;
        for (size_t i = 0; i + 1 < be.size(); i += 2) {
            const unsigned cp =
                (static_cast<unsigned char>(be[i]) << 8) | static_cast<unsigned char>(be[i + 1]);
            if (cp < 0x80) {
                out += static_cast<char>(cp);
            } else if (cp < 0x800) {
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            }
        }
        return out;
    }

    const std::string& mBytes;
    size_t mOffsetSize = 0;
    size_t mRefSize = 0;
    uint64_t mCount = 0;
    uint64_t mTop = 0;
    uint64_t mTable = 0;
};

std::string SchemeAndRest(const std::string& url, std::string* rest) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos) {
        return "";
    }
    *rest = url.substr(colon + 3);
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

bool StartsJpeg(const std::string& bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

} // namespace

bool IsShareRequest(const std::string& url) {
    std::string rest;
    return SchemeAndRest(url, &rest) == "mzimoapi" && rest.compare(0, 13, "share/to_fri?") == 0;
}

std::map<std::string, std::string> Query(const std::string& url) {
    std::map<std::string, std::string> pairs;
    const size_t mark = url.find('?');
    if (mark == std::string::npos) {
        return pairs;
    }
    const std::string query = url.substr(mark + 1);
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string part = query.substr(start, end - start);
        const size_t eq = part.find('=');
        if (eq != std::string::npos && pairs.count(part.substr(0, eq)) == 0) {
            pairs[part.substr(0, eq)] = part.substr(eq + 1);
        }
        start = end + 1;
    }
    return pairs;
}

std::optional<std::string> Base64Decode(const std::string& text) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string clean;
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            clean += c;
        }
    }
    if (clean.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    for (size_t i = 0; i < clean.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = clean[i + k];
            size_t index = 0;
            if (c == '=' && i + 4 == clean.size() && k >= 2) {
                ++pad;
            } else if ((index = kAlphabet.find(c)) == std::string::npos || pad > 0) {
                return std::nullopt;
            }
            v = (v << 6) | static_cast<uint32_t>(c == '=' ? 0 : index);
        }
        out += static_cast<char>(v >> 16);
        if (pad < 2) {
            out += static_cast<char>((v >> 8) & 0xFF);
        }
        if (pad < 1) {
            out += static_cast<char>(v & 0xFF);
        }
    }
    return out;
}

std::string Base64Encode(const std::string& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = 0;
        for (size_t k = 0; k < 3; ++k) {
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (size_t k = 0; k < 4; ++k) {
            out += k <= n ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=';
        }
    }
    return out;
}

std::optional<std::map<std::string, std::string>> ArchivedDictionary(const std::string& bytes) {
    BPlist plist(bytes);
    if (!plist.Open()) {
        return std::nullopt;
    }
    const auto top = plist.Object(plist.Top());
    const auto objects = top ? plist.Member(*top, "$objects") : std::nullopt;
    const auto topDict = top ? plist.Member(*top, "$top") : std::nullopt;
    const auto root = topDict ? plist.Member(*topDict, "root") : std::nullopt;
    if (!objects || objects->kind != BValue::Kind::Array || !root || root->kind != BValue::Kind::Uid) {
        return std::nullopt;
    }
    // A UID is an index into "$objects".
    const auto entry = [&](uint64_t uid) -> std::optional<BValue> {
        if (uid >= objects->refs.size()) {
            return std::nullopt;
        }
        return plist.Object(objects->refs[static_cast<size_t>(uid)]);
    };
    const auto dict = entry(root->number);
    const auto classUid = dict ? plist.Member(*dict, "$class") : std::nullopt;
    const auto record =
        classUid && classUid->kind == BValue::Kind::Uid ? entry(classUid->number) : std::nullopt;
    const auto name = record ? plist.Member(*record, "$classname") : std::nullopt;
    const auto keys = dict ? plist.Member(*dict, "keys") : std::nullopt;
    const auto values = dict ? plist.Member(*dict, "objects") : std::nullopt;
    if (!name || name->bytes != "ArchiveDictionary" || !keys || !values ||
        keys->kind != BValue::Kind::Array || values->kind != BValue::Kind::Array ||
        keys->refs.size() != values->refs.size()) {
        return std::nullopt;
    }
    std::map<std::string, std::string> out;
    for (size_t i = 0; i < keys->refs.size(); ++i) {
        const auto keyUid = plist.Object(keys->refs[i]);
        const auto valueUid = plist.Object(values->refs[i]);
        if (!keyUid || !valueUid || keyUid->kind != BValue::Kind::Uid ||
            valueUid->kind != BValue::Kind::Uid) {
            return std::nullopt;
        }
        const auto key = entry(keyUid->number);
        const auto value = entry(valueUid->number);
        if (!key || !value || key->kind != BValue::Kind::String) {
            return std::nullopt;
        }
        if (value->kind == BValue::Kind::Data || value->kind == BValue::Kind::String) {
            out[key->bytes] = value->bytes;
        }
    }
    return out;
}

ZimoShare ReadShare(const std::string& url, const std::optional<std::string>& dir) {
    ZimoShare share;
    const auto query = Query(url);
    const auto text = [&query](const char* key) {
        const auto found = query.find(key);
        return found == query.end() ? std::string() : Base64Decode(found->second).value_or("<bad base64>");
    };
    const auto plain = [&query](const char* key) {
        const auto found = query.find(key);
        return found == query.end() ? std::string() : found->second;
    };
    share.scene = plain("cflag");
    share.fileType = plain("file_type");
    share.title = text("title");
    share.description = text("description");
    share.url = text("url");
    if (!dir) {
        return share;
    }
    const std::string board = *dir + "/" + (plain("generalpastboard") == "1" ? "general" : kLargeData);
    const std::string path = board + "/" + kLargeData;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 64 * 1024 * 1024) {
        return share;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    const auto large = ArchivedDictionary(bytes);
    if (!large) {
        return share;
    }
    const char* key = share.fileType == "img" || share.fileType == "file" ? "file_data" : "previewimagedata";
    const auto picture = large->find(key);
    if (picture != large->end() && StartsJpeg(picture->second)) {
        share.jpeg.assign(picture->second.begin(), picture->second.end());
        // The reader consumes the exchange.
        std::ofstream(path, std::ios::binary | std::ios::trunc);
    }
    return share;
}

std::optional<std::string> ShareAnswer(const std::string& url, bool accept, int32_t code) {
    const auto query = Query(url);
    const auto callback = query.find("callback_name");
    if (callback == query.end() || callback->second.empty()) {
        return std::nullopt;
    }
    return callback->second + "://response_from_zimo?error=" + (accept ? "0" : std::to_string(code)) +
           "&error_description=" + Base64Encode(accept ? "sent" : "not sent");
}

namespace {

// One object of a binary property list with the indexes of the objects it refers to.
struct ZimoPeerObject {
    std::string head;
    std::vector<size_t> refs;
};

std::string ZimoPeerBig(uint64_t value, size_t width) {
    std::string out;
    for (size_t i = width; i-- > 0;) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

// The marker byte of kind with a length, followed by an integer object when it is 15 or more.
std::string ZimoPeerMarker(unsigned kind, size_t length) {
    std::string head(1, static_cast<char>((kind << 4) | (length < 15 ? length : 15)));
    if (length >= 15) {
        head += static_cast<char>(0x13) + ZimoPeerBig(length, 8);
    }
    return head;
}

class ZimoPeerListWriter {
public:
    size_t Text(const std::string& text) { return Add({ZimoPeerMarker(0x5, text.size()) + text, {}}); }
    size_t Integer(uint64_t value) { return Add({static_cast<char>(0x13) + ZimoPeerBig(value, 8), {}}); }
    size_t Uid(uint8_t value) {
        return Add({std::string(1, static_cast<char>(0x80)) + static_cast<char>(value), {}});
    }
    size_t Array(const std::vector<size_t>& items) { return Add({ZimoPeerMarker(0xA, items.size()), items}); }
    size_t Dict(const std::vector<std::pair<size_t, size_t>>& pairs) {
        std::vector<size_t> refs;
        for (const auto& pair : pairs) {
            refs.push_back(pair.first);
        }
        for (const auto& pair : pairs) {
            refs.push_back(pair.second);
        }
        return Add({ZimoPeerMarker(0xD, pairs.size()), refs});
    }
    // The list with top as its root.
    std::string Write(size_t top) const {
        std::string body = "bplist00";
        std::vector<uint64_t> offsets;
        for (const auto& object : mObjects) {
            offsets.push_back(body.size());
            body += object.head;
            for (const size_t ref : object.refs) {
                body += ZimoPeerBig(ref, 2);
            }
        }
        const uint64_t tableAt = body.size();
        for (const uint64_t offset : offsets) {
            body += ZimoPeerBig(offset, 8);
        }
        return body + std::string(6, '\0') + static_cast<char>(8) + static_cast<char>(2) +
               ZimoPeerBig(mObjects.size(), 8) + ZimoPeerBig(top, 8) + ZimoPeerBig(tableAt, 8);
    }

private:
    size_t Add(ZimoPeerObject object) {
        mObjects.push_back(std::move(object));
        return mObjects.size() - 1;
    }
    std::vector<ZimoPeerObject> mObjects;
};

std::optional<std::string> ZimoPeerReadFile(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ZimoPeerWriteFile(const std::string& folder, const std::string& name, const std::string& bytes) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    const std::string temp = folder + "/.zimo-peer-" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return false;
        }
    }
    chmod(temp.c_str(), 0600);
    return std::rename(temp.c_str(), (folder + "/" + name).c_str()) == 0;
}

} // namespace

std::string ArchiveDictionary(const std::map<std::string, std::string>& entries) {
    // "$objects": "$null", the dictionary, its class record, then each key and value; "$top" names
    // the dictionary (UID 1).
    ZimoPeerListWriter list;
    std::vector<size_t> objects;
    objects.push_back(list.Text("$null"));
    const size_t uidCount = 3 + 2 * entries.size();
    if (uidCount > 255) {
        return "";
    }
    std::vector<size_t> keyUids;
    std::vector<size_t> valueUids;
    std::vector<size_t> texts;
    uint8_t next = 3;
    for (const auto& [key, value] : entries) {
        keyUids.push_back(list.Uid(next++));
        valueUids.push_back(list.Uid(next++));
        texts.push_back(list.Text(key));
        texts.push_back(list.Text(value));
    }
    const size_t dict = list.Dict({{list.Text("keys"), list.Array(keyUids)},
                                   {list.Text("objects"), list.Array(valueUids)},
                                   {list.Text("$class"), list.Uid(2)}});
    const size_t record = list.Dict({{list.Text("$classname"), list.Text("ArchiveDictionary")},
                                     {list.Text("$classes"), list.Array({list.Text("ArchiveDictionary")})}});
    objects.push_back(dict);
    objects.push_back(record);
    objects.insert(objects.end(), texts.begin(), texts.end());
    const size_t top = list.Dict({{list.Text("$archiver"), list.Text("ZimoPeerArchiver")},
                                  {list.Text("$version"), list.Integer(100000)},
                                  {list.Text("$top"), list.Dict({{list.Text("root"), list.Uid(1)}})},
                                  {list.Text("$objects"), list.Array(objects)}});
    return list.Write(top);
}

std::optional<std::string> LoginAnswer(const std::string& url, const ZimoLoginAnswer& answer,
                                       const std::string& pasteboards) {
    const std::string prefix = "mzimoOpensdkSSoLogin://SSoLogin/";
    if (url.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    const size_t queryAt = url.find('?');
    const std::string path =
        url.substr(prefix.size(), queryAt == std::string::npos ? std::string::npos : queryAt - prefix.size());
    const size_t slash = path.find('/');
    if (slash == std::string::npos || slash == 0 || path.find('/', slash + 1) != std::string::npos) {
        return std::nullopt;
    }
    const std::string scheme = path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    // Names that would leave the pasteboard folder are nobody's.
    if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos) {
        return std::nullopt;
    }
    const auto query = Query(url);
    const auto general = query.find("generalpastboard");
    const bool onGeneral = general != query.end() && general->second == "1";
    const std::string folder = pasteboards + "/" + (onGeneral ? "general" : name);
    const std::string item = onGeneral ? name : "vistraappDataType";
    const auto bytes = ZimoPeerReadFile(folder + "/" + item);
    const auto request = bytes ? ArchivedDictionary(*bytes) : std::nullopt;
    if (!request || request->count("state") == 0) {
        return std::nullopt;
    }
    std::map<std::string, std::string> reply;
    reply["state"] = answer.kind == "stale" ? "0123456789abcdef0123456789abcdef" : request->at("state");
    if (answer.kind == "cancel") {
        reply["user_cancelled"] = "YES";
    } else {
        reply["openid"] = answer.openId;
        if (!answer.accessToken.empty()) {
            reply["access_token"] = answer.accessToken;
        }
        if (!answer.payToken.empty()) {
            reply["pay_token"] = answer.payToken;
        }
        if (!answer.expiresIn.empty()) {
            reply["expires_in"] = answer.expiresIn;
        }
    }
    if (!ZimoPeerWriteFile(folder, item, ArchiveDictionary(reply))) {
        return std::nullopt;
    }
    return scheme + "://vistraapp/sso/0?generalpastboard=" + (onGeneral ? "1" : "0");
}

} // namespace testpeers::zimopeer
