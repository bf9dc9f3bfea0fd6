# Compiler cache and linker, chosen when the tools are installed; a machine
# without them builds as before.
#
# ccache: the settings travel in the launcher itself, so every configure fills
# and reads the cache alike, and a fresh clone in another folder reuses the
# objects of an earlier build of the same sources (paths under the source root
# are hashed relative to it; the build folder must lie under it too).
option(LUMORA_CCACHE "Compile through ccache when it is installed" ON)
find_program(LUMORA_CCACHE_PROGRAM ccache)
if(LUMORA_CCACHE AND LUMORA_CCACHE_PROGRAM)
  set(launcher ${CMAKE_COMMAND} -E env
    "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
    CCACHE_NOHASHDIR=1
    "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
    ${LUMORA_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  file(RELATIVE_PATH build_from_source "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}")
  if(build_from_source MATCHES "^\\.\\./" OR IS_ABSOLUTE "${build_from_source}")
    message(STATUS "ccache: the build folder lies outside the source root; "
      "objects are not shared with other clones")
  endif()
endif()

# lld links the many test programs several times faster than the default
# linker.
option(LUMORA_LLD "Link with lld when it is installed" ON)
find_program(LUMORA_LLD_PROGRAM ld.lld)
if(LUMORA_LLD AND LUMORA_LLD_PROGRAM)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=lld)
  check_cxx_source_compiles("int main() { return 0; }" LUMORA_HAVE_LLD)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(LUMORA_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
