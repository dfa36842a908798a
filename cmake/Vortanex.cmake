# Shared build helpers: dependency lookup, warning flags, test registration.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 QUIET)
find_package(SQLite3 REQUIRED)

set(VX_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
set(VX_CONTENT_DIR ${CMAKE_SOURCE_DIR}/content CACHE PATH "Content folder the programs read by default")

add_library(vx_warnings INTERFACE)
target_compile_options(vx_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
target_compile_definitions(vx_warnings INTERFACE
  GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL
  VX_CONTENT_DIR="${VX_CONTENT_DIR}" VX_VERSION="${PROJECT_VERSION}")

# Adds dir when it has a CMakeLists.txt; otherwise looks for one in each child
# folder, depth first, so a new folder joins the build by having its own file.
function(vx_add_subdirectories dir)
  set(full ${CMAKE_SOURCE_DIR}/${dir})
  if(NOT IS_DIRECTORY ${full})
    return()
  endif()
  if(EXISTS ${full}/CMakeLists.txt)
    add_subdirectory(${full} ${CMAKE_BINARY_DIR}/${dir})
    return()
  endif()
  file(GLOB children RELATIVE ${full} ${full}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${full}/${child})
      vx_add_subdirectories(${dir}/${child})
    endif()
  endforeach()
endfunction()

# vx_add_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable; ctest runs it as one test so the sanitizer run
# stays quick.
function(vx_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The header libraries every test reaches anyway, so all tests compile with the same
  # definitions and share one precompiled header.
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
    spdlog::spdlog glm::glm nlohmann_json::nlohmann_json vx_warnings)
  # One translation unit per eight test files: GoogleTest, the JSON fixtures and the World are
  # parsed and instantiated once per batch instead of once per file.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "VX_CONTENT_DIR=${VX_CONTENT_DIR}")
endfunction()

# --- Precompiled headers, shared ------------------------------------------------------------
# The heavy third-party headers (the standard library, nlohmann-json, spdlog/fmt, GLM, and for
# tests GoogleTest/GoogleMock) are parsed once per set of compile flags instead of once per
# file. vx_share_precompiled_headers() runs after every folder is added: it groups the C++
# targets by what their flags are made of (GCC uses a precompiled header only when every
# definition matches), builds the header with the first target of each group and lets the
# others reuse it. New targets join without a CMake edit.
set(VX_PCH_HEADERS
  <algorithm> <any> <array> <chrono> <coroutine> <cstdint> <filesystem> <functional> <map>
  <memory> <optional> <random> <set> <span> <string> <string_view> <unordered_map> <utility>
  <variant> <vector>
  <nlohmann/json.hpp> <spdlog/spdlog.h> <spdlog/fmt/fmt.h>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/mat4x4.hpp>)
set(VX_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)
# A group smaller than this builds no header: it would cost more than it saves.
set(VX_PCH_MIN_SOURCES 4)
option(VX_PCH "Share precompiled headers between targets" ON)

# Every target defined under dir, depth first.
function(vx_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    vx_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# What shapes target's compile line: its own and its dependencies' definitions and options.
function(vx_flag_signature target out)
  set(seen "")
  set(parts "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL target)
      foreach(p COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS POSITION_INDEPENDENT_CODE
                LINK_LIBRARIES)
        get_target_property(v ${t} ${p})
        if(v AND NOT p STREQUAL "LINK_LIBRARIES")
          list(APPEND parts "${p}=${v}")
        endif()
      endforeach()
      get_target_property(deps ${t} LINK_LIBRARIES)
    else()
      get_target_property(type ${t} TYPE)
      foreach(p INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS)
        get_target_property(v ${t} ${p})
        if(v)
          list(APPEND parts "${v}")
        endif()
      endforeach()
      get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(own ${t} LINK_LIBRARIES)
        # A static library's PUBLIC dependencies reach its users through LINK_ONLY too.
        if(own)
          list(APPEND deps ${own})
        endif()
      endif()
    endif()
    if(deps)
      foreach(d ${deps})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" d "${d}")
        list(APPEND queue ${d})
      endforeach()
    endif()
  endwhile()
  list(REMOVE_DUPLICATES parts)
  list(SORT parts)
  set(is_test OFF)
  if("GTest::gtest" IN_LIST seen OR "GTest::GTest" IN_LIST seen)
    set(is_test ON)
  endif()
  string(MD5 sig "${is_test}|${parts}")
  set(${out} ${sig} PARENT_SCOPE)
  # spdlog's headers pull in fmt, which must then be linked: only its users get them.
  set(uses_spdlog OFF)
  if("spdlog::spdlog" IN_LIST seen)
    set(uses_spdlog ON)
  endif()
  set(${out}_spdlog ${uses_spdlog} PARENT_SCOPE)
endfunction()

function(vx_share_precompiled_headers)
  if(NOT VX_PCH)
    return()
  endif()
  vx_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(groups "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(LENGTH sources n)
    if(n EQUAL 0)
      continue()
    endif()
    get_target_property(own_pch ${t} PRECOMPILE_HEADERS)
    if(own_pch)
      continue()
    endif()
    vx_flag_signature(${t} sig)
    set(spdlog_${sig} ${sig_spdlog})
    list(APPEND groups ${sig})
    list(APPEND members_${sig} ${t})
    if(NOT DEFINED count_${sig})
      set(count_${sig} 0)
    endif()
    math(EXPR count_${sig} "${count_${sig}} + ${n}")
  endforeach()
  list(REMOVE_DUPLICATES groups)
  foreach(sig ${groups})
    if(count_${sig} LESS VX_PCH_MIN_SOURCES)
      continue()
    endif()
    list(POP_FRONT members_${sig} owner)
    # Tests share one header list, the rest another; a group never mixes them.
    get_target_property(links ${owner} LINK_LIBRARIES)
    set(headers ${VX_PCH_HEADERS})
    if(NOT spdlog_${sig})
      list(FILTER headers EXCLUDE REGEX "spdlog")
    endif()
    if(links MATCHES "GTest::")
      list(APPEND headers ${VX_PCH_TEST_HEADERS})
    endif()
    target_precompile_headers(${owner} PRIVATE ${headers})
    foreach(t ${members_${sig}})
      target_precompile_headers(${t} REUSE_FROM ${owner})
    endforeach()
  endforeach()
endfunction()
