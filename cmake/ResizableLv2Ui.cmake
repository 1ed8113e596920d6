# Run after JUCE's LV2 helper has written a bundle's ui.ttl:
#   cmake -D UI_TTL=<bundle>/ui.ttl -P ResizableLv2Ui.cmake
#
# JUCE 7.0.5 lists ui:noUserResize among the UI's extension data whether or not
# the editor can be resized, and hosts that read the list (JUCE's own LV2
# hosting among them) then never let the user resize it. When JUCE found the
# editor resizable (it offers ui:resize as a feature), the entry goes.
if (NOT EXISTS "${UI_TTL}")
    message (FATAL_ERROR "no ui.ttl at ${UI_TTL}")
endif()

file (READ "${UI_TTL}" ttl)
if (ttl MATCHES "lv2:optionalFeature[^;]*ui:resize" AND NOT ttl MATCHES "Feature[^;]*ui:noUserResize")
    string (REGEX REPLACE "[ \t]*ui:noUserResize[ \t]*,[ \t]*\n" "" ttl "${ttl}")
    file (WRITE "${UI_TTL}" "${ttl}")
endif()
