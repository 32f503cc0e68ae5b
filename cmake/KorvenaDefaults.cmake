# Compiler settings every Korvena target shares: warnings, sanitizers, and the include root.

set(KORVENA_WARNINGS -Wall -Wextra -Wpedantic)
if(KORVENA_WERROR)
    list(APPEND KORVENA_WARNINGS -Werror)
endif()

if(KORVENA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# ThreadSanitizer, for the tests of what runs in parallel (a batch on every core).
if(KORVENA_TSANITIZE)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# A fuzz build instruments every library for coverage and checks it with both sanitizers; the
# fuzz targets themselves add the libFuzzer driver. KORVENA_FUZZ_SANITIZERS=undefined makes a
# build without the address sanitizer, for long runs of the PDF target, whose time under it goes
# to the sanitizer's allocator rather than to our code (fuzz/README.md).
set(KORVENA_FUZZ_SANITIZERS "address,undefined" CACHE STRING
    "Sanitizers of a fuzz build: address,undefined or undefined")
if(KORVENA_BUILD_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,${KORVENA_FUZZ_SANITIZERS}
                        -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${KORVENA_FUZZ_SANITIZERS})
endif()

# korvena_target(<target>): our warnings, C++20, and includes relative to the source root
# (#include "script/Script.h"), so every layer names its headers the same way.
function(korvena_target target)
    target_compile_options(${target} PRIVATE ${KORVENA_WARNINGS})
    target_compile_features(${target} PUBLIC cxx_std_20)
    get_target_property(kind ${target} TYPE)
    # The core's headers are named as installed, <korvena/render/Export.h>: in the build tree
    # through include/korvena, a link to the sources.
    if(kind STREQUAL "EXECUTABLE" OR kind STREQUAL "MODULE_LIBRARY")
        target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}"
            "${PROJECT_BINARY_DIR}/include")
    else()
        target_include_directories(${target} PUBLIC
            "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>"
            "$<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>"
            "$<INSTALL_INTERFACE:include>")
    endif()
endfunction()

# korvena_test(<name> SOURCES ... LIBS ...): a GoogleTest program registered with CTest.
function(korvena_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    korvena_target(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        KORVENA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Compiles the translations (resources/translations/*.ts) with lrelease and embeds them in the
# target under :/translations, where InstallTranslations looks.
function(korvena_embed_translations target)
    find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
    file(GLOB ts_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/translations/*.ts")
    set(qm_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_translations")
    set_source_files_properties(${ts_files} PROPERTIES OUTPUT_LOCATION "${qm_dir}")
    qt_add_lrelease(${target} TS_FILES ${ts_files} QM_FILES_OUTPUT_VARIABLE qm_files
        OPTIONS -silent)
    qt_add_resources(${target} "${target}_translations"
        PREFIX "/translations"
        BASE "${qm_dir}"
        FILES ${qm_files})
endfunction()
