# Build helpers shared by every folder. Each library folder holds one static
# library whose sources are the .cpp files of that folder.

set(VIREO_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
get_filename_component(VIREO_SOURCE_ROOT "${VIREO_SOURCE_ROOT}" ABSOLUTE)

if(VIREO_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(VIREO_SANITIZE)
  # VIREO_SANITIZED lets a test that depends on real-time pacing step aside
  # in the sanitizers' slowed-down build.
  add_compile_definitions(VIREO_SANITIZED)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(vireo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
  if(VIREO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # g++ 12 at -O3 warns of overlapping copies inside std::string's own
    # inlined code (a false alarm of its range analysis); keep it a warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
      # Under the sanitizers' instrumentation at -O1 it also takes
      # std::regex's own states for uninitialised (a false alarm as well).
      if(VIREO_SANITIZE)
        target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
      endif()
    endif()
  endif()
endfunction()

function(vireo_install target)
  # Sanitized libraries need the sanitizer runtimes in whatever links them,
  # also in a project that uses the installed package.
  if(VIREO_SANITIZE)
    target_link_options(${target} INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
  endif()
  install(TARGETS ${target} EXPORT VireoTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# Imports a pkg-config module as PkgConfig::<name>; the installed package
# imports the same modules again for its users.
function(vireo_pkg name module)
  if(NOT TARGET PkgConfig::${name})
    pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${module})
  endif()
  set_property(GLOBAL APPEND PROPERTY VIREO_PKG_MODULES "${name}=${module}")
endfunction()

# vireo_library(<name> [FRAMEWORK] [DEPS targets...] [EXTRA_SOURCES files...])
# FRAMEWORK: part of the installed Vireo::vireo target.
function(vireo_library name)
  cmake_parse_arguments(ARG "FRAMEWORK;GAME" "" "DEPS;EXTRA_SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(APPEND sources ${ARG_EXTRA_SOURCES})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC
      $<BUILD_INTERFACE:${VIREO_SOURCE_ROOT}>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    vireo_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE
      $<BUILD_INTERFACE:${VIREO_SOURCE_ROOT}>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  if(ARG_FRAMEWORK)
    vireo_install(${name})
    set_property(GLOBAL APPEND PROPERTY VIREO_FRAMEWORK_LIBRARIES ${name})
  endif()
endfunction()

# vireo_test_home(<out_var> <folder>): the environment of a test program
# run by CTest: its output folder, and a home with configuration, data and
# runtime folders below it, so that nothing reaches the user's own files,
# settings or single-instance lock. (The program's main gives each of its
# tests folders of their own below the output folder as well.)
function(vireo_test_home out_var folder)
  file(MAKE_DIRECTORY "${folder}/home/config" "${folder}/home/data" "${folder}/home/runtime")
  file(CHMOD "${folder}/home/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(${out_var} "VIREO_TEST_OUTPUT=${folder}" "HOME=${folder}/home" "XDG_CONFIG_HOME=${folder}/home/config"
    "XDG_DATA_HOME=${folder}/home/data" "XDG_RUNTIME_DIR=${folder}/home/runtime" PARENT_SCOPE)
endfunction()

# vireo_test(<name> [SERIAL] [COST n] [SOURCES files...] DEPS targets...): a
# GoogleTest program of its folder (all its .cpp files unless SOURCES are
# given). SERIAL runs each of its tests with no other test beside it (runs
# paced by real time that must not be starved by the rest of the suite).
# COST n marks its tests as taking about n seconds each, so that a first run
# of CTest (no times measured yet) starts them early instead of last.
function(vireo_test name)
  cmake_parse_arguments(ARG "SERIAL" "COST" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock vireo_test_main)
  vireo_warnings(${name})
  set(home "${CMAKE_BINARY_DIR}/test-home/${name}")
  vireo_test_home(home_env "${home}")
  # The environment goes through env as the test launcher: a list given as the
  # ENVIRONMENT property of discovered tests keeps only its first entry. The
  # debugger output is on: tests read what the frame writes there.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR env
    "SDL_VIDEODRIVER=dummy" "SDL_AUDIODRIVER=dummy" "ALEMBRA_DEBUG_OUTPUT=1" ${home_env}
    "LSAN_OPTIONS=suppressions=${VIREO_SOURCE_ROOT}/tools/lsan.supp")
  set(properties)
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(ARG_COST)
    list(APPEND properties COST ${ARG_COST})
  endif()
  if(properties)
    set(properties PROPERTIES ${properties})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${home}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    ${properties})
endfunction()

# vireo_xvfb_test(<name> <program> [TIMEOUT s] [ENV vars...] [ARGS args...]):
# <program> once more on a real X server, when Xvfb is there, writing to
# test-home/<name>, in a home of its own there. Each test starts its own
# server through tools/with-xvfb.sh, which lets the server choose a free
# display, so these tests run side by side like any other.
function(vireo_xvfb_test name program)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ENV;ARGS" ${ARGN})
  find_program(VIREO_XVFB Xvfb)
  find_program(VIREO_XAUTH xauth)
  if(NOT VIREO_XVFB OR NOT VIREO_XAUTH OR NOT TARGET ${program})
    return()
  endif()
  set(out "${CMAKE_BINARY_DIR}/test-home/${name}")
  vireo_test_home(home_env "${out}")
  # The X libraries keep allocations until exit, which is no leak of ours.
  set(env SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 ALEMBRA_DEBUG_OUTPUT=1 ${home_env})
  add_test(NAME ${name}
    COMMAND ${VIREO_SOURCE_ROOT}/tools/with-xvfb.sh
      env ${env} ${ARG_ENV} $<TARGET_FILE:${program}> ${ARG_ARGS}
    WORKING_DIRECTORY "${out}")
  # Whole runs on real time, the longest tests of the suite: started first.
  set_tests_properties(${name} PROPERTIES COST 60)
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()

# vireo_bench(<name> DEPS targets...): a Google Benchmark program of its folder.
function(vireo_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}*.cpp")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  vireo_warnings(${name})
endfunction()

# vireo_fuzz(<name> SOURCE file DEPS targets...): a libFuzzer target; its seed
# corpus is fuzz/corpus/<name>.
function(vireo_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCE})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY VIREO_FUZZ_TARGETS ${name})
endfunction()

function(vireo_install_package)
  include(CMakePackageConfigHelpers)
  # Public headers only: a header that opens with "Internal to <folder>" is
  # for that folder's own sources (and the tests) and stays out of the package.
  file(GLOB_RECURSE headers RELATIVE "${VIREO_SOURCE_ROOT}" CONFIGURE_DEPENDS
    "${VIREO_SOURCE_ROOT}/framework/*.h" "${VIREO_SOURCE_ROOT}/framework/*.inc"
    "${VIREO_SOURCE_ROOT}/platform/*.h" "${VIREO_SOURCE_ROOT}/platform/*.inc")
  foreach(header IN LISTS headers)
    file(STRINGS "${VIREO_SOURCE_ROOT}/${header}" internal LIMIT_COUNT 1 REGEX "^// Internal to ")
    if(internal)
      continue()
    endif()
    get_filename_component(dir "${header}" DIRECTORY)
    install(FILES "${VIREO_SOURCE_ROOT}/${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/${dir}")
  endforeach()
  install(EXPORT VireoTargets NAMESPACE Vireo::
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Vireo)
  get_property(VIREO_PKG_MODULES GLOBAL PROPERTY VIREO_PKG_MODULES)
  list(REMOVE_DUPLICATES VIREO_PKG_MODULES)
  configure_package_config_file("${VIREO_SOURCE_ROOT}/cmake/VireoConfig.cmake.in"
    "${CMAKE_BINARY_DIR}/VireoConfig.cmake"
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Vireo)
  write_basic_package_version_file("${CMAKE_BINARY_DIR}/VireoConfigVersion.cmake"
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES "${CMAKE_BINARY_DIR}/VireoConfig.cmake" "${CMAKE_BINARY_DIR}/VireoConfigVersion.cmake"
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Vireo)
endfunction()

# Adds every folder below the current one that holds a CMakeLists.txt, in
# sorted order, so that a new group needs no edit of a shared list.
function(vireo_add_subfolders)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "*/CMakeLists.txt")
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(dir "${list_file}" DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()
