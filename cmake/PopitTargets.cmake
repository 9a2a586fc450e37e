# The headers nearly every source of ours reads, compiled once per target: the JSON library and
# the standard containers are most of each source's parsing time.
set(POPIT_PRECOMPILED_HEADERS <algorithm> <cmath> <cstdint> <functional> <map> <memory> <mutex>
    <optional> <string> <string_view> <vector> <nlohmann/json.hpp>)

# One static library per layer folder, with every source below it.
# Sources are globbed so a new class pair needs no build edit.
function(popit_layer name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${dir} has no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_precompile_headers(${name} PRIVATE ${POPIT_PRECOMPILED_HEADERS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARGN})
  if(POPIT_LTO_FLAGS)
    target_compile_options(${name} PRIVATE ${POPIT_LTO_FLAGS} -ffat-lto-objects)
  endif()
endfunction()

# A program optimised across the layers it links (see POPIT_LTO_FLAGS).
function(popit_whole_program target)
  if(POPIT_LTO_FLAGS)
    target_compile_options(${target} PRIVATE ${POPIT_LTO_FLAGS})
    # GCC 12 sees string copies of impossible lengths in libstdc++ once everything is inlined
    # together; the compiles of our sources keep these warnings.
    target_link_options(${target} PRIVATE ${POPIT_LTO_LINK_FLAGS} -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow)
  endif()
endfunction()

# One test program per test folder (tests/<folder>/*.cpp), each test registered with CTest. The
# program links the layer named after LAYER (default: the game, which brings every layer below).
function(popit_test_folder dir)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LAYER" "")
  if(NOT arg_LAYER)
    set(arg_LAYER popit_game)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${dir}")
  add_executable(${name} ${srcs})
  target_precompile_headers(${name} PRIVATE ${POPIT_PRECOMPILED_HEADERS} <gtest/gtest.h>)
  # The test code itself is not what the sanitizer builds optimise for: unoptimised, the test
  # programs build in about half the time and the code under test keeps its flags.
  if(POPIT_SANITIZE OR POPIT_TSAN)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_link_libraries(${name} PRIVATE ${arg_LAYER} GTest::gtest GTest::gmock GTest::gtest_main ${arg_UNPARSED_ARGUMENTS})
  target_compile_definitions(${name} PRIVATE
    POPIT_SOURCE_DIR="${PROJECT_SOURCE_DIR}" POPIT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR} PROPERTIES TIMEOUT 300)
endfunction()
