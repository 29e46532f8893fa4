# What keeps a cold build cheap on a small machine (bench/build_bench.sh measures it).
#
# Precompiled headers: the heavy third-party headers (nlohmann json, QPDF, GoogleTest, GTK and
# WebKitGTK) and the standard library cost a few seconds to parse in every source file that
# includes them, more than many of our sources take to compile. Each target below parses them
# once instead. The lists hold only headers the target's sources include anyway, so a source
# means the same with or without them; -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without
# (and shows a source that forgot an include).

set(VELLORA_PCH_STANDARD
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <exception> <filesystem> <fstream> <functional> <iostream> <map> <memory> <mutex> <optional>
  <set> <sstream> <stdexcept> <string> <string_view> <thread> <utility> <vector>)
# What the engine's own headers bring to nearly every source: QPDF and JSON.
set(VELLORA_PCH_ENGINE ${VELLORA_PCH_STANDARD}
  <nlohmann/json.hpp>
  <qpdf/QPDF.hh> <qpdf/QPDFObjectHandle.hh> <qpdf/QPDFPageDocumentHelper.hh>
  <qpdf/QPDFPageObjectHelper.hh> <qpdf/QPDFWriter.hh>)
set(VELLORA_PCH_TESTS ${VELLORA_PCH_ENGINE} <gtest/gtest.h>)
set(VELLORA_PCH_DESKTOP ${VELLORA_PCH_ENGINE} <gtk/gtk.h> <webkit2/webkit2.h>)

# vellora_precompile_headers(TARGET ENGINE|TESTS|DESKTOP): the list for the target's kind.
# Each target gets its own precompiled header: they differ in definitions and optimisation,
# which a shared one (REUSE_FROM) would have to match exactly.
function(vellora_precompile_headers target kind)
  target_precompile_headers(${target} PRIVATE ${VELLORA_PCH_${kind}})
endfunction()

# vellora_test_code(TARGET [NO_PRECOMPILED_HEADERS]): a test program's own sources. They get the
# test headers precompiled (NO_PRECOMPILED_HEADERS: a target without the engine's QPDF and JSON),
# and in optimised builds -O1 rather than the build type's level: the optimiser's later passes
# cost most of a test source's compile time (GoogleTest's expansions are large) and buy nothing
# there. The code under test keeps its level; only the tests' own code changes.
function(vellora_test_code target)
  cmake_parse_arguments(PARSE_ARGV 1 test "NO_PRECOMPILED_HEADERS" "" "")
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources source_count)
  # A single source would parse the headers once either way.
  if(NOT test_NO_PRECOMPILED_HEADERS AND source_count GREATER 1)
    vellora_precompile_headers(${target} TESTS)
  endif()
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
endfunction()

# ccache caches sources compiled with a precompiled header only with this sloppiness; without
# it every such source would miss the cache.
foreach(language C CXX)
  if(CMAKE_${language}_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_${language}_COMPILER_LAUNCHER MATCHES "CCACHE_SLOPPINESS")
    set(CMAKE_${language}_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
        ${CMAKE_${language}_COMPILER_LAUNCHER})
  endif()
endforeach()
