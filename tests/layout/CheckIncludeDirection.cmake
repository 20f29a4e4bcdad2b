# Fails when an include or a link points up the layers:
# - nothing under Kestrun/ includes a header of the viewer or the editions, and no engine library
#   links one of theirs (the engine reads its host only through Kestrun/Host/HostGlobals.h);
# - the folders of QV_initial_loader/ include and link only folders of a lower layer than their own
#   (peers of one layer not each other), so the application stands on the editions, the editions
#   on the viewer's lower layer, and nothing points back up;
# - inside an edition, a records or limits file (named *Records.h, *Limits.h, *Limits.cpp)
#   includes only records and limits, and a dumps file (*Dumps.h, *Dumps.cpp) only records and
#   its own header: the readers stand on them, never the other way round.
# Each include is found as the compiler finds it, whatever its form: "..." in the including file's
# directory, then the include paths; <...> in the include paths. An include this check cannot
# follow (a macro, a comment that runs on past the line) fails it, so no form goes unread.
# ROOT: the repository. TREE (optional): a tree with Kestrun/ and QV_initial_loader/ to check in
# place of ROOT. INCLUDE_DIRS (optional): the include paths, ROOT (or TREE) by default.

if(NOT TREE)
  set(TREE "${ROOT}")
endif()
if(NOT INCLUDE_DIRS)
  set(INCLUDE_DIRS "${TREE}")
endif()
get_filename_component(tree_real "${TREE}" REALPATH)
set(layers_real "${tree_real}/QV_initial_loader")

# out: the include directives of a source, one entry each: "<form>|<name>|<text>", <form> being
# quote, angle or unreadable.
function(read_includes source out)
  file(READ "${source}" text)
  string(REPLACE "\r" "" text "${text}")
  # Lines joined at a backslash before the line end, as the compiler joins them first.
  string(REGEX REPLACE "\\\\\n" "" text "${text}")
  # A list entry ends at a semicolon: none is kept.
  string(REPLACE ";" " " text "${text}")
  # Comments within one line stand for a blank.
  string(REGEX REPLACE "/\\*([^*\n]|\\*+[^*/\n])*\\*+/" " " text "${text}")
  string(REGEX MATCHALL "\n[ \t]*(#|%:)[^\n]*" lines "\n${text}")
  set(found "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\n[ \t]*" "" line "${line}")
    string(REGEX REPLACE "//.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(NOT line MATCHES "^(#|%:)[ \t]*(include|include_next|import)([^A-Za-z0-9_].*)?$")
      continue()
    endif()
    string(STRIP "${CMAKE_MATCH_3}" argument)
    if(argument MATCHES "^\"([^\"]+)\"$")
      list(APPEND found "quote|${CMAKE_MATCH_1}|${line}")
    elseif(argument MATCHES "^<([^>]+)>$")
      list(APPEND found "angle|${CMAKE_MATCH_1}|${line}")
    else()
      list(APPEND found "unreadable||${line}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# out: the folder of QV_initial_loader/ the include names, "-" for a file of no folder there, empty
# when it names nothing of QV_initial_loader/ (the engine, the platform, the system, not found);
# out_file: the file it names there.
function(included_folder source form name out)
  set(dirs "${INCLUDE_DIRS}")
  if(form STREQUAL "quote")
    get_filename_component(own_dir "${source}" DIRECTORY)
    list(PREPEND dirs "${own_dir}")
  endif()
  set(${out} "" PARENT_SCOPE)
  set(${out}_file "" PARENT_SCOPE)
  foreach(dir IN LISTS dirs)
    if(EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
      get_filename_component(found "${dir}/${name}" REALPATH)
      string(FIND "${found}" "${layers_real}/" at)
      if(at EQUAL 0)
        set(${out}_file "${found}" PARENT_SCOPE)
        string(LENGTH "${layers_real}/" skip)
        string(SUBSTRING "${found}" ${skip} -1 rest)
        if(rest MATCHES "^([^/]+)/")
          set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
        else()
          set(${out} "-" PARENT_SCOPE)
        endif()
      endif()
      return()
    endif()
  endforeach()
endfunction()

# The sources of a tree: every file but the build's own.
function(sources_of dir out)
  file(GLOB_RECURSE all "${dir}/*")
  list(FILTER all EXCLUDE REGEX "(/CMakeLists\\.txt|\\.cmake)$")
  set(${out} "${all}" PARENT_SCOPE)
endfunction()

# out: what a file of an edition is by its name: records, limits, dumps or reader (all else).
function(file_role file out)
  get_filename_component(name "${file}" NAME)
  if(name MATCHES "Records\\.h$")
    set(${out} records PARENT_SCOPE)
  elseif(name MATCHES "Limits\\.(h|cpp)$")
    set(${out} limits PARENT_SCOPE)
  elseif(name MATCHES "Dumps\\.(h|cpp)$")
    set(${out} dumps PARENT_SCOPE)
  else()
    set(${out} reader PARENT_SCOPE)
  endif()
endfunction()

# Whether a file of role `role` may include `included` (a file of QV_initial_loader/).
function(role_may_include source role included out)
  file_role("${included}" included_role)
  set(${out} TRUE PARENT_SCOPE)
  if(role MATCHES "^(records|limits)$" AND NOT included_role MATCHES "^(records|limits)$")
    set(${out} FALSE PARENT_SCOPE)
  elseif(role STREQUAL "dumps" AND NOT included_role STREQUAL "records")
    get_filename_component(own "${source}" NAME_WE)
    get_filename_component(other "${included}" NAME_WE)
    get_filename_component(own_dir "${source}" DIRECTORY)
    get_filename_component(other_dir "${included}" DIRECTORY)
    get_filename_component(own_dir "${own_dir}" REALPATH)
    if(NOT (own STREQUAL other AND own_dir STREQUAL other_dir))
      set(${out} FALSE PARENT_SCOPE)
    endif()
  endif()
endfunction()

# Appends to out the includes of the sources under dir that point up from folder: any of
# QV_initial_loader/ when folder is empty (the engine), else any but its own and lower layers'.
function(upward_includes dir folder out)
  set(found "${${out}}")
  sources_of("${dir}" sources)
  foreach(source IN LISTS sources)
    read_includes("${source}" includes)
    foreach(include IN LISTS includes)
      string(REGEX MATCH "^([a-z]+)\\|([^|]*)\\|(.*)$" parts "${include}")
      set(form "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      set(line "${CMAKE_MATCH_3}")
      if(form STREQUAL "unreadable")
        list(APPEND found "${source}: ${line} (an include this check cannot follow)")
        continue()
      endif()
      included_folder("${source}" ${form} "${name}" target)
      if(target AND folder MATCHES "^QV")
        file_role("${source}" role)
        role_may_include("${source}" ${role} "${target_file}" allowed)
        if(NOT allowed)
          file_role("${target_file}" included_role)
          list(APPEND found "${source}: ${line} (${role} includes ${included_role})")
        endif()
      endif()
      if(NOT target OR target STREQUAL folder)
        continue()
      endif()
      if(NOT folder)
        list(APPEND found "${source}: ${line}")
      elseif(NOT DEFINED layer_${target} OR NOT layer_${target} LESS layer_${folder})
        list(APPEND found "${source}: ${line} (layer ${layer_${folder}} includes ${target})")
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(engine_offenders "")
upward_includes("${TREE}/Kestrun" "" engine_offenders)
file(GLOB_RECURSE lists "${TREE}/Kestrun/CMakeLists.txt")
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
set(layer_QV3_Archive 2)        # the edition-3 archive index every edition-3 reader opens
set(layer_QV3_Textures 2)       # the edition-3 texture batches
set(layer_QV4_Loader 2)
set(layer_QV3_Scene 3)          # reads the archive and the texture batches
set(layer_QV3_Actor 3)          # reads the archive and the texture batches
set(layer_QV_Model_Anim 4)      # reads the edition-3 actor and the archive
set(layer_QV2_Model 5)          # reads the animation holder, the edition-2 textures, the shared header
set(layer_GlobalObjects 6)      # constructs every edition's shared objects
set(layer_Viewer 7)             # the application
set(layer_Export 7)             # the exporter, beside the application and never on it

# The folder each library of QV_initial_loader/ is built in.
set(folder_qv_viewer_globals ViewerGlobals)
set(folder_qv_viewer_core ViewerCore)
set(folder_qv_qv2_loader QV2_Loader)
set(folder_qv_qv3_arc_directory QV3_ArcDirectory)
set(folder_qv_qv3_archive QV3_Archive)
set(folder_qv_qv3_textures QV3_Textures)
set(folder_qv_qv3_scene QV3_Scene)
set(folder_qv_qv3_actor QV3_Actor)
set(folder_qv_qv4_loader QV4_Loader)
set(folder_qv_model_anim QV_Model_Anim)
set(folder_qv_qv2_model QV2_Model)
set(folder_qv_global_objects GlobalObjects)
set(folder_qv_editions GlobalObjects)
set(folder_qv_readers GlobalObjects)
set(folder_qv_viewer_app Viewer)
set(folder_qv_viewer Viewer)
set(folder_qv_export_lib Export)
set(folder_qv_export Export)

set(LAYERS_ROOT "${TREE}/QV_initial_loader")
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

  upward_includes("${LAYERS_ROOT}/${folder}" ${folder} offenders)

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
