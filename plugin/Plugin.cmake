# The plug-in formats: VST3, CLAP, LV2 and the standalone, built by the DPF framework around
# MirrafexPlugin and MirrafexUI.

# From here on MIRRAFEX_DPF_DIR names the patched copy in the build tree (the plug-in, its tests
# and the host tests all build against the same fixed framework).
include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/PatchedDpf.cmake)
mirrafex_patch_dpf(${MIRRAFEX_DPF_DIR} MIRRAFEX_DPF_DIR)
add_subdirectory(${MIRRAFEX_DPF_DIR} dpf)

# Windows builds ship the VST3 only; elsewhere every format is built.
if(WIN32)
  set(MIRRAFEX_PLUGIN_FORMATS vst3)
else()
  set(MIRRAFEX_PLUGIN_FORMATS jack lv2 vst3)
endif()

dpf_add_plugin(Mirrafex
  TARGETS ${MIRRAFEX_PLUGIN_FORMATS}
  UI_TYPE opengl
  FILES_UI ${MIRRAFEX_UI_FILES}
  FILES_DSP
    ${CMAKE_CURRENT_SOURCE_DIR}/plugin/MirrafexPlugin.cpp)

# The framework includes DistrhoPluginInfo.h by its bare name; its folder holds nothing else.
target_include_directories(Mirrafex PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/plugin/info)
target_link_libraries(Mirrafex-dsp PUBLIC mirrafex_dsp mirrafex_link)
target_link_libraries(Mirrafex-dsp PRIVATE mirrafex_warnings)
target_link_libraries(Mirrafex-ui PUBLIC mirrafex_ui_logic)

# CLAP and the standalone are built for Linux only.
if(NOT WIN32)
  # CLAP is not among dpf_add_plugin's targets in this framework version; the same
  # helpers it uses for the other formats build it.
  dpf__create_dummy_source_list(_mirrafex_no_sources)
  dpf__add_module(Mirrafex-clap ${_mirrafex_no_sources})
  dpf__add_plugin_main(Mirrafex-clap clap)
  dpf__add_ui_main(Mirrafex-clap clap ON)
  dpf__set_module_export_list(Mirrafex-clap clap)
  target_link_libraries(Mirrafex-clap PRIVATE Mirrafex-dsp Mirrafex-ui)
  set_target_properties(Mirrafex-clap PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin/$<0:>"
    ARCHIVE_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/obj/clap/$<0:>"
    OUTPUT_NAME Mirrafex
    SUFFIX ".clap"
    PREFIX "")

  # The standalone talks to a JACK server when one runs and falls back to SDL2 otherwise.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
  target_compile_definitions(Mirrafex-jack PRIVATE HAVE_JACK)
  if(SDL2_FOUND)
    target_compile_definitions(Mirrafex-jack PRIVATE HAVE_SDL2)
    target_link_libraries(Mirrafex-jack PRIVATE PkgConfig::SDL2)
  endif()
endif()

include(GNUInstallDirs)
set(MIRRAFEX_VST3_DIR "$ENV{HOME}/.vst3" CACHE PATH "Where cmake --install puts the VST3 bundle")
set(MIRRAFEX_CLAP_DIR "$ENV{HOME}/.clap" CACHE PATH "Where cmake --install puts the CLAP plug-in")
set(MIRRAFEX_LV2_DIR "$ENV{HOME}/.lv2" CACHE PATH "Where cmake --install puts the LV2 bundle")
install(DIRECTORY ${PROJECT_BINARY_DIR}/bin/Mirrafex.vst3 DESTINATION ${MIRRAFEX_VST3_DIR} USE_SOURCE_PERMISSIONS)
if(NOT WIN32)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/bin/Mirrafex.lv2 DESTINATION ${MIRRAFEX_LV2_DIR} USE_SOURCE_PERMISSIONS)
  install(FILES ${PROJECT_BINARY_DIR}/bin/Mirrafex.clap DESTINATION ${MIRRAFEX_CLAP_DIR})
  install(TARGETS Mirrafex-jack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
