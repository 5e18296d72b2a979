# Target helpers. A library is the sources below its folders; tests, benchmarks and fuzz
# targets live in tests/, bench/ and fuzz/ folders beside the sources they exercise.
#
# Headers are included by file name: a library publishes every folder that holds one of its
# headers, so a layer sees its own headers and those of the layers it links, never a higher one's.

function(halvorn_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Test executables compile in batches of files: most of a test file's build time goes to the
# test framework's headers and templates, which a batch parses and instantiates once. Each test
# file keeps its cases and helpers in a namespace of its own, <file name>Cases, so the files of a
# batch cannot clash. Batches of 64 cost a third less CPU time than batches of 16 (the game's tests:
# 462 s against 296 s with gcc); most executables are then one batch, the game's tests four. Every
# test leaves the process as it found it, so its cases pass in any batch and any order. A
# precompiled header of the test framework and the standard headers cost more than it saved at
# this size (+10% on the game's tests): a batch parses them once anyway.
set(HALVORN_TEST_BATCH 64 CACHE STRING "Test files per batch of a test executable")
function(halvorn_unity target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${HALVORN_TEST_BATCH})
    get_target_property(sources ${target} SOURCES)
    foreach(src IN LISTS sources)
        get_filename_component(stem ${src} NAME_WE)
        if(stem MATCHES "Test$")
            file(STRINGS ${src} opening REGEX "^namespace ${stem}Cases {$")
            if(NOT opening)
                message(FATAL_ERROR "${src}: a test file keeps its code in 'namespace ${stem}Cases { ... }', "
                    "after its #include lines")
            endif()
        endif()
    endforeach()
    # Line tables are enough to place a failure, the sanitizer's included; full debug information
    # of the test code costs a third of its build time.
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
    # Both builds optimise the code under test, where the tests spend their time; the test code
    # itself, mostly the test framework's templates, compiles in some 55-60% of the time without
    # (with gcc at -O2 and with clang under the sanitizers alike). Benchmarks keep their optimiser.
    # The checked C library functions need the optimiser, so the test code goes without them.
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo,Debug>:-O0;-U_FORTIFY_SOURCE>")
    # A batch includes its files, so the compiler takes them for headers and warns of every
    # fixture in an unnamed namespace that a case derives from: harmless in a source file.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# Libraries compile in batches of files too: a source file spends most of its compile time in the
# standard library's and the engine's common headers, which a batch parses once. A batch of 8 keeps
# enough batches to share out among the cores and keeps a one-file change's rebuild small; 16 saves
# little more CPU time and leaves the largest libraries' few batches to a few cores. A file's
# internal helpers are therefore unique within its library, or wrapped in a namespace named after
# the file; a file that cannot share a batch says why with SKIP_UNITY_BUILD_INCLUSION beside its
# library.
set(HALVORN_LIBRARY_BATCH 8 CACHE STRING "Source files per batch of a library (0: one batch per library)")
function(halvorn_unity_library target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${HALVORN_LIBRARY_BATCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
endfunction()

function(_halvorn_collect out_sources out_includes)
    set(sources "")
    set(includes "")
    foreach(dir IN LISTS ARGN)
        get_filename_component(abs ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${abs}/*.cpp ${abs}/*.c ${abs}/*.h)
        foreach(f IN LISTS found)
            file(RELATIVE_PATH rel ${abs} ${f})
            if(rel MATCHES "(^|/)(tests|fuzz|bench)/")
                continue()
            endif()
            list(APPEND sources ${f})
            if(f MATCHES "\\.h$")
                get_filename_component(d ${f} DIRECTORY)
                list(APPEND includes ${d})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES includes)
    set(${out_sources} ${sources} PARENT_SCOPE)
    set(${out_includes} ${includes} PARENT_SCOPE)
endfunction()

# halvorn_library(name DIRS dir... [EXCLUDE regex] [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
function(halvorn_library name)
    cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    _halvorn_collect(sources includes ${ARG_DIRS})
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    if(NOT sources MATCHES "\\.(cpp|c)(;|$)")
        # A layer whose folders hold only headers so far still gets a target.
        set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${stub} "// ${name}: no sources yet\n")
        list(APPEND sources ${stub})
    endif()
    add_library(${name} STATIC ${sources})
    add_library(halvorn::${name} ALIAS ${name})
    halvorn_unity_library(${name})
    target_include_directories(${name} PUBLIC ${includes})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    halvorn_warnings(${name})
    if(HALVORN_FUZZ_COVERAGE AND NOT name MATCHES "^halvorn_test")
        target_compile_options(${name} PRIVATE ${HALVORN_FUZZ_COVERAGE})
    endif()
    set_property(GLOBAL APPEND PROPERTY HALVORN_LIBRARY_DIRS "${name}|${CMAKE_CURRENT_SOURCE_DIR}|${ARG_DIRS}")
endfunction()

function(_halvorn_glob_sub out sub)
    set(found "")
    foreach(dir IN LISTS ARGN)
        get_filename_component(abs ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(GLOB_RECURSE f CONFIGURE_DEPENDS ${abs}/*.cpp)
        list(FILTER f INCLUDE REGEX "/${sub}/[^/]*\\.cpp$")
        list(APPEND found ${f})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# halvorn_checks(name DIRS dir... LIBS lib...): the test executable <name>_tests (from tests/
# folders), the benchmark executable <name>_bench (bench/ folders, with HALVORN_BENCHMARKS) and one
# libFuzzer target per fuzz/*_fuzzer.cpp, whose seed corpus is fuzz/corpus/<fuzzer name>/.
function(halvorn_checks name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "DIRS;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    if(HALVORN_TESTS)
        _halvorn_glob_sub(tests tests ${ARG_DIRS})
        if(tests)
            add_executable(${name}_tests ${tests})
            target_link_libraries(${name}_tests PRIVATE ${ARG_LIBS} halvorn_testsupport GTest::gtest_main GTest::gmock)
            halvorn_warnings(${name}_tests)
            halvorn_unity(${name}_tests)
            # One ctest entry per executable: a process start per test case costs more than the
            # tests themselves, above all under the sanitizers.
            add_test(NAME ${name}_tests COMMAND ${name}_tests --gtest_brief=1)
            set_tests_properties(${name}_tests PROPERTIES TIMEOUT ${ARG_TIMEOUT}
                ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;HALVORN_SOURCE_DIR=${CMAKE_SOURCE_DIR};HALVORN_HOME=${CMAKE_BINARY_DIR}/test-home;HALVORN_URL_REGISTRY=${CMAKE_BINARY_DIR}/test-url-registry")
        endif()
        _halvorn_glob_sub(benches bench ${ARG_DIRS})
        if(benches AND HALVORN_BENCHMARKS)
            add_executable(${name}_bench ${benches})
            target_link_libraries(${name}_bench PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
            halvorn_warnings(${name}_bench)
        endif()
    endif()
    if(HALVORN_FUZZ)
        _halvorn_glob_sub(fuzzers fuzz ${ARG_DIRS})
        foreach(src IN LISTS fuzzers)
            get_filename_component(fname ${src} NAME_WE)
            get_filename_component(fdir ${src} DIRECTORY)
            add_executable(${fname} ${src})
            # Test-only helpers and peers do not exist in a fuzz build.
            set(fuzz_libs "")
            foreach(lib IN LISTS ARG_LIBS)
                if(NOT lib MATCHES "testsupport|testpeers")
                    list(APPEND fuzz_libs ${lib})
                endif()
            endforeach()
            target_link_libraries(${fname} PRIVATE ${fuzz_libs})
            target_include_directories(${fname} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz)
            target_compile_options(${fname} PRIVATE ${HALVORN_FUZZ_COVERAGE})
            target_link_options(${fname} PRIVATE -fsanitize=fuzzer)
            add_dependencies(halvorn_fuzzers ${fname})
            file(APPEND ${CMAKE_BINARY_DIR}/fuzzers.txt "${fname} ${fdir}/corpus/${fname}\n")
        endforeach()
    endif()
endfunction()

# halvorn_executables(out dir): the executable targets made in dir and every folder below it.
function(halvorn_executables out dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    set(found "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            list(APPEND found ${target})
        endif()
    endforeach()
    foreach(sub IN LISTS subdirs)
        halvorn_executables(below ${sub})
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
