# Fails when an include or a link points up the layers:
# - nothing under Kestrun/ includes a header of the viewer or the editions, and no engine library
#   links one of theirs (the engine reads its host only through Kestrun/Host/HostGlobals.h);
# - the folders of QV_initial_loader/ include and link only folders of a lower layer than their own
#   (peers of one layer not each other), so the application stands on the editions, the editions
#   on the viewer's lower layer, and nothing points back up.
# ROOT: the repository. LAYERS_ROOT (optional): a tree to check in place of ROOT/QV_initial_loader.

set(engine_offenders "")
file(GLOB_RECURSE sources "${ROOT}/Kestrun/*.h" "${ROOT}/Kestrun/*.cpp" "${ROOT}/Kestrun/*.inc")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]QV_initial_loader/")
  if(hits)
    list(APPEND engine_offenders "${source}: ${hits}")
  endif()
endforeach()
file(GLOB_RECURSE lists "${ROOT}/Kestrun/CMakeLists.txt")
foreach(list IN LISTS lists)
  file(STRINGS "${list}" hits REGEX "[ \t(]qv_(viewer|qv[0-9]|model|global|editions)[a-z0-9_]*")
  if(hits)
    list(APPEND engine_offenders "${list}: ${hits}")
  endif()
endforeach()
if(engine_offenders)
  string(REPLACE ";" "\n" text "${engine_offenders}")
  message(FATAL_ERROR "the engine depends on the viewer:\n${text}")
endif()

# Each folder's layer, lowest first; a folder may use only folders of a lower number.
set(layer_ViewerGlobals 0)      # what the engine reads from its host
set(layer_ViewerCore 1)         # the viewer's state, configuration, keys, text, file lists, hooks
set(layer_QV2_Loader 2)
set(layer_QV3_ArcDirectory 2)
set(layer_QV3_Loader 2)
set(layer_QV4_Loader 2)
set(layer_QV_Model_Anim 3)      # reads the edition-3 actor
set(layer_QV2_Model 4)          # reads the animation holder, the edition-2 textures, the shared header
set(layer_GlobalObjects 5)      # constructs every edition's shared objects
set(layer_Viewer 6)             # the application

# The folder each library of QV_initial_loader/ is built in.
set(folder_qv_viewer_globals ViewerGlobals)
set(folder_qv_viewer_core ViewerCore)
set(folder_qv_qv2_loader QV2_Loader)
set(folder_qv_qv3_arc_directory QV3_ArcDirectory)
set(folder_qv_qv3_loader QV3_Loader)
set(folder_qv_qv4_loader QV4_Loader)
set(folder_qv_model_anim QV_Model_Anim)
set(folder_qv_qv2_model QV2_Model)
set(folder_qv_global_objects GlobalObjects)
set(folder_qv_editions GlobalObjects)
set(folder_qv_viewer_app Viewer)
set(folder_qv_viewer Viewer)

if(NOT LAYERS_ROOT)
  set(LAYERS_ROOT "${ROOT}/QV_initial_loader")
endif()

set(offenders "")
file(GLOB folders RELATIVE "${LAYERS_ROOT}" "${LAYERS_ROOT}/*")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${LAYERS_ROOT}/${folder}")
    continue()
  endif()
  if(NOT DEFINED layer_${folder})
    list(APPEND offenders "${folder}: a folder with no layer (give it one in this check)")
    continue()
  endif()
  set(own ${layer_${folder}})

  file(GLOB_RECURSE sources "${LAYERS_ROOT}/${folder}/*.h" "${LAYERS_ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*\"QV_initial_loader/[^/]+/")
    foreach(hit IN LISTS hits)
      string(REGEX REPLACE ".*\"QV_initial_loader/([^/]+)/.*" "\\1" target "${hit}")
      if(target STREQUAL folder)
        continue()
      endif()
      if(NOT DEFINED layer_${target} OR NOT layer_${target} LESS own)
        list(APPEND offenders "${source}: ${hit} (layer ${own} includes ${target})")
      endif()
    endforeach()
  endforeach()

  set(list "${LAYERS_ROOT}/${folder}/CMakeLists.txt")
  if(EXISTS "${list}")
    file(READ "${list}" text)
    string(REGEX MATCHALL "target_link_libraries\\([^)]*\\)" calls "${text}")
    foreach(call IN LISTS calls)
      string(REGEX MATCHALL "qv_[a-z0-9_]+" libraries "${call}")
      list(POP_FRONT libraries linker)
      if(NOT DEFINED folder_${linker})
        continue()   # a target of another tree (the engine's host interface)
      endif()
      set(linker_layer ${layer_${folder_${linker}}})
      foreach(library IN LISTS libraries)
        if(DEFINED folder_${library} AND NOT folder_${library} STREQUAL folder_${linker}
           AND NOT layer_${folder_${library}} LESS linker_layer)
          list(APPEND offenders "${list}: ${linker} links ${library} (layer ${linker_layer} links ${folder_${library}})")
        endif()
      endforeach()
    endforeach()
  endif()
endforeach()

if(offenders)
  string(REPLACE ";" "\n" text "${offenders}")
  message(FATAL_ERROR "an include or a link points up the layers:\n${text}")
endif()
message(STATUS "the engine includes and links nothing of the viewer; every folder uses only lower layers")
