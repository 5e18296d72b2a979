# Every third-party library comes from a Debian package (tools/install-deps.sh names them all).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# Runs the generators of the build (message records).
find_package(Python3 REQUIRED COMPONENTS Interpreter)

find_package(SDL2 CONFIG REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(Freetype REQUIRED)
find_package(OpenAL REQUIRED)
# OpenAL's headers only, for the program's own code: the host layer opens the library on first use
# (HostOpenAL.cpp), so that a start without sound never loads it.
add_library(halvorn_openal_headers INTERFACE)
target_include_directories(halvorn_openal_headers INTERFACE ${OPENAL_INCLUDE_DIR})
find_package(CURL REQUIRED)
# libcurl's headers only: the host layer opens the library on first use (HostCurl.cpp), so that it
# and the libraries it needs stay out of the loader's work at every start.
add_library(halvorn_curl_headers INTERFACE)
target_include_directories(halvorn_curl_headers INTERFACE ${CURL_INCLUDE_DIRS})
find_package(OpenSSL REQUIRED)
# libcrypto's headers only, for the program's own code: the host layer opens the library on first
# use (HostCrypto.cpp), so that it stays out of the loader's work at every start.
add_library(halvorn_crypto_headers INTERFACE)
target_include_directories(halvorn_crypto_headers INTERFACE ${OPENSSL_INCLUDE_DIR})
find_package(SQLite3 REQUIRED)
# SQLite's headers only, for the program's own code: the host layer opens the library on first use
# (HostSqlite.cpp), so that it stays out of the loader's work at every start.
add_library(halvorn_sqlite_headers INTERFACE)
target_include_directories(halvorn_sqlite_headers INTERFACE ${SQLite3_INCLUDE_DIRS})
find_package(ZLIB REQUIRED)
find_package(jsoncpp CONFIG REQUIRED)
find_package(tinyxml2 CONFIG REQUIRED)

pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)

if(HALVORN_TESTS)
    find_package(GTest REQUIRED)
    if(HALVORN_BENCHMARKS)
        find_package(benchmark CONFIG REQUIRED)
    endif()
    include(GoogleTest)
endif()

option(HALVORN_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(HALVORN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(HALVORN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "HALVORN_FUZZ needs clang (use the 'fuzz' preset)")
    endif()
    add_compile_options(-fsanitize=address -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address)
    # The coverage the fuzzer steers by goes to the code it can reach: the libraries and the fuzz
    # targets (halvorn_library, halvorn_checks). Test and benchmark code gains nothing from it and
    # pays for it in build time.
    set(HALVORN_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
endif()
