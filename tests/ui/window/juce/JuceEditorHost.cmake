# The editor in JUCE's VST3 and LV2 hosting, playing audio (format-meters.sh). Built only when
# Debian's JUCE modules are installed; JUCE's own code keeps JUCE's flags.
# The host tests (tests/hosts) may have found JUCE already; its targets are then defined.
if(NOT TARGET juce::juce_audio_processors)
  find_package(JUCE CONFIG QUIET)
endif()
if(NOT TARGET juce::juce_audio_processors OR NOT TARGET Mirrafex-vst3 OR NOT TARGET Mirrafex-lv2)
  return()
endif()
juce_add_console_app(mirrafex-juce-editor-host PRODUCT_NAME mirrafex-juce-editor-host VERSION ${PROJECT_VERSION})
target_sources(mirrafex-juce-editor-host PRIVATE ${MIRRAFEX_UI_HARNESS_DIR}/juce/JuceEditorHost.cpp)
target_include_directories(mirrafex-juce-editor-host PRIVATE ${PROJECT_SOURCE_DIR})
set(_editor_host_warnings -Wall -Wextra)
if(MIRRAFEX_WERROR)
  list(APPEND _editor_host_warnings -Werror)
endif()
set_source_files_properties(${MIRRAFEX_UI_HARNESS_DIR}/juce/JuceEditorHost.cpp PROPERTIES COMPILE_OPTIONS "${_editor_host_warnings}")
target_compile_definitions(mirrafex-juce-editor-host PRIVATE
  JUCE_PLUGINHOST_VST3=1
  JUCE_PLUGINHOST_LV2=1
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0)
find_package(X11 REQUIRED)
target_link_libraries(mirrafex-juce-editor-host PRIVATE
  X11::X11
  juce::juce_audio_processors)
# A test host needs no optimised JUCE, and -O1 compiles it in about half the time of -O3.
target_compile_options(mirrafex-juce-editor-host PRIVATE -O1)
set_target_properties(mirrafex-juce-editor-host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
add_dependencies(mirrafex-juce-editor-host Mirrafex-vst3 Mirrafex-lv2)
