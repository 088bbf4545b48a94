# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian changelog (packaging/changelog) is where the version lives: its newest entry names
# the version and the Debian revision being built, and its date is the release's date. Read
# before project(), so that the program, the package, the manual page and the AppStream
# metadata all say what the changelog says. Sets:
#   NP_CHANGELOG_VERSION  the newest entry's upstream version (1.0)
#   NP_DEB_REVISION       its Debian revision (1)
#   NP_RELEASE_DATE       its date, YYYY-MM-DD as written in its trailer
#   NP_CHANGELOG_RELEASES the AppStream <release> elements of every entry, newest first
# The entries keep the signatures they were written with. Only the newest entry may be signed
# "@NP_MAINTAINER@": a new entry, which the builder signs (packaging/CMakeLists.txt).
cmake_path(SET np_changelog_file NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${np_changelog_file})
file(READ ${np_changelog_file} np_changelog)
# Escaped for XML first, and of CMake's list separator, so that each entry is one list item.
string(REPLACE "&" "&amp;" np_changelog "${np_changelog}")
string(REPLACE "<" "&lt;" np_changelog "${np_changelog}")
string(REPLACE ">" "&gt;" np_changelog "${np_changelog}")
string(REPLACE ";" "@np_semicolon@" np_changelog "${np_changelog}")
string(REGEX MATCHALL "notapromissoria \\([^\n]*\n(\n|  [^\n]*\n)*\n? -- [^\n]*" np_entries "${np_changelog}")
if(NOT np_entries)
  message(FATAL_ERROR "packaging/changelog: no entry")
endif()

set(np_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(NP_CHANGELOG_RELEASES "")
set(np_index 0)
set(np_listed "")
foreach(np_entry IN LISTS np_entries)
  if(NOT np_entry MATCHES "^notapromissoria \\(([0-9]+(\\.[0-9]+)*)-([0-9]+)\\) ")
    message(FATAL_ERROR "packaging/changelog: not a version CMake can carry (N.N-N): ${np_entry}")
  endif()
  set(np_version ${CMAKE_MATCH_1})
  set(np_revision ${CMAKE_MATCH_3})
  if(NOT np_entry MATCHES "\n -- ([^\n]*[^ ])  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) [0-9:]+ [-+][0-9][0-9][0-9][0-9]$")
    message(FATAL_ERROR "packaging/changelog: the trailer of ${np_version}-${np_revision} is not ` -- Name <address>  Day, DD Mon YYYY HH:MM:SS +ZZZZ`")
  endif()
  set(np_signer "${CMAKE_MATCH_1}")
  list(FIND np_months ${CMAKE_MATCH_3} np_month)
  math(EXPR np_month "${np_month} + 1")
  string(LENGTH "${CMAKE_MATCH_2}" np_day_digits)
  set(np_day ${CMAKE_MATCH_2})
  if(np_day_digits EQUAL 1)
    set(np_day 0${np_day})
  endif()
  if(np_month LESS 10)
    set(np_month 0${np_month})
  endif()
  set(np_date ${CMAKE_MATCH_4}-${np_month}-${np_day})
  if(np_signer STREQUAL "@NP_MAINTAINER@" AND np_index GREATER 0)
    message(FATAL_ERROR "packaging/changelog: ${np_version}-${np_revision} is history and must keep its own signature")
  endif()
  if(np_index EQUAL 0)
    set(NP_CHANGELOG_VERSION ${np_version})
    set(NP_DEB_REVISION ${np_revision})
    set(NP_RELEASE_DATE ${np_date})
  endif()
  # One release for each upstream version: its newest Debian revision's notes.
  if(np_version IN_LIST np_listed)
    math(EXPR np_index "${np_index} + 1")
    continue()
  endif()
  list(APPEND np_listed ${np_version})
  # Each change ("  * ...", continued on indented lines) one item of the release's notes.
  string(REGEX MATCHALL "\n  \\* [^\n]*(\n    [^\n]*)*" np_changes "${np_entry}")
  set(np_items "")
  foreach(np_change IN LISTS np_changes)
    string(REGEX REPLACE "^\n  \\* " "" np_change "${np_change}")
    string(REGEX REPLACE "\n +" " " np_change "${np_change}")
    string(APPEND np_items "\n          <li>${np_change}</li>")
  endforeach()
  string(APPEND NP_CHANGELOG_RELEASES
    "\n    <release version=\"${np_version}\" date=\"${np_date}\">"
    "\n      <description>\n        <ul>${np_items}\n        </ul>\n      </description>"
    "\n    </release>")
  math(EXPR np_index "${np_index} + 1")
endforeach()
string(REPLACE "@np_semicolon@" ";" NP_CHANGELOG_RELEASES "${NP_CHANGELOG_RELEASES}")
