# Runs inside cpack on the staged install, before the package is made, and finishes it as
# Debian's policy asks: every manual page and the changelog compressed with gzip -9n (no name, no
# time stamp, so the same input gives the same package; what is compressed already stays), and
# the programs, stripped by cpack, also without the .comment and .note sections.

find_program(LINZOR_GZIP gzip REQUIRED)
# With one package per component, each has its staged tree in a folder of its own.
file(GLOB_RECURSE pages LIST_DIRECTORIES false
    "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*"
    "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/*/share/man/*"
    "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/*/changelog"
    "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/*/share/doc/*/changelog")
foreach(page IN LISTS pages)
    if(page MATCHES "\\.gz$" OR IS_SYMLINK "${page}")
        continue()
    endif()
    execute_process(COMMAND ${LINZOR_GZIP} -9nf "${page}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "gzip ${page} failed: ${rc}")
    endif()
endforeach()

find_program(LINZOR_STRIP strip REQUIRED)
file(GLOB programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*"
    "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/*"
    "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/lib/python3/dist-packages/linzor/*.so")
foreach(program IN LISTS programs)
    execute_process(COMMAND ${LINZOR_STRIP} --remove-section=.comment --remove-section=.note
        "${program}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "strip ${program} failed: ${rc}")
    endif()
endforeach()
