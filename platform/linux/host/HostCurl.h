#pragma once

// libcurl is opened on first use rather than by the loader: it and the thirty-odd libraries it
// needs (TLS, Kerberos, LDAP, SSH...) would otherwise be mapped and relocated before main, on
// every start, for requests that come later or never. The curl_* functions the program calls are
// defined in HostCurl.cpp and forward to the library; when it cannot be opened, each one fails
// the way libcurl itself reports a failure (no handle, CURLE_FAILED_INIT), so a request fails and
// nothing crashes.
namespace host {

// Whether libcurl is open and complete, opening it if that has not been tried yet.
bool CurlAvailable();
// Whether libcurl has been opened (without opening it).
bool CurlLoaded();
// Tests: the library name the next use opens (nullptr: the installed libcurl), forgetting the
// library opened before. Only while nothing else uses libcurl.
void UseCurlLibraryForTesting(const char* name);

} // namespace host
