# JUCE's plug-in hosting for a Windows console program cross-built with mingw-w64.
#
# JUCE's own CMake support needs its juceaide tool built for the build machine, which a cross build
# cannot use, so the module sources (each module is one unity file) are compiled straight into a
# static library here, with VST3 hosting on and everything a console host does not need off.
#
# Debian's JUCE sources come without the bundled zlib, libjpeg and libpng: zlib is the mingw-w64
# package's, and the two image codecs are replaced by stubs that understand no image (the graphics
# module is compiled from a copy in the build tree whose codec includes name the stubs instead).

set(MIRRAFEX_JUCE_MODULES_DIR /usr/share/juce/modules CACHE PATH "JUCE module sources (juce-modules-source)")

set(_juce_console_modules
  juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
  juce_audio_basics juce_audio_formats juce_audio_processors)

# Defines TARGET, a static library of the modules above, with the settings as usage requirements so
# that the program's own sources see the same configuration.
function(mirrafex_add_juce_windows_console_modules TARGET IMAGE_CODEC_STUBS)
  set(modules ${MIRRAFEX_JUCE_MODULES_DIR})
  if(NOT EXISTS ${modules}/juce_core/juce_core.cpp)
    message(FATAL_ERROR "No JUCE module sources in ${modules} (package juce-modules-source)")
  endif()
  find_path(MIRRAFEX_MINGW_ZLIB_INCLUDE zlib.h REQUIRED)
  find_library(MIRRAFEX_MINGW_ZLIB NAMES z zlib REQUIRED)

  set(graphics_copy ${CMAKE_CURRENT_BINARY_DIR}/juce_graphics_without_codecs.cpp)
  file(READ ${modules}/juce_graphics/juce_graphics.cpp graphics)
  set(codec_includes "#include \"image_formats/juce_JPEGLoader.cpp\"\n#include \"image_formats/juce_PNGLoader.cpp\"\n")
  string(FIND "${graphics}" "${codec_includes}" codec_position)
  if(codec_position EQUAL -1)
    message(FATAL_ERROR "${modules}/juce_graphics/juce_graphics.cpp no longer includes the image codecs as expected")
  endif()
  string(REPLACE "${codec_includes}" "#include \"${IMAGE_CODEC_STUBS}\"\n" graphics "${graphics}")
  # Written through a copy so that an unchanged file keeps its time stamp and is not rebuilt.
  file(WRITE ${graphics_copy}.new "${graphics}")
  configure_file(${graphics_copy}.new ${graphics_copy} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${modules}/juce_graphics/juce_graphics.cpp)

  set(sources ${graphics_copy})
  foreach(module ${_juce_console_modules})
    if(NOT module STREQUAL juce_graphics)
      list(APPEND sources ${modules}/${module}/${module}.cpp)
    endif()
  endforeach()
  add_library(${TARGET} STATIC ${sources})

  set(available)
  foreach(module ${_juce_console_modules})
    list(APPEND available JUCE_MODULE_AVAILABLE_${module}=1)
  endforeach()
  target_compile_definitions(${TARGET} PUBLIC
    ${available}
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_ARA=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_FLAC=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_ZLIB_INCLUDE_PATH=<zlib.h>
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
    $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
  # The graphics copy lives in the build tree; its relative includes resolve through the module folder.
  target_include_directories(${TARGET} SYSTEM PUBLIC ${modules} ${MIRRAFEX_MINGW_ZLIB_INCLUDE}
                                             PRIVATE ${modules}/juce_graphics
                                                     ${modules}/juce_audio_processors/format_types/VST3_SDK)
  # The modules' object files exceed the default section count of the PE format. A test host needs
  # no optimised JUCE, and -O1 compiles it in about half the time of -O3 (and faster than -O0).
  target_compile_options(${TARGET} PRIVATE -Wa,-mbig-obj -w -O1)
  # The Windows libraries the module headers list for mingw, and zlib.
  target_link_libraries(${TARGET} PUBLIC
    ${MIRRAFEX_MINGW_ZLIB}
    uuid wsock32 wininet version ole32 ws2_32 oleaut32 imm32 comdlg32 shlwapi rpcrt4 winmm dxgi
    gdi32 user32 kernel32 shell32 comctl32 winspool)
endfunction()
