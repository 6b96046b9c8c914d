# A minimal embedding host for the editor, for screenshots and leak checks. It needs the
# plug-in's UI library, so the target is made once the plug-in build has defined it.
set(MIRRAFEX_UI_HARNESS_DIR ${CMAKE_CURRENT_LIST_DIR})

function(mirrafex_add_ui_harness)
  if(WIN32 OR APPLE)
    return()
  endif()
  find_package(X11)
  if(NOT X11_FOUND)
    return()
  endif()
  add_executable(mirrafex-ui-harness
    ${MIRRAFEX_UI_HARNESS_DIR}/EditorHarness.cpp
    ${MIRRAFEX_UI_HARNESS_DIR}/X11HostWindow.cpp
    ${DPF_ROOT_DIR}/distrho/DistrhoUIMain.cpp)
  target_compile_definitions(mirrafex-ui-harness PRIVATE DISTRHO_PLUGIN_TARGET_SHARED)
  target_include_directories(mirrafex-ui-harness PRIVATE ${DPF_ROOT_DIR}/distrho)
  target_link_libraries(mirrafex-ui-harness PRIVATE Mirrafex-ui mirrafex_ui_logic X11::X11)
  set_target_properties(mirrafex-ui-harness PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  mirrafex_add_ui_screenshot_test()
  mirrafex_add_format_editor_hosts()
endfunction()

# The built plug-ins' editors in hosts of each format, playing audio: where the format lets the
# editor reach its plug-in instance the meters show (format-meters.sh).
function(mirrafex_add_format_editor_hosts)
  if(NOT TARGET Mirrafex-clap)
    return()
  endif()
  add_executable(mirrafex-clap-editor-host
    ${MIRRAFEX_UI_HARNESS_DIR}/ClapEditorHost.cpp
    ${MIRRAFEX_UI_HARNESS_DIR}/X11HostWindow.cpp)
  target_include_directories(mirrafex-clap-editor-host PRIVATE ${PROJECT_SOURCE_DIR})
  target_include_directories(mirrafex-clap-editor-host SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_link_libraries(mirrafex-clap-editor-host PRIVATE X11::X11 mirrafex_warnings ${CMAKE_DL_LIBS})
  set_target_properties(mirrafex-clap-editor-host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  add_dependencies(mirrafex-clap-editor-host Mirrafex-clap)
  include(${MIRRAFEX_UI_HARNESS_DIR}/juce/JuceEditorHost.cmake)
  add_test(NAME ui_format_meters
           COMMAND ${MIRRAFEX_UI_HARNESS_DIR}/format-meters.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(ui_format_meters PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()

# Pictures of the editor in its main states against the references, by an error measure.
function(mirrafex_add_ui_screenshot_test)
  if(NOT TARGET mirrafex-ui-harness)
    return()
  endif()
  add_test(NAME ui_screenshots
           COMMAND ${MIRRAFEX_UI_HARNESS_DIR}/screenshots.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(ui_screenshots PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  # Real pointer, wheel and key events through the embedding host, which logs what it receives.
  add_test(NAME ui_input_e2e
           COMMAND ${MIRRAFEX_UI_HARNESS_DIR}/input-e2e.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(ui_input_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()
