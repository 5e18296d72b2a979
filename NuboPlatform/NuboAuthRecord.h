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
    // The platform's name ("Ostrell", "Zimo", "None" for 0); null for any other number.
    static const char* PlatformName(int32_t platform);

    // The file format over bytes, for the file operations, tests and the fuzz target.
    static std::string Encode(const LoginRet& loginRet);
    // Bytes that end where a field would start give the record as far as it goes. False, with
    // loginRet left fresh, for no record: an integer whose length is not 4, a field cut inside,
    // a string length (other than 0 or 0xFFFFFFFF, both an empty string) or a token count the
    // bytes left cannot hold. Strings end at their first NUL byte.
    static bool Decode(const std::string& bytes, LoginRet& loginRet);
};
