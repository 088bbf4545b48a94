# np_warnings(target ...): the project's own code builds with -Wall -Wextra, warnings being
# errors (GCC and Clang). Qt's headers come in as system headers (imported targets), so only
# project code is judged; the files moc, uic and rcc write are judged as well.
function(np_warnings)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  endforeach()
endfunction()

# Applies np_warnings to every target defined in DIR and below (call after add_subdirectory).
function(np_warnings_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      np_warnings(${target})
    endif()
  endforeach()
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    np_warnings_in(${child})
  endforeach()
endfunction()
