# The editor, one library per folder: the preset library (ui/presets, shared with the renderer),
# the editor's framework-free logic (ui/), which tests link, and the window (ui/window: the
# framework's UI class, the painting and the widget renderers), which the framework compiles into
# the plug-in's UI.

file(GLOB MIRRAFEX_PRESET_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/presets/*.cpp)
add_library(mirrafex_presets STATIC ${MIRRAFEX_PRESET_SOURCES})
target_link_libraries(mirrafex_presets PUBLIC mirrafex_model PRIVATE mirrafex_warnings)

file(GLOB MIRRAFEX_UI_LOGIC_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(mirrafex_ui_logic STATIC ${MIRRAFEX_UI_LOGIC_SOURCES})
target_link_libraries(mirrafex_ui_logic PUBLIC mirrafex_model mirrafex_presets mirrafex_link PRIVATE mirrafex_warnings)

file(GLOB MIRRAFEX_UI_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/window/*.cpp)
# The framework's targets do not carry the project's warning flags; give them to our files.
set(_mirrafex_ui_warnings -Wall -Wextra)
if(MIRRAFEX_WERROR)
  list(APPEND _mirrafex_ui_warnings -Werror)
endif()
set_source_files_properties(${MIRRAFEX_UI_FILES} PROPERTIES COMPILE_OPTIONS "${_mirrafex_ui_warnings}")

# The editor's test host needs the plug-in's UI library, which the plug-in build defines later.
if(MIRRAFEX_BUILD_PLUGIN AND MIRRAFEX_BUILD_TESTS)
  include(${PROJECT_SOURCE_DIR}/tests/ui/window/UiHarness.cmake)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL mirrafex_add_ui_harness)
endif()
