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
  # No build path in debug information, __FILE__ or assertion texts: the source
  # folder reads ".", the build folder "build" (given last, so it wins for a
  # build folder inside the source folder).
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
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

  # The plug-in ships stripped; Veyra.dll.debug / libVeyra.so.debug keeps
  # its DWARF symbols, found by debuggers through the .gnu_debuglink the
  # stripped file carries (name and checksum of the symbol file).
  add_custom_command(TARGET Veyra POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:Veyra> $<TARGET_FILE_NAME:Veyra>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --strip-unneeded
            --add-gnu-debuglink=$<TARGET_FILE_NAME:Veyra>.debug $<TARGET_FILE_NAME:Veyra>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:Veyra>
    VERBATIM)
  # xrhost finds the simulator core beside itself wherever it is unpacked.
  if(NOT WIN32)
    set_target_properties(xrhost PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "\$ORIGIN")
  endif()
endfunction()
