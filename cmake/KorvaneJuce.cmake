# How this project uses JUCE.
#
# Our own code is compiled once into static libraries that carry JUCE's include
# paths and configuration but none of JUCE's sources. JUCE's modules are then
# compiled once per kind of binary:
#   - korvane_juce_headless: the core modules, for the command-line tool, the
#     core tests, the benchmarks and the fuzzers;
#   - each plug-in target compiles the full set itself (juce_add_plugin does
#     that), and the GUI-level tests link the instrument's shared code.
# Every translation unit sees the same configuration macros, so the classes
# have one layout everywhere.

add_library (korvane_juce_config INTERFACE)
target_compile_definitions (korvane_juce_config INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
# JUCE's own targets get DEBUG and _DEBUG in a Debug build; our objects must
# agree, or JUCE refuses to link a mix of debug and release units.
target_compile_definitions (korvane_juce_config INTERFACE $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>)
target_link_libraries (korvane_juce_config INTERFACE juce::juce_recommended_config_flags)

set (KORVANE_CORE_JUCE_MODULES juce_core juce_events juce_data_structures juce_audio_basics juce_audio_devices)

# Headers and macros of the core modules, without their sources.
add_library (korvane_juce_core_headers INTERFACE)
target_include_directories (korvane_juce_core_headers INTERFACE "${JUCE_MODULES_DIR}")
foreach (module IN LISTS KORVANE_CORE_JUCE_MODULES)
    target_compile_definitions (korvane_juce_core_headers INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
if (CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_compile_definitions (korvane_juce_core_headers INTERFACE LINUX=1)
endif()
target_link_libraries (korvane_juce_core_headers INTERFACE korvane_juce_config)

# The core modules compiled once for every headless binary.
add_library (korvane_juce_headless STATIC)
target_link_libraries (korvane_juce_headless
    PRIVATE juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_audio_basics juce::juce_audio_devices
    PUBLIC korvane_juce_config)
