# What the packages hold, where it goes, and the Debian package (CPack).
#
# `cmake --install` (and so CPack) puts, under its prefix:
#   lib/vst3/<name>.vst3, lib/lv2/<name>.lv2   both plug-ins' bundles
#   bin/Korvane8Tonexa, bin/korvane-tool        the standalone editor and the tool
#   share/doc/korvane/                          README, guide (Markdown and HTML), pictures, licences
#   share/applications/, share/icons/           the standalone's desktop entry and icon
# scripts/package.sh builds what these need and makes the tarball and the .deb.

# Installing builds nothing: scripts/package.sh builds exactly the targets
# the packages hold (korvane_package_files) before it installs.
set (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

find_program (KORVANE_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)

set (KORVANE_PACKAGE_STAGE "${CMAKE_BINARY_DIR}/package-files")
set (KORVANE_GUIDE_HTML "${KORVANE_PACKAGE_STAGE}/guide.html")
set (KORVANE_ICON_PNG "${KORVANE_PACKAGE_STAGE}/korvane8tonexa.png")

# The guide as a page for the browser (the About panel and the scan window open it).
file (GLOB KORVANE_DOC_IMAGES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/docs/images/*.png")
add_custom_command (OUTPUT "${KORVANE_GUIDE_HTML}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${KORVANE_PACKAGE_STAGE}"
    COMMAND "${KORVANE_SYSTEM_PYTHON}" "${PROJECT_SOURCE_DIR}/packaging/guide_html.py"
            "${PROJECT_SOURCE_DIR}/docs/guide.md" "${KORVANE_GUIDE_HTML}"
    DEPENDS "${PROJECT_SOURCE_DIR}/docs/guide.md" "${PROJECT_SOURCE_DIR}/packaging/guide_html.py"
    VERBATIM)

# The icon, drawn by the editor's own code.
add_custom_command (OUTPUT "${KORVANE_ICON_PNG}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${KORVANE_PACKAGE_STAGE}"
    COMMAND korvane-editor-snapshots --icon "${KORVANE_ICON_PNG}" 256
    DEPENDS korvane-editor-snapshots
    VERBATIM)

add_custom_target (korvane_package_files
    DEPENDS "${KORVANE_GUIDE_HTML}" "${KORVANE_ICON_PNG}")
add_dependencies (korvane_package_files
    Korvane8Tonexa_VST3 Korvane8Tonexa_LV2 Korvane8Tonexa_Standalone
    Korvane8TonexaControl_VST3 Korvane8TonexaControl_LV2 korvane-tool)

foreach (plugin Korvane8Tonexa Korvane8TonexaControl)
    set (artefacts "${CMAKE_BINARY_DIR}/src/plugin/${plugin}_artefacts/$<CONFIG>")
    install (DIRECTORY "${artefacts}/VST3/${plugin}.vst3" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
    install (DIRECTORY "${artefacts}/LV2/${plugin}.lv2" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)
endforeach()
install (PROGRAMS "${CMAKE_BINARY_DIR}/src/plugin/Korvane8Tonexa_artefacts/$<CONFIG>/Standalone/Korvane8Tonexa"
         DESTINATION bin)
install (PROGRAMS "$<TARGET_FILE:korvane-tool>" DESTINATION bin)

set (KORVANE_DOC_DESTINATION share/doc/korvane)
install (FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/docs/guide.md" "${KORVANE_GUIDE_HTML}"
         DESTINATION "${KORVANE_DOC_DESTINATION}")
install (FILES ${KORVANE_DOC_IMAGES} DESTINATION "${KORVANE_DOC_DESTINATION}/images")
install (DIRECTORY "${PROJECT_SOURCE_DIR}/packaging/licences/" DESTINATION "${KORVANE_DOC_DESTINATION}/licences")
install (FILES "${PROJECT_SOURCE_DIR}/packaging/korvane8tonexa.desktop" DESTINATION share/applications)
install (FILES "${KORVANE_ICON_PNG}" DESTINATION share/icons/hicolor/256x256/apps)

# `--strip` (and CPack) strips targets only; the bundles and the standalone
# are copied as files, so their binaries are stripped here.
install (CODE [[
    if (CMAKE_INSTALL_DO_STRIP)
        file (GLOB_RECURSE korvane_binaries
            "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/vst3/Korvane8Tonexa*.vst3/*.so"
            "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/lv2/Korvane8Tonexa*.lv2/*.so")
        list (APPEND korvane_binaries "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/Korvane8Tonexa"
                                      "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/korvane-tool")
        foreach (binary IN LISTS korvane_binaries)
            execute_process (COMMAND strip --strip-unneeded "${binary}" RESULT_VARIABLE stripped)
            if (NOT stripped EQUAL 0)
                message (FATAL_ERROR "cannot strip ${binary}")
            endif()
        endforeach()
    endif()
]])

# The Debian package.
set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME korvane)
set (CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set (CPACK_PACKAGE_VENDOR "Quillstone")
set (CPACK_PACKAGE_CONTACT "Quillstone <support@quillstone.example>")
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor and librarian for the Korvane synthesizer (VST3, LV2, standalone)")
set (CPACK_PACKAGE_DESCRIPTION
     "Edits the Korvane's programs from on-screen knobs, exchanges programs and banks as system-exclusive dumps, keeps a library of programs and lets the host automate every program parameter. It makes no sound.")
set (CPACK_PACKAGING_INSTALL_PREFIX /usr)
set (CPACK_STRIP_FILES ON)
set (CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windowing libraries are opened at run time, so the library scan above
# cannot see them.
set (CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
set (CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillstone.example")
set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include (CPack)
