# The Debian package, built by CPack from what `cmake --install` puts under the prefix.
# scripts/package configures a tree of its own for it (prefix /usr, Debian's build flags) and
# runs cpack there; the result is linzor_<version>_<arch>.deb.

include(GNUInstallDirs)

# The copyright file and the changelog Debian asks every package to carry; plain files here,
# compressed for the package by PackageStaging.cmake below.
set(LINZOR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/linzor)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${LINZOR_DOC_DIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog
    @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog DESTINATION ${LINZOR_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME linzor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Linzor developers")
set(CPACK_PACKAGE_CONTACT "Linzor developers <linzor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics of the links, images, style sheets and scripts of an HTML file")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Linzor scans one HTML file with its own heuristics and writes a German
plain-text report, log.txt: the link targets, image sources and style-sheet
URLs the page refers to, each with how often it occurs, and its scripts.
Drop a file on its small window, or open an HTML file with it from a file
manager; the report opens in the desktop's text viewer.
.
linzor-report prints the same report in a terminal.")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
# Dependencies as dpkg-shlibdeps finds them in the binaries; xdg-open opens the report.
# linzor-report opens libcurl only for --remote, so shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libcurl4")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Folders in the package owned by root with mode 0755, files 0644 unless executable.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# After the staged install: man pages and the changelog compressed, binaries without the
# sections a stripped Debian binary leaves out.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageStaging.cmake)

include(CPack)
