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
target_compile_options(vx_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
  # A unity build includes each source like a header; GCC then takes a test fixture in an
  # anonymous namespace for a header's type used by another file.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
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
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
    vx_warnings)
  target_include_directories(${name} PRIVATE ${VX_ROOT})  # "tests/..." helpers shared by tests
  # One translation unit per eight test files: GoogleTest, the JSON fixtures and the World are
  # parsed and instantiated once per batch instead of once per file.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "VX_CONTENT_DIR=${VX_CONTENT_DIR}")
endfunction()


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

# vx_unity_libraries(dir...): the static libraries under each dir compile as unity builds,
# eight sources to a unit, whoever wrote their CMakeLists.txt. A source that cannot share a
# unit (it defines what a neighbour defines too) is better fixed than listed; until then
# SKIP_UNITY_BUILD_INCLUSION on it keeps it apart.
function(vx_unity_libraries)
  vx_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(src ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    foreach(dir ${ARGN})
      if(type STREQUAL "STATIC_LIBRARY" AND (rel STREQUAL dir OR rel MATCHES "^${dir}/"))
        set_target_properties(${t} PROPERTIES UNITY_BUILD ON)
      endif()
    endforeach()
  endforeach()
endfunction()
