#pragma once

#include <string>

// The phone's keychain: passwords kept by account name and service name in one owner-only file
// (mode 0600) under the home directory, so they outlive the content and any reinstallation.
namespace host {

// The keychain file: HomeDirectory() + "/Library/Keychain".
std::string KeychainPath();

// The password stored for account and service; false when there is none (or the file is unreadable).
// With false, why (when given) says what kept the file from being read whole (the system's
// reason, "larger than ...", "N damaged lines"); it is empty when the file is absent or sound.
bool KeychainRead(const std::string& account, const std::string& service, std::string& password,
                  std::string* why = nullptr);

// Stores password for account and service, replacing any entry of the same names. The file is
// rewritten beside itself and renamed into place, so a crash leaves the old or the new keychain.
// False (with a short reason in why) when it could not be written.
bool KeychainStore(const std::string& account, const std::string& service, const std::string& password,
                   std::string* why = nullptr);

// Removes the entry of account and service; true when none is left.
bool KeychainRemove(const std::string& account, const std::string& service, std::string* why = nullptr);

} // namespace host
