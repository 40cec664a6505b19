# Script mode: install, configure the consumer against the prefix, build it,
# run it. Every step must succeed.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "${what}: ok")
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

run_step("install" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
# Public headers are installed, those internal to their folder are not.
foreach(header framework/base/Buffer.h framework/app/VireoAppBase.h platform/win32/Window.h)
  if(NOT EXISTS "${prefix}/include/${header}")
    message(FATAL_ERROR "public header not installed: ${header}")
  endif()
endforeach()
foreach(header platform/win32/WindowInternal.h framework/graphics/PixelBlend.h framework/audio/WaveFile.h)
  if(EXISTS "${prefix}/include/${header}")
    message(FATAL_ERROR "internal header installed: ${header}")
  endif()
endforeach()
# The consumer's list file is kept under another name so that the test tree's
# own folder scan does not take it for a group of tests.
configure_file("${CONSUMER_DIR}/CMakeLists.txt.in" "${WORK_DIR}/src/CMakeLists.txt" COPYONLY)
configure_file("${CONSUMER_DIR}/main.cpp" "${WORK_DIR}/src/main.cpp" COPYONLY)
run_step("configure" ${CMAKE_COMMAND} -S "${WORK_DIR}/src" -B "${WORK_DIR}/build" -G "${GENERATOR}"
  "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_C_COMPILER=${C_COMPILER}"
  "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}")
run_step("build" ${CMAKE_COMMAND} --build "${WORK_DIR}/build")
run_step("run" "${WORK_DIR}/build/vireo_consumer")
if(NOT step_output MATCHES "crc 0376E6E7")
  message(FATAL_ERROR "unexpected output: ${step_output}")
endif()
