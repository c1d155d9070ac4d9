# The one version of the plug-in, xrhost and the package names.
#
# Taken from the repository: `git describe` when the source folder is the top
# of a git work tree, with the release number of the VERSION file and the
# commit count standing in for a tag while the history has none; the VERSION
# file alone when there is no git. A version handed in as VEYRA_VERSION wins,
# so that one packaging run gives every build the same version.
#
# Script mode:
#   cmake -DVEYRA_SOURCE_DIR=DIR -P version.cmake           prints the version
#   cmake -DVEYRA_SOURCE_DIR=DIR -DVEYRA_VERSION_OUTPUT=DIR [-DVEYRA_VERSION=V]
#         -DVEYRA_VERSION_TEMPLATES=DIR -P version.cmake   writes the generated files

# veyra_version_string(<out> <source dir>)
function(veyra_version_string out source_dir)
  file(STRINGS ${source_dir}/VERSION release LIMIT_COUNT 1)
  string(STRIP "${release}" release)
  set(version ${release})
  find_program(VEYRA_GIT git)
  if(VEYRA_GIT)
    execute_process(COMMAND ${VEYRA_GIT} -C ${source_dir} rev-parse --show-toplevel
      OUTPUT_VARIABLE top RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # A folder inside another repository (a copy of the tree under a build
    # folder) is no work tree of its own: its version is the VERSION file's.
    if(NOT failed)
      file(REAL_PATH ${top} top)
      file(REAL_PATH ${source_dir} source_real)
      if(NOT top STREQUAL source_real)
        set(failed 1)
      endif()
    endif()
    if(NOT failed)
      execute_process(COMMAND ${VEYRA_GIT} -C ${source_dir} update-index -q --refresh
        OUTPUT_QUIET ERROR_QUIET)
      execute_process(
        COMMAND ${VEYRA_GIT} -C ${source_dir} describe --tags --match "v[0-9]*" --abbrev=8 --dirty
        OUTPUT_VARIABLE described RESULT_VARIABLE no_tag OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT no_tag)
        string(REGEX REPLACE "^v" "" version "${described}")
      else()
        execute_process(COMMAND ${VEYRA_GIT} -C ${source_dir} rev-list --count HEAD
          OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        execute_process(COMMAND ${VEYRA_GIT} -C ${source_dir} describe --always --abbrev=8 --dirty
          OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(count AND commit)
          set(version "${release}-${count}-g${commit}")
        endif()
      endif()
    endif()
  endif()
  set(${out} ${version} PARENT_SCOPE)
endfunction()

# veyra_version_numbers(<out> <version>): "major,minor,patch,commits" for the
# Windows version resource; commits past the last release, at most 65535.
function(veyra_version_numbers out version)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)(-([0-9]+)-g)?")
    message(FATAL_ERROR "version '${version}' does not start with major.minor.patch")
  endif()
  set(commits 0)
  if(CMAKE_MATCH_5)
    set(commits ${CMAKE_MATCH_5})
  endif()
  if(commits GREATER 65535)
    set(commits 65535)
  endif()
  set(${out} "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},${commits}" PARENT_SCOPE)
endfunction()

# What the plug-in says of itself, in its Windows version resource and in
# its Linux version note alike.
set(VEYRA_PRODUCT_NAME "Veyra")
set(VEYRA_COMPANY "The Veyra authors")
set(VEYRA_FILE_DESCRIPTION "Veyra XR provider plug-in for the Zylko engine")
set(VEYRA_COPYRIGHT "Copyright (C) the Veyra authors. All rights reserved.")

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT VEYRA_VERSION)
    veyra_version_string(VEYRA_VERSION ${VEYRA_SOURCE_DIR})
  endif()
  if(NOT VEYRA_VERSION_OUTPUT)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${VEYRA_VERSION}")
    return()
  endif()
  veyra_version_numbers(VEYRA_VERSION_NUMBERS ${VEYRA_VERSION})
  string(REPLACE "," "." VEYRA_VERSION_DOTTED ${VEYRA_VERSION_NUMBERS})
  # configure_file leaves an unchanged file alone, so a build after a commit
  # that changed nothing else rebuilds nothing.
  foreach(template IN ITEMS veyra_version.h Veyra.rc)
    configure_file(${VEYRA_VERSION_TEMPLATES}/${template}.in ${VEYRA_VERSION_OUTPUT}/${template} @ONLY)
  endforeach()
endif()
