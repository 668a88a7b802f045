# cmake/Zorva.cmake: the helpers every module's CMakeLists.txt uses.
#
#   zorva_portable_library(name src...)   platform-independent code; both trees
#   zorva_win32_library(name src...)      Win32-only code; Win32 tree
#   zorva_test(name SOURCES src... LIBS lib... [PORTABLE])
#       a GoogleTest executable, one CTest entry. PORTABLE tests also build in
#       the native (sanitizer) tree; the others run only under Wine.
#   zorva_fuzz_target(name SOURCES src... LIBS lib... CORPUS dir)
#       native tree only: a libFuzzer target when ZORVA_FUZZ is on, otherwise
#       a replay driver that runs the seed corpus; both are CTest entries.

set(ZORVA_GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest source (Debian package googletest)")

# Adds each named folder below the current one that has a CMakeLists.txt, so a
# module folder joins the build by existing.
function(zorva_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

function(zorva_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  if(ZORVA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

macro(zorva_setup_gtest)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${ZORVA_GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endmacro()

macro(zorva_setup_native)
  if(ZORVA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
  endif()
  zorva_setup_gtest()
endmacro()

function(zorva_portable_library name)
  add_library(${name} STATIC ${ARGN})
  zorva_warnings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

function(zorva_win32_library name)
  if(WIN32)
    add_library(${name} STATIC ${ARGN})
    zorva_warnings(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

function(zorva_test name)
  cmake_parse_arguments(T "PORTABLE" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  if(NOT WIN32 AND NOT T_PORTABLE)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  zorva_warnings(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest_main)
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ZORVA_SOURCE_DIR=${PROJECT_SOURCE_DIR};ZORVA_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

set(ZORVA_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the test suite")

function(zorva_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(WIN32)
    return()
  endif()
  if(ZORVA_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus)
    file(MAKE_DIRECTORY ${work})
    add_test(NAME ${name}
      COMMAND $<TARGET_FILE:${name}> -max_total_time=${ZORVA_FUZZ_SECONDS} -rss_limit_mb=2048
              -timeout=10 ${work} ${F_CORPUS})
  else()
    add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    add_test(NAME ${name} COMMAND ${name} ${F_CORPUS})
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
endfunction()
