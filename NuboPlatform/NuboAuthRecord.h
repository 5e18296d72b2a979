#pragma once

#include <cstdint>
#include <string>

#include "NuboPlatformDef.h"

// The login record "NuboSDKAuth.dat" in the home's Documents folder: the last successful platform
// login, so that the next start logs in again without switching apps. Every field is a 32-bit
// little-endian length and that many bytes; integers have length 4.
class NuboAuthRecord {
public:
    // The record's path (home + "/Documents/NuboSDKAuth.dat").
    static std::string GetRecordPath();
    // Fills loginRet (a fresh record) from the file; its platform, 0 when there is no readable record.
    static int32_t LoadLoginRecord(LoginRet& loginRet);
    // 1 written (atomically, owner-only), 0 not.
    static int32_t SaveLoginRecord(const LoginRet& loginRet);
    // Deletes the file when it exists.
    static void DeleteLoginRecord();

    // The file format over bytes, for the file operations, tests and the fuzz target.
    static std::string Encode(const LoginRet& loginRet);
    // False for bytes that are no record (see the reader's rules); loginRet is then left as fresh.
    static bool Decode(const std::string& bytes, LoginRet& loginRet);
};
