# Installs the application component into a scratch prefix and checks that the
# crash handler and the agreement text lie beside the program, as they do in
# the build folder.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -DAPP_DIR=<relative folder> -DBUILT_PROGRAM=<file> -P InstallCheck.cmake
get_filename_component(built_dir "${BUILT_PROGRAM}" DIRECTORY)
foreach(name crashpad_handler eula.txt)
  if(NOT EXISTS "${built_dir}/${name}")
    message(FATAL_ERROR "no ${name} beside the built program in ${built_dir}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --component application
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(name pixshrink crashpad_handler eula.txt)
  if(NOT EXISTS "${PREFIX}/${APP_DIR}/${name}")
    message(FATAL_ERROR "${name} is not installed in ${PREFIX}/${APP_DIR}")
  endif()
endforeach()
file(READ "${PREFIX}/${APP_DIR}/eula.txt" text)
if(text MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "the installed eula.txt has an unfilled placeholder")
endif()
file(REMOVE_RECURSE "${PREFIX}")
