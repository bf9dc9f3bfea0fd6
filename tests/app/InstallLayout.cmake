# cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -P InstallLayout.cmake
# Installs the build into PREFIX and checks that the program and its crash
# handler stand in one folder; the folder is removed afterwards.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_QUIET)
set(missing "")
foreach(name pixshrink crashpad_handler)
  if(NOT EXISTS "${PREFIX}/bin/${name}")
    list(APPEND missing ${name})
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
if(missing)
  message(FATAL_ERROR "not installed into bin/: ${missing}")
endif()
