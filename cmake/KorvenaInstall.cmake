# What `cmake --install` puts in place: both programs, the core libraries with their headers and
# a CMake package (find_package(Korvena) -> korvena::render), and the desktop integration. Included
# by cli/, the last folder to join, so every target exists by then.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KORVENA_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Korvena")

install(TARGETS korvena-render korvena-seal RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
if(TARGET korvena)
    install(TARGETS korvena RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()

# The vector output module, where the core looks for it beside an installed program.
install(TARGETS korvena-vector-outputs LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/korvena")
if(BUILD_SHARED_LIBS)
    set_target_properties(korvena-vector-outputs PROPERTIES INSTALL_RPATH "$ORIGIN/..")
endif()

# The core libraries, exported as korvena::<layer>: no Qt among them.
set(korvena_libraries
    korvena_platform platform
    korvena_script script
    korvena_calendar calendar
    korvena_draw draw
    korvena_render render
    korvena_seal seal)
while(korvena_libraries)
    list(POP_FRONT korvena_libraries library name)
    if(NOT TARGET ${library})
        continue()
    endif()
    set_target_properties(${library} PROPERTIES EXPORT_NAME ${name}
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    install(TARGETS ${library} EXPORT KorvenaTargets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT Development
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT Development)
endwhile()
# Headers keep their folders, as the sources include them: <korvena/render/Graphicscript.h>.
foreach(dir platform script calendar draw render seal)
    install(DIRECTORY "${PROJECT_SOURCE_DIR}/${dir}/"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/korvena/${dir}"
        COMPONENT Development
        FILES_MATCHING PATTERN "*.h"
        PATTERN qt EXCLUDE PATTERN tools EXCLUDE)
endforeach()

install(EXPORT KorvenaTargets NAMESPACE korvena:: DESTINATION "${KORVENA_CMAKE_DIR}"
    COMPONENT Development)
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/KorvenaConfig.cmake.in"
    "${CMAKE_CURRENT_BINARY_DIR}/KorvenaConfig.cmake"
    INSTALL_DESTINATION "${KORVENA_CMAKE_DIR}")
write_basic_package_version_file("${CMAKE_CURRENT_BINARY_DIR}/KorvenaConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/KorvenaConfig.cmake"
    "${CMAKE_CURRENT_BINARY_DIR}/KorvenaConfigVersion.cmake"
    DESTINATION "${KORVENA_CMAKE_DIR}" COMPONENT Development)

# Desktop integration: the editor's menu entry and icon, the .pxg type, thumbnails, man pages.
set(desktop "${PROJECT_SOURCE_DIR}/resources/desktop")
install(FILES "${desktop}/korvena.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${desktop}/korvena-mime.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages"
    RENAME korvena.xml)
install(FILES "${desktop}/korvena.thumbnailer" DESTINATION "${CMAKE_INSTALL_DATADIR}/thumbnailers")
install(FILES "${desktop}/korvena.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
    RENAME org.korvena.Korvena.metainfo.xml)

# The program's icon at every size desktops ask for, and as SVG, drawn from one seal script by
# korvena-render itself while building.
set(icon_script "${desktop}/korvena-icon.pxg")
set(icon_dir "${CMAKE_CURRENT_BINARY_DIR}/icons")
set(icon_files "")
foreach(size 16 24 32 48 64 128 256)
    set(icon "${icon_dir}/korvena-${size}.png")
    add_custom_command(OUTPUT "${icon}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${icon_dir}"
        COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:korvena-render> --background none --size ${size} -o "${icon}"
            "${icon_script}"
        DEPENDS korvena-render "${icon_script}"
        COMMENT "Drawing the ${size} x ${size} icon"
        VERBATIM)
    list(APPEND icon_files "${icon}")
    install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
        RENAME korvena.png)
endforeach()
set(icon "${icon_dir}/korvena.svg")
add_custom_command(OUTPUT "${icon}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${icon_dir}"
    COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0
        $<TARGET_FILE:korvena-render> --background none -f svg -o "${icon}" "${icon_script}"
    DEPENDS korvena-render "${icon_script}"
    COMMENT "Drawing the scalable icon"
    VERBATIM)
list(APPEND icon_files "${icon}")
install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
add_custom_target(korvena_icons ALL DEPENDS ${icon_files})
# Manual pages are installed compressed, as man finds them and Debian wants them.
set(man_pages "")
foreach(page korvena.1 korvena-render.1 korvena-seal.1)
    set(compressed "${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/man"
        COMMAND gzip -9nc "${desktop}/${page}" > "${compressed}"
        DEPENDS "${desktop}/${page}"
        COMMENT "Compressing ${page}")
    list(APPEND man_pages "${compressed}")
endforeach()
add_custom_target(korvena_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# The examples, for users to start from.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/korvena/examples"
    FILES_MATCHING PATTERN "*.pxg")

include(KorvenaPackage)
