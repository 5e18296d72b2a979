# Every third-party library comes from a Debian package (tools/install-deps.sh names them all).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# Runs the generators of the build (message records).
find_package(Python3 REQUIRED COMPONENTS Interpreter)

find_package(SDL2 CONFIG REQUIRED)

# The image, font, archive and sound decoders are linked into the program, not loaded with it: a
# shared library costs the loader its mappings and relocations at every start, and the GL driver,
# loaded when the window is made, looks each of its symbols up past every library loaded before it.
# Their archives come with the same Debian packages; where one is missing the shared library is used.
set(HALVORN_SHARED_SUFFIXES ${CMAKE_FIND_LIBRARY_SUFFIXES})
set(CMAKE_FIND_LIBRARY_SUFFIXES .a ${HALVORN_SHARED_SUFFIXES})
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
find_library(HALVORN_VORBIS_LIBRARY vorbis)
find_library(HALVORN_OGG_LIBRARY ogg)
find_library(HALVORN_BROTLIDEC_LIBRARY brotlidec)
find_library(HALVORN_BROTLICOMMON_LIBRARY brotlicommon)
set(CMAKE_FIND_LIBRARY_SUFFIXES ${HALVORN_SHARED_SUFFIXES})
# An archive brings none of the libraries it needs: they are named here.
if(FREETYPE_LIBRARY_RELEASE MATCHES "\\.a$" OR FREETYPE_LIBRARY MATCHES "\\.a$")
    set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES
        PNG::PNG ZLIB::ZLIB ${HALVORN_BROTLIDEC_LIBRARY} ${HALVORN_BROTLICOMMON_LIBRARY})
endif()
if(pkgcfg_lib_MINIZIP_minizip MATCHES "\\.a$")
    set_property(TARGET PkgConfig::MINIZIP APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
endif()
if(pkgcfg_lib_VORBISFILE_vorbisfile MATCHES "\\.a$")
    set_property(TARGET PkgConfig::VORBISFILE APPEND PROPERTY INTERFACE_LINK_LIBRARIES
        ${HALVORN_VORBIS_LIBRARY} ${HALVORN_OGG_LIBRARY} m)
endif()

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
find_package(jsoncpp CONFIG REQUIRED)
find_package(tinyxml2 CONFIG REQUIRED)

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
