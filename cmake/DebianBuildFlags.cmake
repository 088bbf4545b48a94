# The package's build (scripts/package) compiles and links with the flags Debian builds its
# own packages with, as dpkg-buildflags gives them for hardening=+all: stack protector
# (strong), format checks as errors, fortified libc calls, read-only relocations bound at
# start, PIE (the compiler's default), and the source tree's path mapped to "." (the file
# prefix map), so that no build path reaches the binaries or their debug information.
# Bookworm's dpkg lacks what later Debian adds to those defaults: the fortify level that
# checks sizes known only at run time (3), stack clash protection and control-flow
# protection; they are asked for here as a package's debian/rules would ask for them. The
# prefix map is given here rather than by dpkg-buildflags, whose flags cannot carry a path
# with blanks; the build tree must lie inside the source tree for it to cover the build too.
option(NP_DEBIAN_BUILDFLAGS "Compile and link with Debian's flags (dpkg-buildflags), as the package is built" OFF)
if(NP_DEBIAN_BUILDFLAGS)
  if(NP_SANITIZE)
    message(FATAL_ERROR "NP_DEBIAN_BUILDFLAGS and NP_SANITIZE do not go together")
  endif()
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE np_inside)
  if(NOT np_inside)
    message(FATAL_ERROR "NP_DEBIAN_BUILDFLAGS: the build tree ${PROJECT_BINARY_DIR} is not inside the source tree")
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env
                            "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
                            DEB_CPPFLAGS_MAINT_STRIP=-D_FORTIFY_SOURCE=2
                            DEB_CPPFLAGS_MAINT_APPEND=-D_FORTIFY_SOURCE=3
                            "DEB_CXXFLAGS_MAINT_APPEND=-fstack-clash-protection -fcf-protection"
                            dpkg-buildflags --get ${kind}
                    OUTPUT_VARIABLE np_flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(np_${kind} UNIX_COMMAND "${np_flags}")
  endforeach()
  add_compile_options(${np_CPPFLAGS} ${np_CXXFLAGS} "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
  add_link_options(${np_LDFLAGS})
  message(STATUS "Debian's build flags: ${np_CPPFLAGS} ${np_CXXFLAGS}; linking ${np_LDFLAGS}")
endif()
