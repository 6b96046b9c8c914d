# The framework as the plug-in builds it: a copy of the installed DPF tree in the build tree with the
# project's fixes (cmake/dpf-patches/*.patch, applied in name order). The installed package is never
# touched. The copy is remade only when a patch or a patched framework file changes, and a patch that
# no longer applies stops the configure, so a framework update cannot silently drop a fix.

set(MIRRAFEX_DPF_PATCH_DIR ${CMAKE_CURRENT_LIST_DIR}/dpf-patches)

# Framework files named by a patch's "--- a/<path>" lines.
function(_mirrafex_dpf_patched_files PATCH OUT_VAR)
  file(STRINGS ${PATCH} lines REGEX "^--- a/")
  set(files)
  foreach(line ${lines})
    string(REGEX REPLACE "^--- a/([^\t ]+).*" "\\1" path "${line}")
    list(APPEND files ${path})
  endforeach()
  set(${OUT_VAR} ${files} PARENT_SCOPE)
endfunction()

# Sets OUT_VAR to the patched copy of SOURCE_DIR.
function(mirrafex_patch_dpf SOURCE_DIR OUT_VAR)
  find_program(MIRRAFEX_PATCH_EXECUTABLE patch REQUIRED)
  file(GLOB patches ${MIRRAFEX_DPF_PATCH_DIR}/*.patch)
  list(SORT patches)
  set(dest ${CMAKE_BINARY_DIR}/dpf-patched)

  # The stamp names everything the copy depends on: the source tree, each patch and each file it edits.
  set(stamp "source ${SOURCE_DIR}\n")
  set(watched)
  foreach(patch ${patches})
    file(SHA256 ${patch} hash)
    string(APPEND stamp "patch ${patch} ${hash}\n")
    list(APPEND watched ${patch})
    _mirrafex_dpf_patched_files(${patch} edited)
    foreach(path ${edited})
      if(NOT EXISTS ${SOURCE_DIR}/${path})
        message(FATAL_ERROR "DPF patch ${patch} edits ${path}, which ${SOURCE_DIR} does not have")
      endif()
      file(SHA256 ${SOURCE_DIR}/${path} hash)
      string(APPEND stamp "file ${path} ${hash}\n")
      list(APPEND watched ${SOURCE_DIR}/${path})
    endforeach()
  endforeach()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${watched}
                                                                                    ${MIRRAFEX_DPF_PATCH_DIR})

  set(stamp_file ${dest}/.mirrafex-patch-stamp)
  if(EXISTS ${stamp_file})
    file(READ ${stamp_file} old_stamp)
    if(old_stamp STREQUAL stamp)
      set(${OUT_VAR} ${dest} PARENT_SCOPE)
      return()
    endif()
  endif()

  message(STATUS "Copying DPF from ${SOURCE_DIR} and applying ${MIRRAFEX_DPF_PATCH_DIR}")
  set(work ${dest}.new)
  file(REMOVE_RECURSE ${work} ${dest})
  # -L: the package links some files (the editor's font) by relative paths that break in a copy.
  execute_process(COMMAND cp -rL ${SOURCE_DIR} ${work} RESULT_VARIABLE copy_result)
  if(NOT copy_result EQUAL 0)
    message(FATAL_ERROR "Could not copy ${SOURCE_DIR} to ${work}")
  endif()
  foreach(patch ${patches})
    execute_process(COMMAND ${MIRRAFEX_PATCH_EXECUTABLE} -p1 --batch --forward --fuzz=0 --silent -d ${work} -i ${patch}
                    RESULT_VARIABLE patch_result OUTPUT_VARIABLE patch_output ERROR_VARIABLE patch_output)
    if(NOT patch_result EQUAL 0)
      file(REMOVE_RECURSE ${work})
      message(FATAL_ERROR "DPF patch ${patch} no longer applies to ${SOURCE_DIR}:\n${patch_output}\n"
                          "Update the patch for this framework version (or drop it if the fix is upstream).")
    endif()
  endforeach()
  file(RENAME ${work} ${dest})
  file(WRITE ${stamp_file} "${stamp}")
  set(${OUT_VAR} ${dest} PARENT_SCOPE)
endfunction()
