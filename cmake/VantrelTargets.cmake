# Helpers shared by every library and test executable.

add_library(vantrel_options INTERFACE)
target_include_directories(vantrel_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(vantrel_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_link_libraries(vantrel_options INTERFACE Threads::Threads)

if(VANTREL_SANITIZE STREQUAL "address")
  # Without UBSan's dynamic type check (vptr), to keep a cold CI run within its time: the check
  # was most of UBSan's compile time (a fifth of a client group's). A call through a freed
  # object is still AddressSanitizer's use-after-free report; what goes is the report of a
  # member call on an object of another dynamic type or one under destruction.
  # Nor its null and alignment checks, for the same reason (about a tenth of a desktop file's
  # compile time, 15.1 s against 16.9 s): a null pointer read or written through still faults
  # and AddressSanitizer reports it with its stack; what goes is the report of a member call or
  # reference bound through null that touches nothing, and of misaligned access, which x86-64
  # performs.
  target_compile_options(vantrel_options INTERFACE -fsanitize=address,undefined -fno-sanitize=vptr,null,alignment -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vantrel_options INTERFACE -fsanitize=address,undefined)
elseif(VANTREL_SANITIZE STREQUAL "fuzzer")
  # The fuzz preset: coverage for libFuzzer in every library, so it reaches the decoders; only
  # the fuzz targets link libFuzzer's driver (-fsanitize=fuzzer).
  target_compile_options(vantrel_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vantrel_options INTERFACE -fsanitize=address,undefined)
elseif(VANTREL_SANITIZE STREQUAL "thread")
  target_compile_options(vantrel_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(vantrel_options INTERFACE -fsanitize=thread)
endif()

# With VANTREL_PRECOMPILE_HEADERS (the sanitizer presets) these are compiled once into one
# precompiled header (target `vantrel_precompiled`) that every plain library and test executable
# reuses: they are most of each file's parse time and never change, so incremental builds stay as
# they were. Only system headers belong here; each source still includes what it uses (the dev
# build has no precompiled header and checks that).
set(VANTREL_PRECOMPILED_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <coroutine> <cstddef>
  <cstdint> <exception> <filesystem> <functional> <map> <memory> <mutex> <optional> <set>
  <stdexcept> <string> <string_view> <thread> <unordered_map> <unordered_set> <utility>
  <variant> <vector> <boost/uuid/uuid.hpp> <gmock/gmock.h> <gtest/gtest.h>)

# The Qt Quick side's targets compile with other flags (position-independent code, Qt's
# definitions), so each has a precompiled header of its own with the Qt headers most of their
# files (and the generated QML cache and type registration files) include.
set(VANTREL_QT_PRECOMPILED_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QUrl> <QtCore/QVariant> <QtCore/QVariantList>
  <QtCore/QVariantMap> <QtCore/QPointer> <QtGui/QGuiApplication> <QtQml/QQmlEngine>
  <QtQml/qqmlprivate.h> <QtQml/qqmlregistration.h> <QtQuick/QQuickItem> <QtQuick/QQuickWindow>)

if(VANTREL_PRECOMPILE_HEADERS)
  file(WRITE ${CMAKE_BINARY_DIR}/vantrel_precompiled.cpp "")
  add_library(vantrel_precompiled OBJECT ${CMAKE_BINARY_DIR}/vantrel_precompiled.cpp)
  target_link_libraries(vantrel_precompiled PRIVATE vantrel_options)
  # GoogleTest's targets define this for their users; every user of the shared header must see
  # the same definition as the header was compiled with.
  target_compile_definitions(vantrel_options INTERFACE GTEST_HAS_PTHREAD=1)
  # Some libraries' packages compile with -pthread, which a precompiled header must match.
  target_compile_options(vantrel_options INTERFACE -pthread)
  target_precompile_headers(vantrel_precompiled PRIVATE ${VANTREL_PRECOMPILED_HEADERS})
  # No time stamp in the precompiled header, so the compiler cache can reuse its users.
  target_compile_options(vantrel_precompiled PRIVATE -Xclang -fno-pch-timestamp)
endif()

# With VANTREL_UNITY_BUILD (the dev and sanitizer presets) every plain library compiles its
# sources in groups: the files of one folder, in sorted order, up to VANTREL_UNITY_BATCH at a
# time, one translation unit each. A group parses the project headers its files share once and
# emits the templates they share once. The grouping is the same in every preset, so two files
# of a group that clash (the same name at file scope or in an anonymous namespace, a macro one
# leaves defined) fail the dev build too; a new file regroups only its own folder. A group
# includes its files by their path below `src/` or `tests/` (both include roots), so it reads
# the same in every clone and the compiler cache serves it to any of them. The plain test
# executables are grouped the same way (vantrel_test), so a test file's fixtures and file-local
# helpers need names of their own too (or a named namespace per file); a file that truly cannot
# share a translation unit is listed with vantrel_test(... SEPARATE <file>), with the reason.
option(VANTREL_UNITY_BUILD "Compile each library's and test executable's sources in groups" OFF)
# Sixteen: measured against eight (docs/architecture.md, "Unity groups"), the cold ASan+UBSan
# build's compile steps take an eighth less and the TSan build's a tenth less.
set(VANTREL_UNITY_BATCH 16 CACHE STRING "Source files per unity group")

# vantrel_unity_sources(<out-var> <target> <source>...)
# The sources a target compiles: the given ones, or their groups with VANTREL_UNITY_BUILD.
function(vantrel_unity_sources out name)
  if(NOT VANTREL_UNITY_BUILD)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(groups)
  set(content "")
  set(count 0)
  set(grouped)
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH below_src ${PROJECT_SOURCE_DIR}/src ${source})
    file(RELATIVE_PATH below_tests ${PROJECT_SOURCE_DIR}/tests ${source})
    if(NOT below_src MATCHES "^\\.\\./")
      list(APPEND grouped ${below_src})
    elseif(NOT below_tests MATCHES "^\\.\\./")
      list(APPEND grouped ${below_tests})
    else()
      # A generated source stays on its own.
      list(APPEND groups ${source})
    endif()
  endforeach()
  list(LENGTH grouped total)
  set(seen 0)
  foreach(relative IN LISTS grouped)
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR seen "${seen} + 1")
    get_filename_component(folder ${relative} DIRECTORY)
    set(next_folder "")
    if(seen LESS total)
      list(GET grouped ${seen} next)
      get_filename_component(next_folder ${next} DIRECTORY)
    endif()
    if(count EQUAL VANTREL_UNITY_BATCH OR NOT next_folder STREQUAL folder)
      list(LENGTH groups index)
      set(group ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity/group_${index}.cpp)
      # Rewritten only when its list changes, so an unchanged group is not compiled again.
      file(CONFIGURE OUTPUT ${group} CONTENT "${content}" @ONLY)
      list(APPEND groups ${group})
      set(content "")
      set(count 0)
    endif()
  endforeach()
  set(${out} ${groups} PARENT_SCOPE)
endfunction()

# vantrel_qt_unity(<target>)
# A Qt target (moc, QML modules) in unity groups with VANTREL_UNITY_BUILD: CMake's own grouping,
# which leaves out the generated sources and keeps the moc files the sources include working.
# Groups follow the target's source order, so the same rule holds: file-local names must differ.
function(vantrel_qt_unity name)
  if(VANTREL_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VANTREL_UNITY_BATCH})
  endif()
endfunction()

# vantrel_precompile_headers(<target> [<header>...])
# Without headers the target reuses the shared precompiled header; with them (the Qt targets) it
# gets its own of the system headers and these.
function(vantrel_precompile_headers name)
  if(NOT VANTREL_PRECOMPILE_HEADERS)
    return()
  endif()
  if(ARGN)
    target_precompile_headers(${name} PRIVATE ${VANTREL_PRECOMPILED_HEADERS} ${ARGN})
  else()
    target_precompile_headers(${name} REUSE_FROM vantrel_precompiled)
  endif()
  target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
endfunction()

# vantrel_library(<name> DIRS <dir>... [DEPS <target>...] [EXCLUDE <regex>] [PRECOMPILE <header>...])
# Collects every .cpp below the given source folders (minus paths matching EXCLUDE) into one
# static library. PRECOMPILE: a precompiled header of its own (a Qt library), with these headers.
function(vantrel_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS;DEPS;PRECOMPILE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    # A library whose folders hold no source yet still links.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "")
    set(sources ${stub})
  endif()
  vantrel_unity_sources(sources ${name} ${sources})
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC vantrel_options ${ARG_DEPS})
  vantrel_precompile_headers(${name} ${ARG_PRECOMPILE})
endfunction()

# How ctest runs a test executable. 0 (the dev preset): every test case is its own ctest test,
# so `ctest -R` picks single cases. N > 0 (the sanitizer presets, where a process costs about half
# a second to start): each executable runs as processes of about N test files' cases each
# (GoogleTest's sharding, at least two so both cores of a small machine stay busy), named
# `<executable>/<k>`; a failing case is named in the shard's output (`[  FAILED  ]`).
# Suites that need a process of their own stay one ctest test per case in every preset: those in
# files with death tests (gtest forks the process, which must not hold other tests' threads) and
# those of the files listed with vantrel_test(... ISOLATE <file>...).
set(VANTREL_TEST_SHARD_FILES 0 CACHE STRING "Test files per test process; 0 = one process per test case")

# vantrel_test(<name> DIRS <dir>... LIBS <target>... [LABEL <label>] [EXCLUDE <regex>] [COST <n>]
#              [ISOLATE <source relative to tests/>...] [SEPARATE <source relative to tests/>...])
# One gtest executable per library, registered with ctest (see VANTREL_TEST_SHARD_FILES). Its
# files compile in unity groups (vantrel_unity_sources) except those listed with SEPARATE; ctest
# registration always reads the original files. COST (ctest's property) starts the suite's
# tests before those without one: for suites that mostly wait, so they do not end a run alone.
function(vantrel_test name)
  cmake_parse_arguments(ARG "" "LABEL;EXCLUDE;COST" "DIRS;LIBS;ISOLATE;SEPARATE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  # The ThreadSanitizer build compiles only a suite's files where threads meet, when
  # tests/CMakeLists.txt names them (VANTREL_TSAN_FILES_<suite>); the rest run under ASan+UBSan.
  if(VANTREL_SANITIZE STREQUAL "thread" AND DEFINED VANTREL_TSAN_FILES_${name})
    list(FILTER sources INCLUDE REGEX "${VANTREL_TSAN_FILES_${name}}")
  endif()
  if(NOT sources)
    return()
  endif()
  set(separate)
  foreach(file IN LISTS ARG_SEPARATE)
    list(APPEND separate ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  set(grouped ${sources})
  if(separate)
    list(REMOVE_ITEM grouped ${separate})
  endif()
  vantrel_unity_sources(compiled ${name} ${grouped})
  add_executable(${name} ${compiled} ${separate})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  vantrel_precompile_headers(${name})
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${name})
  endif()
  set(isolated)
  foreach(file IN LISTS ARG_ISOLATE)
    list(APPEND isolated ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  set(cost)
  if(ARG_COST)
    set(cost COST ${ARG_COST})
  endif()
  vantrel_register_tests(${name} SOURCES ${sources} ISOLATE ${isolated} PROPERTIES LABELS ${ARG_LABEL} ${cost})
endfunction()

# vantrel_register_tests(<target> SOURCES <file>... [ISOLATE <file>...] [PROPERTIES <property> <value>...])
# Registers a test executable's tests with ctest: one test per case, or shards plus the isolated
# suites' cases (VANTREL_TEST_SHARD_FILES).
function(vantrel_register_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;ISOLATE;PROPERTIES" ${ARGN})
  list(LENGTH ARG_SOURCES files)
  if(NOT VANTREL_TEST_SHARD_FILES OR files EQUAL 0
     OR (VANTREL_SANITIZE STREQUAL "thread" AND NOT name IN_LIST VANTREL_TSAN_SUITES))
    vantrel_discover_tests(${name} PROPERTIES ${ARG_PROPERTIES} DISCOVERY_TIMEOUT 120)
    return()
  endif()
  # The suites declared in the files that need their own process.
  set(suites)
  foreach(file IN LISTS ARG_SOURCES)
    if(NOT file IN_LIST ARG_ISOLATE)
      file(STRINGS ${file} deaths REGEX "(EXPECT|ASSERT)_(DEATH|EXIT|DEBUG_DEATH)[ (]")
      if(NOT deaths)
        continue()
      endif()
    endif()
    file(STRINGS ${file} declared REGEX "^[A-Z_]*TEST(_F|_P)?\\( *[A-Za-z0-9_]+ *,")
    foreach(line IN LISTS declared)
      string(REGEX REPLACE "^[A-Z_]*TEST(_F|_P)?\\( *([A-Za-z0-9_]+) *,.*" "\\2" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(filter "")
  foreach(suite IN LISTS suites)
    # Plain, typed and parameterized names: Suite.Case, Suite/0.Case, Prefix/Suite.Case/0.
    string(APPEND filter "${suite}.*:${suite}/*:*/${suite}.*:*/${suite}/*:")
  endforeach()
  if(filter)
    vantrel_discover_tests(${name} TEST_FILTER "${filter}" PROPERTIES ${ARG_PROPERTIES}
                           DISCOVERY_TIMEOUT 120)
    set(filter "--gtest_filter=-${filter}")
  endif()
  math(EXPR shards "(${files} + ${VANTREL_TEST_SHARD_FILES} - 1) / ${VANTREL_TEST_SHARD_FILES}")
  if(shards LESS 2)
    set(shards 2)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    add_test(NAME ${name}/${number} COMMAND ${name} ${filter})
    set_tests_properties(${name}/${number} PROPERTIES ${ARG_PROPERTIES}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# vantrel_discover_tests(<target> <gtest_discover_tests arguments>...)
# Registers a test executable's tests with ctest, one per case. The ThreadSanitizer build
# registers only the suites of VANTREL_TSAN_SUITES (tests/CMakeLists.txt); any other test
# executable stays defined, so wiring that names it still configures, but is built only on
# request and never run there.
function(vantrel_discover_tests name)
  if(VANTREL_SANITIZE STREQUAL "thread" AND NOT name IN_LIST VANTREL_TSAN_SUITES)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  gtest_discover_tests(${name} ${ARGN})
endfunction()
