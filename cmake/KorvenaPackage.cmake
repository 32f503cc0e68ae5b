# The Debian package of what users run (the Runtime component): cpack -G DEB in a build folder,
# or scripts/package. Its dependencies come from the binaries (dpkg-shlibdeps), plus the fonts
# and Qt's platform plugins, which are loaded, not linked. The MIME type, desktop entry,
# thumbnailer and icons are registered by the triggers of shared-mime-info, desktop-file-utils
# and hicolor-icon-theme.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvena)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Korvena developers")
set(CPACK_PACKAGE_CONTACT "Korvena developers <korvena@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and renderer of Japanese seal graphic scripts")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME korvena)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The module in lib/korvena/ is found by the programs themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_INSTALL_LIBDIR}/korvena")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-qpa-plugins")
set(CPACK_PACKAGE_DESCRIPTION "Korvena edits graphic scripts: small plain-text .pxg files (code page 932, one
command per line) that draw the artwork of a Japanese seal impression, such as
a round date stamp, a square company seal or a personal name seal.

The package holds the editor (korvena), the command-line renderer
(korvena-render: PNG, BMP, SVG and PDF at the script's resolution, checks and
thumbnails), the seal maker (korvena-seal: a fitted script, and its picture,
from a seal's kind and words, one or a list of orders), desktop integration,
manual pages, shell completions and example scripts.")

# The package's own documents: copyright and a compressed changelog.
set(package_doc "${CMAKE_CURRENT_BINARY_DIR}/package-doc")
add_custom_command(OUTPUT "${package_doc}/changelog.gz"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${package_doc}"
    COMMAND gzip -9nc "${PROJECT_SOURCE_DIR}/resources/debian/changelog" > "${package_doc}/changelog.gz"
    DEPENDS "${PROJECT_SOURCE_DIR}/resources/debian/changelog"
    COMMENT "Compressing the package's changelog")
add_custom_target(korvena_package_doc ALL DEPENDS "${package_doc}/changelog.gz")
install(FILES "${PROJECT_SOURCE_DIR}/resources/debian/copyright" "${package_doc}/changelog.gz"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/korvena")

include(CPack)
