# The Debian packages, built by CPack from what `cmake --install` puts under the prefix.
# scripts/package configures a tree of its own for them (prefix /usr, Debian's build flags) and
# runs cpack there; the result is linzor_<version>_<arch>.deb and, when the Python module is
# built, python3-linzor_<version>_<arch>.deb (its install component "python").

include(GNUInstallDirs)

# The copyright file and the changelog Debian asks every package to carry; plain files here,
# compressed for the package by PackageStaging.cmake below.
set(LINZOR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/linzor)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${LINZOR_DOC_DIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog
    @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog DESTINATION ${LINZOR_DOC_DIR})

if(TARGET linzor_python)
    # The module's package carries the same two files in a folder of its own name.
    set(LINZOR_PYTHON_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/python3-linzor)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        ${PROJECT_BINARY_DIR}/packaging/changelog
        DESTINATION ${LINZOR_PYTHON_DOC_DIR} COMPONENT python)
    # The example of the README's "On a Dask cluster", to be run with python3 from there.
    install(FILES ${PROJECT_SOURCE_DIR}/examples/site_on_dask.py
        DESTINATION ${LINZOR_PYTHON_DOC_DIR}/examples COMPONENT python)
    # One package per install component: what has none is the program's package, linzor.
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL Unspecified python)
    set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME linzor)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-linzor)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
    # The module is the same code as the programs: only the exact version goes with it. Built
    # for the system's python3, whose minor version it must match.
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "linzor (= ${PROJECT_VERSION}), python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${LINZOR_PYTHON_NEXT_MINOR})")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "")
    # What the example needs: Dask's distributed scheduler (with Dask itself).
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-distributed")
    # The package's Python files compiled after it is installed and their bytecode removed
    # before it goes, as Debian's Python packages do.
    set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
        ${PROJECT_SOURCE_DIR}/packaging/python3-linzor/postinst
        ${PROJECT_SOURCE_DIR}/packaging/python3-linzor/prerm)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_STRICT_PERMISSION ON)
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION
        "Python 3 module: links, images, style sheets and scripts of HTML pages
The module linzor gives Python programs the analysis of linzor-report:
the link targets, image sources, style-sheet URLs and scripts of a page as
a dict shaped like the command's JSON records, its German report as bytes,
and many files scanned on all cores in the order given. The package is
typed (PEP 561) and its functions pickle, for multiprocessing and Dask;
an example computes linzor-report's site summary on a Dask cluster.")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME linzor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Linzor developers")
set(CPACK_PACKAGE_CONTACT "Linzor developers <linzor@example.org>")
# The first line of a description is the package's summary: each package has its own.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "statistics of the links, images, style sheets and scripts of an HTML file
Linzor scans one HTML file with its own heuristics and writes a German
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
# linzor-report opens libcurl only for --remote, so shlibdeps cannot see it. It opens ICU
# (hosts that are not ASCII), ISA-L, zlib and the brotli decoder (WARC archives) when first
# needed as well: shlibdeps cannot see those either, and they are named here, ICU by the
# version of the headers it was built with (its library's name holds it).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
find_package(ICU REQUIRED COMPONENTS uc)
string(REGEX MATCH "^[0-9]+" linzor_icu_major "${ICU_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libicu${linzor_icu_major}, libisal2, zlib1g, libbrotli1")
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
