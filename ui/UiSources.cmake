# The editor. Its logic (value display, linked editing, input, presets, size persistence) is a
# framework-free library that tests link; the window, the painting and the widget renderers
# are compiled into the plug-in's UI by the framework.

set(MIRRAFEX_UI_DIR ${CMAKE_CURRENT_LIST_DIR})

# Preset files, keys, factory presets and the preset folder: shared with the renderer.
set(MIRRAFEX_PRESET_SOURCES
  ${MIRRAFEX_UI_DIR}/FactoryPresets.cpp
  ${MIRRAFEX_UI_DIR}/NativeFiles.cpp
  ${MIRRAFEX_UI_DIR}/PresetFile.cpp
  ${MIRRAFEX_UI_DIR}/PresetFolder.cpp
  ${MIRRAFEX_UI_DIR}/PresetKeys.cpp
  ${MIRRAFEX_UI_DIR}/PresetNames.cpp
  ${MIRRAFEX_UI_DIR}/PresetValues.cpp)
add_library(mirrafex_presets STATIC ${MIRRAFEX_PRESET_SOURCES})
target_link_libraries(mirrafex_presets PUBLIC mirrafex_model PRIVATE mirrafex_warnings)

add_library(mirrafex_ui_logic STATIC
  ${MIRRAFEX_UI_DIR}/CanvasTransform.cpp
  ${MIRRAFEX_UI_DIR}/EventClock.cpp
  ${MIRRAFEX_UI_DIR}/HitAreas.cpp
  ${MIRRAFEX_UI_DIR}/InputController.cpp
  ${MIRRAFEX_UI_DIR}/KnobGeometry.cpp
  ${MIRRAFEX_UI_DIR}/LinkedEditor.cpp
  ${MIRRAFEX_UI_DIR}/PixelFont.cpp
  ${MIRRAFEX_UI_DIR}/PresetController.cpp
  ${MIRRAFEX_UI_DIR}/SizePersistence.cpp
  ${MIRRAFEX_UI_DIR}/ValueDisplay.cpp)
target_link_libraries(mirrafex_ui_logic PUBLIC mirrafex_model mirrafex_presets PRIVATE mirrafex_warnings)

set(_mirrafex_ui_window_files
  ${MIRRAFEX_UI_DIR}/MirrafexUI.cpp
  ${MIRRAFEX_UI_DIR}/CreateUI.cpp
  ${MIRRAFEX_UI_DIR}/EditorPainter.cpp
  ${MIRRAFEX_UI_DIR}/WidgetRenderer.cpp)
set(MIRRAFEX_UI_FILES)
foreach(_file ${_mirrafex_ui_window_files})
  if(NOT EXISTS ${_file})
    return()  # the window is not there yet: the plug-in builds without an editor
  endif()
endforeach()
set(MIRRAFEX_UI_FILES ${_mirrafex_ui_window_files})

# The framework's targets do not carry the project's warning flags; give them to our files.
set(_mirrafex_ui_warnings -Wall -Wextra)
if(MIRRAFEX_WERROR)
  list(APPEND _mirrafex_ui_warnings -Werror)
endif()
set_source_files_properties(${MIRRAFEX_UI_FILES} PROPERTIES COMPILE_OPTIONS "${_mirrafex_ui_warnings}")

# The editor's test host needs the plug-in's UI library, which the plug-in build defines later.
if(MIRRAFEX_BUILD_PLUGIN AND MIRRAFEX_BUILD_TESTS AND EXISTS ${MIRRAFEX_UI_DIR}/../tests/ui/host/UiHarness.cmake)
  include(${MIRRAFEX_UI_DIR}/../tests/ui/host/UiHarness.cmake)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL mirrafex_add_ui_harness)
endif()
