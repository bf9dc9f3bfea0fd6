# Installs the application component into a scratch prefix and checks that the
# program lies in a folder named after the product id under the product id's
# name, with the crash handler, the picture decoder, GIO's mailto question and the agreement text beside it, as they lie
# beside the built program in the build folder, and that the program carries
# its version marker.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -DAPP_DIR=<relative folder> -DPRODUCT_ID=<id>
#         -DBUILT_PROGRAM=<file> -P InstallCheck.cmake
get_filename_component(built_dir "${BUILT_PROGRAM}" DIRECTORY)
foreach(name crashpad_handler picture_decoder gio_mailto_handler eula.txt)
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
get_filename_component(app_folder_name "${APP_DIR}" NAME)
if(NOT app_folder_name STREQUAL PRODUCT_ID)
  message(FATAL_ERROR "the application folder ${APP_DIR} is not named after the product id ${PRODUCT_ID}")
endif()
foreach(name ${PRODUCT_ID} crashpad_handler picture_decoder gio_mailto_handler eula.txt)
  if(NOT EXISTS "${PREFIX}/${APP_DIR}/${name}")
    message(FATAL_ERROR "${name} is not installed in ${PREFIX}/${APP_DIR}")
  endif()
endforeach()
file(GLOB installed RELATIVE "${PREFIX}/${APP_DIR}" "${PREFIX}/${APP_DIR}/*")
list(SORT installed)
if(NOT installed STREQUAL "crashpad_handler;eula.txt;gio_mailto_handler;picture_decoder;${PRODUCT_ID}")
  message(FATAL_ERROR "the application folder holds \"${installed}\", not the program, crashpad_handler, "
    "picture_decoder, gio_mailto_handler and eula.txt")
endif()
file(SHA256 "${BUILT_PROGRAM}" built_hash)
file(SHA256 "${PREFIX}/${APP_DIR}/${PRODUCT_ID}" installed_hash)
if(NOT built_hash STREQUAL installed_hash)
  message(FATAL_ERROR "the installed ${PRODUCT_ID} is not the built program")
endif()
# An installer of a later update reads the installed program's version from
# its marker without running it.
file(STRINGS "${PREFIX}/${APP_DIR}/${PRODUCT_ID}" markers REGEX "^@lumora-program-version [0-9]+(\\.[0-9]+)+@$")
list(LENGTH markers marker_count)
if(NOT marker_count EQUAL 1)
  message(FATAL_ERROR "the installed ${PRODUCT_ID} carries ${marker_count} version markers, not one: \"${markers}\"")
endif()
execute_process(COMMAND test -x "${PREFIX}/${APP_DIR}/${PRODUCT_ID}" RESULT_VARIABLE not_executable)
if(NOT not_executable EQUAL 0)
  message(FATAL_ERROR "the installed ${PRODUCT_ID} is not executable")
endif()
file(READ "${PREFIX}/${APP_DIR}/eula.txt" text)
if(text MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "the installed eula.txt has an unfilled placeholder")
endif()
file(REMOVE_RECURSE "${PREFIX}")
