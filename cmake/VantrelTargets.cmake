# Helpers shared by every library and test executable.

add_library(vantrel_options INTERFACE)
target_include_directories(vantrel_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(vantrel_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_link_libraries(vantrel_options INTERFACE Threads::Threads)

if(VANTREL_SANITIZE STREQUAL "address")
  target_compile_options(vantrel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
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

# With VANTREL_PRECOMPILE_HEADERS (the sanitizer presets) every library and test executable
# compiles these once into a precompiled header: they are most of each file's parse time and
# never change, so incremental builds stay as they were. Only system headers belong here; each
# source still includes what it uses (the dev build has no precompiled header and checks that).
set(VANTREL_PRECOMPILED_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <coroutine> <cstddef>
  <cstdint> <exception> <filesystem> <functional> <map> <memory> <mutex> <optional> <set>
  <stdexcept> <string> <string_view> <thread> <unordered_map> <unordered_set> <utility>
  <variant> <vector> <boost/uuid/uuid.hpp>)

# The Qt Quick side's targets add the Qt headers most of their files (and the generated QML
# cache and type registration files) include.
set(VANTREL_QT_PRECOMPILED_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QUrl> <QtCore/QVariant> <QtCore/QVariantList>
  <QtCore/QVariantMap> <QtCore/QPointer> <QtGui/QGuiApplication> <QtQml/QQmlEngine>
  <QtQml/qqmlprivate.h> <QtQml/qqmlregistration.h> <QtQuick/QQuickItem> <QtQuick/QQuickWindow>)

# vantrel_precompile_headers(<target> [<header>...])
function(vantrel_precompile_headers name)
  if(VANTREL_PRECOMPILE_HEADERS)
    target_precompile_headers(${name} PRIVATE ${VANTREL_PRECOMPILED_HEADERS} ${ARGN})
    # No time stamp in the precompiled header, so the compiler cache can reuse its users.
    target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()

# vantrel_library(<name> DIRS <dir>... [DEPS <target>...] [EXCLUDE <regex>])
# Collects every .cpp below the given source folders (minus paths matching EXCLUDE) into one
# static library.
function(vantrel_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS;DEPS" ${ARGN})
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
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC vantrel_options ${ARG_DEPS})
  vantrel_precompile_headers(${name})
endfunction()

# vantrel_test(<name> DIRS <dir>... LIBS <target>... [LABEL <label>] [EXCLUDE <regex>])
# One gtest executable per library, each test registered with ctest.
function(vantrel_test name)
  cmake_parse_arguments(ARG "" "LABEL;EXCLUDE" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  vantrel_precompile_headers(${name} <gmock/gmock.h> <gtest/gtest.h>)
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${name})
  endif()
  vantrel_discover_tests(${name} PROPERTIES LABELS ${ARG_LABEL} DISCOVERY_TIMEOUT 120)
endfunction()

# vantrel_discover_tests(<target> <gtest_discover_tests arguments>...)
# Registers a test executable's tests with ctest. The ThreadSanitizer build registers only the
# suites of VANTREL_TSAN_SUITES (tests/CMakeLists.txt); any other test executable stays defined,
# so wiring that names it still configures, but is built only on request and never run there.
function(vantrel_discover_tests name)
  if(VANTREL_SANITIZE STREQUAL "thread" AND NOT name IN_LIST VANTREL_TSAN_SUITES)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  gtest_discover_tests(${name} ${ARGN})
endfunction()
