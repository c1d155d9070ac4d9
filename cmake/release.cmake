# The release side of the build: the version record the plug-in carries (a
# Windows version resource, a Linux ELF note) and that xrhost prints, and,
# with VEYRA_RELEASE, binaries that do not depend on where or when they were
# built, their debug symbols split off into a file beside them.
#
# Included before the targets exist, for the flags every target gets;
# veyra_release_targets() hooks the targets once they are defined.
include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)

option(VEYRA_RELEASE "Reproducible build with the plug-in's symbols in a separate file" OFF)
set(VEYRA_VERSION "" CACHE STRING "Version built in; empty: taken from the repository")
set(VEYRA_VERSION_DIR ${CMAKE_BINARY_DIR}/version)

if(VEYRA_RELEASE)
  # No build path in debug information, __FILE__ or assertion texts: source
  # files are named from the top of the tree ("src/core/..."), the build
  # folder is "." (given last, so it wins for a build folder inside the tree).
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
  # No link time in the PE header; a build id made of the contents instead,
  # which debuggers match the symbol file against.
  if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp -Wl,--build-id=sha1)
  else()
    add_link_options(-Wl,--build-id=sha1)
  endif()
endif()

# Written at every build, from the repository's state then; files whose text
# did not change are left alone, so nothing is rebuilt for them.
add_custom_target(veyra_version
  COMMAND ${CMAKE_COMMAND} -DVEYRA_SOURCE_DIR=${CMAKE_SOURCE_DIR} "-DVEYRA_VERSION=${VEYRA_VERSION}"
          -DVEYRA_VERSION_OUTPUT=${VEYRA_VERSION_DIR} -DVEYRA_VERSION_TEMPLATES=${CMAKE_SOURCE_DIR}/release
          -P ${CMAKE_CURRENT_LIST_DIR}/version.cmake
  BYPRODUCTS ${VEYRA_VERSION_DIR}/veyra_version.h ${VEYRA_VERSION_DIR}/Veyra.rc
  VERBATIM)

function(veyra_release_targets)
  if(WIN32)
    target_sources(Veyra PRIVATE ${VEYRA_VERSION_DIR}/Veyra.rc)
  else()
    target_sources(Veyra PRIVATE ${CMAKE_SOURCE_DIR}/release/version_note.cpp)
    target_include_directories(Veyra PRIVATE ${VEYRA_VERSION_DIR})
  endif()
  target_include_directories(xrhost PRIVATE ${VEYRA_VERSION_DIR})
  add_dependencies(Veyra veyra_version)
  add_dependencies(xrhost veyra_version)
  if(NOT VEYRA_RELEASE)
    return()
  endif()

  # The plug-in ships stripped, from shipped/: beside it, Veyra.dll.debug or
  # libVeyra.so.debug keeps its DWARF symbols, which debuggers find through
  # the .gnu_debuglink the stripped file carries (the symbol file's name and
  # checksum). The plug-in in run/ keeps its symbols for local debugging.
  if(WIN32)
    set(plugin Veyra.dll)
  else()
    set(plugin libVeyra.so)
  endif()
  # objcopy stamps a PE header it writes with SOURCE_DATE_EPOCH, else with
  # the time of day: 0 keeps the linker's empty stamp.
  set(shipped ${CMAKE_BINARY_DIR}/shipped)
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  file(MAKE_DIRECTORY ${shipped})
  add_custom_command(OUTPUT ${shipped}/${plugin} ${shipped}/${plugin}.debug
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE:Veyra> ${plugin}.debug
    COMMAND ${objcopy} --strip-debug --strip-unneeded --add-gnu-debuglink=${plugin}.debug
            $<TARGET_FILE:Veyra> ${plugin}
    DEPENDS Veyra
    WORKING_DIRECTORY ${shipped}
    VERBATIM)
  add_custom_target(veyra_shipped ALL DEPENDS ${shipped}/${plugin} ${shipped}/${plugin}.debug)
  # xrhost finds the simulator core beside itself wherever it is unpacked.
  if(NOT WIN32)
    set_target_properties(xrhost PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "\$ORIGIN")
  endif()
endfunction()
