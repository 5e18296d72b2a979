/*
 * Turns an application id given in either of its two text forms into both, and keeps the pair in
 * two process-wide strings. InitWithAppId recognises the form, reads its number, looks for a table
 * row that maps it to a different one, and writes both texts. The getters only read those strings,
 * so they have something to give once InitWithAppId has succeeded, and a later call replaces or
 * empties the pair.
 */
#include "VundAppidConvert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct VundAppIdPair {
    uint32_t mobileAppId;
    uint32_t connectionAppId;
};

// Applications whose two ids differ; every other one uses one number for both. None of ours do.
const VundAppIdPair kVundAppIdTable[] = {{0, 0}};

std::string gVundConnectionAppId;
std::string gVundMZimoAppId;

// The first row before the closing zero row that matches; null when none does.
template <typename Match> const VundAppIdPair* VundFindRow(Match match) {
    for (const auto& row : kVundAppIdTable) {
        // The closing row is tested before match, so an id of 0 cannot be taken for a table entry.
        // As the table holds only that row now, each lookup gives null and both forms carry the
        // same number.
        if (row.mobileAppId == 0 && row.connectionAppId == 0) {
            return nullptr;
        }
        if (match(row)) {
            return &row;
        }
    }
    return nullptr;
}

bool VundIsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

bool VundAppidConvert::IsConnectionAppId(const std::string& id) {
    // The empty text is no id: it would stand for the number 0.
    if (id.empty() || id.size() > 10) {
        return false;
    }
    for (const char c : id) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool VundAppidConvert::IsMZimoAppId(const std::string& id) {
    // With the length fixed at 12, the loop below checks exactly eight digits. The prefix is
    // compared with its case, the digits are not.
    if (id.size() != 12 || id.compare(0, 4, "Zimo") != 0) {
        return false;
    }
    for (size_t i = 4; i < id.size(); ++i) {
        if (!VundIsHex(id[i])) {
            return false;
        }
    }
    return true;
}

bool VundAppidConvert::InitWithAppId(const std::string& id) {
    // Both are emptied before anything is checked, so a refused id leaves no earlier pair behind
    // for the getters.
    gVundConnectionAppId.clear();
    gVundMZimoAppId.clear();
    uint32_t connection = 0;
    uint32_t mobile = 0;
    if (IsConnectionAppId(id)) {
        // At most ten digits get here, so the value fits 64 bits and strtoull cannot overflow.
        // "4294967295" is the largest id accepted.
        const unsigned long long number = std::strtoull(id.c_str(), nullptr, 10);
        // Ten digits can name more than the 32 bits both forms hold.
        if (number > UINT32_MAX) {
            return false;
        }
        connection = static_cast<uint32_t>(number);
        const VundAppIdPair* row =
            VundFindRow([connection](const VundAppIdPair& r) { return r.connectionAppId == connection; });
        mobile = row != nullptr ? row->mobileAppId : connection;
    } else if (IsMZimoAppId(id)) {
        // Skips "Zimo"; the eight digits after it fill 32 bits at most.
        mobile = static_cast<uint32_t>(std::strtoul(id.c_str() + 4, nullptr, 16));
        const VundAppIdPair* row =
            VundFindRow([mobile](const VundAppIdPair& r) { return r.mobileAppId == mobile; });
        connection = row != nullptr ? row->connectionAppId : mobile;
    } else {
        return false;
    }
    // Both texts are written from the numbers, so they come out in one spelling: "00100" is kept
    // as "100" and "Zimo00000064", and lower-case digits become upper case. The longest text needs
    // 13 bytes with its closing zero.
    char text[24];
    std::snprintf(text, sizeof(text), "%u", connection);
    gVundConnectionAppId = text;
    std::snprintf(text, sizeof(text), "Zimo%08X", mobile);
    gVundMZimoAppId = text;
    return true;
}

std::optional<std::string> VundAppidConvert::GetConnectionAppId() {
    return gVundConnectionAppId.empty() ? std::nullopt : std::optional<std::string>(gVundConnectionAppId);
}

std::optional<std::string> VundAppidConvert::GetMZimoAppId() {
    return gVundMZimoAppId.empty() ? std::nullopt : std::optional<std::string>(gVundMZimoAppId);
}
