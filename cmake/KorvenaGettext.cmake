# The translations for programs without Qt: resources/translations/*.ts stay the one source, and
# each becomes a GNU gettext catalogue (lconvert to .po, msgfmt to .mo) that glibc reads.

# Finds lconvert (Qt 6 Linguist tools) and msgfmt (GNU gettext) once, into KORVENA_LCONVERT and
# KORVENA_MSGFMT; either may be given on the command line instead.
function(korvena_find_catalogue_tools)
    if(NOT KORVENA_LCONVERT)
        # Qt's own idea of where its tools are comes first: a Qt 5 lconvert, or qtchooser's
        # wrapper, may be the one on PATH.
        set(hints "")
        find_package(Qt6 QUIET COMPONENTS LinguistTools)
        if(TARGET Qt6::lconvert)
            get_target_property(location Qt6::lconvert LOCATION)
            if(location)
                get_filename_component(location "${location}" DIRECTORY)
                list(APPEND hints "${location}")
            endif()
        endif()
        if(QT6_INSTALL_PREFIX AND QT6_INSTALL_BINS)
            list(APPEND hints "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
        endif()
        find_program(KORVENA_LCONVERT NAMES lconvert6 lconvert-qt6 lconvert
            HINTS ${hints} /usr/lib/qt6/bin /usr/lib/qt6/libexec /usr/lib64/qt6/bin
            DOC "Qt 6 lconvert, which turns the .ts translations into .po")
        if(NOT KORVENA_LCONVERT)
            message(FATAL_ERROR "lconvert (Qt 6 Linguist tools) was not found; it turns "
                "resources/translations/*.ts into the gettext catalogues. On Debian install "
                "qt6-l10n-tools (scripts/install-deps does), or give -DKORVENA_LCONVERT=<path>.")
        endif()
    endif()
    if(NOT KORVENA_MSGFMT)
        find_program(KORVENA_MSGFMT NAMES msgfmt
            DOC "GNU gettext msgfmt, which compiles .po into .mo")
        if(NOT KORVENA_MSGFMT)
            message(FATAL_ERROR "msgfmt (GNU gettext) was not found; it compiles the gettext "
                "catalogues. On Debian install gettext (scripts/install-deps does), or give "
                "-DKORVENA_MSGFMT=<path>.")
        endif()
    endif()
endfunction()

# korvena_gettext_catalogues(<target> DOMAIN <domain> DESTINATION <folder> TS_FILES ... [INSTALL])
# Compiles each <name>_<language>.ts into <folder>/<language>/LC_MESSAGES/<domain>.mo, built by
# the new target <target>; INSTALL also installs them under CMAKE_INSTALL_LOCALEDIR.
function(korvena_gettext_catalogues target)
    cmake_parse_arguments(ARG "INSTALL" "DOMAIN;DESTINATION" "TS_FILES" ${ARGN})
    korvena_find_catalogue_tools()
    set(catalogues "")
    foreach(ts ${ARG_TS_FILES})
        get_filename_component(name "${ts}" NAME_WE)
        if(NOT name MATCHES "^[^_]+_(.+)$")
            message(FATAL_ERROR "${ts}: the language should follow the name: <name>_<language>.ts")
        endif()
        set(language "${CMAKE_MATCH_1}")
        set(folder "${ARG_DESTINATION}/${language}/LC_MESSAGES")
        set(mo "${folder}/${ARG_DOMAIN}.mo")
        add_custom_command(OUTPUT "${mo}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
            COMMAND "${CMAKE_COMMAND}" "-DLCONVERT=${KORVENA_LCONVERT}"
                "-DMSGFMT=${KORVENA_MSGFMT}" "-DTS=${ts}"
                "-DPO=${CMAKE_CURRENT_BINARY_DIR}/${target}_${language}.po" "-DMO=${mo}"
                -P "${PROJECT_SOURCE_DIR}/cmake/TsToMo.cmake"
            DEPENDS "${ts}" "${PROJECT_SOURCE_DIR}/cmake/TsToMo.cmake"
            COMMENT "Compiling ${name}.ts into a gettext catalogue"
            VERBATIM)
        list(APPEND catalogues "${mo}")
        if(ARG_INSTALL)
            install(FILES "${mo}" DESTINATION "${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES")
        endif()
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${catalogues})
endfunction()
