#pragma once

#include <optional>
#include <string>

// The two forms of the application's id: the connect service's (decimal) and the app's
// ("Zimo" and eight upper-case hexadecimal digits, also the scheme the app calls the game by).
// One record serves the process: the last successful conversion.
class VundAppidConvert {
public:
    // True for id in either form; any other text empties both forms.
    static bool InitWithAppId(const std::string& id);
    // Nullopt until a conversion succeeded.
    static std::optional<std::string> GetConnectionAppId();
    static std::optional<std::string> GetMZimoAppId();
    // 1 to 10 decimal digits.
    static bool IsConnectionAppId(const std::string& id);
    // "Zimo" and exactly eight hexadecimal digits of either case.
    static bool IsMZimoAppId(const std::string& id);
};
