#include "NuboAuthRecord.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "HostPaths.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace {

// A record holds a handful of short texts; anything larger is not one.
constexpr int64_t kMaxRecordBytes = 1 << 20;
// The smallest token: type (length and 4 bytes), empty value (length), expiration (length and 4).
constexpr size_t kMinTokenBytes = 4 + 4 + 4 + 4 + 4;
// A string length the old writer used for an empty string beside 0.
constexpr uint32_t kEmptyStringMark = 0xFFFFFFFFu;

void PutU32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
    }
}

void PutInt(std::string& out, int32_t value) {
    PutU32(out, 4);
    PutU32(out, static_cast<uint32_t>(value));
}

void PutString(std::string& out, const std::string& text) {
    PutU32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

// Reads the fields in order. A field either reads whole, or the bytes end exactly where it would
// start (End: the record stops there, what was read stays), or it is damaged (Bad: no record).
class RecordReader {
public:
    enum Result { kOk, kEnd, kBad };

    explicit RecordReader(const std::string& bytes) : mBytes(bytes) {}

    size_t Left() const { return mBytes.size() - mPos; }

    Result Int(int32_t& value) {
        uint32_t length = 0;
        const Result result = Length(length);
        if (result != kOk) {
            return result;
        }
        // Never more than four bytes into an integer.
        if (length != 4 || Left() < 4) {
            return kBad;
        }
        value = static_cast<int32_t>(U32At(mPos));
        mPos += 4;
        return kOk;
    }

    Result String(std::string& text) {
        uint32_t length = 0;
        const Result result = Length(length);
        if (result != kOk) {
            return result;
        }
        if (length == 0 || length == kEmptyStringMark) {
            text.clear();
            return kOk;
        }
        if (length > Left()) {
            return kBad;
        }
        const char* start = mBytes.data() + mPos;
        text.assign(start, strnlen(start, length));
        mPos += length;
        return kOk;
    }

private:
    Result Length(uint32_t& length) {
        if (Left() == 0) {
            return kEnd;
        }
        if (Left() < 4) {
            return kBad;
        }
        length = U32At(mPos);
        mPos += 4;
        return kOk;
    }

    uint32_t U32At(size_t pos) const {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | static_cast<uint8_t>(mBytes[pos + static_cast<size_t>(i)]);
        }
        return value;
    }

    const std::string& mBytes;
    size_t mPos = 0;
};

// Fills record field by field; false for a damaged record.
bool ReadRecord(RecordReader& in, LoginRet& record) {
    using R = RecordReader;
    R::Result r = in.Int(record.flag);
    if (r == R::kOk) {
        r = in.String(record.desc);
    }
    if (r == R::kOk) {
        r = in.Int(record.platform);
    }
    if (r == R::kOk) {
        r = in.String(record.open_id);
    }
    int32_t count = 0;
    if (r == R::kOk) {
        r = in.Int(count);
    }
    if (r == R::kOk && (count < 0 || static_cast<size_t>(count) > in.Left() / kMinTokenBytes)) {
        return false;
    }
    for (int32_t i = 0; r == R::kOk && i < count; ++i) {
        TokenRet token;
        r = in.Int(token.type);
        if (r != R::kOk) {
            break;
        }
        // A token cut after its type is kept with what it has, as the rest of a cut record is.
        r = in.String(token.value);
        if (r == R::kOk) {
            r = in.Int(token.expiration);
        }
        if (r != R::kBad) {
            record.token.push_back(token);
        }
    }
    if (r == R::kOk) {
        r = in.String(record.user_id);
    }
    if (r == R::kOk) {
        r = in.String(record.pf);
    }
    if (r == R::kOk) {
        r = in.String(record.pf_key);
    }
    return r != R::kBad;
}

} // namespace

std::string NuboAuthRecord::GetRecordPath() {
    return host::HomeDirectory() + "/Documents/NuboSDKAuth.dat";
}

std::string NuboAuthRecord::Encode(const LoginRet& loginRet) {
    std::string out;
    PutInt(out, loginRet.flag);
    PutString(out, loginRet.desc);
    PutInt(out, loginRet.platform);
    PutString(out, loginRet.open_id);
    PutInt(out, static_cast<int32_t>(loginRet.token.size()));
    for (const TokenRet& token : loginRet.token) {
        PutInt(out, token.type);
        PutString(out, token.value);
        PutInt(out, token.expiration);
    }
    PutString(out, loginRet.user_id);
    PutString(out, loginRet.pf);
    PutString(out, loginRet.pf_key);
    return out;
}

bool NuboAuthRecord::Decode(const std::string& bytes, LoginRet& loginRet) {
    loginRet = LoginRet();
    RecordReader in(bytes);
    if (!ReadRecord(in, loginRet)) {
        loginRet = LoginRet();
        return false;
    }
    return true;
}

int32_t NuboAuthRecord::LoadLoginRecord(LoginRet& loginRet) {
    loginRet = LoginRet();
    std::string bytes;
    if (!r3a::ReadWholeFile(GetRecordPath(), nullptr, bytes, kMaxRecordBytes)) {
        return 0;
    }
    if (!Decode(bytes, loginRet)) {
        r3aLog("NuboAuthRecord: the login record is damaged; taken as no record");
        return 0;
    }
    return loginRet.platform;
}

int32_t NuboAuthRecord::SaveLoginRecord(const LoginRet& loginRet) {
    const std::string path = GetRecordPath();
    const std::string bytes = Encode(loginRet);
    // A login saves its record again with each token and open id it learns: the log says only
    // what changed it.
    std::string before;
    const bool same = r3a::ReadWholeFile(path, nullptr, before, kMaxRecordBytes) && before == bytes;
    std::string why;
    if (!host::CreateDirectories(host::HomeDirectory() + "/Documents") ||
        !host::WritePrivateFile(path, bytes, "NuboSDKAuth", &why)) {
        r3aLog("NuboAuthRecord: the login record was not written (%s)", why.c_str());
        return 0;
    }
    if (!same) {
        // Token values stay out of the log.
        const char* name = PlatformName(loginRet.platform);
        r3aLog("NuboAuthRecord: saved the %s login with %zu token%s", name != nullptr ? name : "unknown platform's",
               loginRet.token.size(), loginRet.token.size() == 1 ? "" : "s");
    }
    return 1;
}

const char* NuboAuthRecord::PlatformName(int32_t platform) {
    switch (platform) {
        case ePlatform_None:
            return "None";
        case ePlatform_Ostrell:
            return "Ostrell";
        case ePlatform_Zimo:
            return "Zimo";
        default:
            return nullptr;
    }
}

void NuboAuthRecord::DeleteLoginRecord() {
    if (unlink(GetRecordPath().c_str()) != 0 && errno != ENOENT) {
        r3aLog("NuboAuthRecord: the login record could not be deleted (%s)", strerror(errno));
    }
}
