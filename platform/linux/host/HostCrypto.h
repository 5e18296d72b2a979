#pragma once

// libcrypto is opened on first use rather than by the loader: the digests and ciphers the program
// asks for (a download's check, the analytics clients' payloads, the server list's check) come
// after the first frame or never, and mapping and relocating the library cost every start some
// milliseconds and a hundred page faults. The OpenSSL functions the program calls are defined in
// HostCrypto.cpp and forward to the library; when it cannot be opened, each one fails the way
// OpenSSL reports a failure (no object, 0), so the work that needed it fails and nothing crashes.
namespace host {

// Whether libcrypto is open and complete, opening it if that has not been tried yet.
bool CryptoAvailable();
// Whether libcrypto has been opened (without opening it).
bool CryptoLoaded();

} // namespace host
