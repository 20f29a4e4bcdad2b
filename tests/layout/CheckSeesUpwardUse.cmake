# The layer check on a planted tree: an edition that includes an application header in every form
# the compiler accepts, an engine source that includes the viewer, peers that include each other
# and an edition library that links the application must each be named, as must records, limits
# and dumps that include more than their role allows; the downward includes and links beside
# them must not be.
set(tree "${WORK}/planted")
set(layers "${tree}/QV_initial_loader")
file(REMOVE_RECURSE "${tree}")
file(WRITE "${layers}/Viewer/Overlay.h" "#pragma once\n")
file(WRITE "${layers}/ViewerCore/State.h" "#pragma once\n")
file(WRITE "${layers}/QV4_Loader/Own.h" "#pragma once\n")
file(WRITE "${layers}/QV3_Scene/Map.h" "#pragma once\n")
file(WRITE "${layers}/QV3_Scene/SceneRecords.h" "#pragma once\n")
file(WRITE "${layers}/QV3_Archive/ArcLimits.h" "#pragma once\n")
file(WRITE "${tree}/Kestrun/Log/Log.h" "#pragma once\n")

# Upward: the file's name and the include's text as the check shows it.
set(upward
  "QV4_Loader/Quote.cpp|#include \"QV_initial_loader/Viewer/Overlay.h\""
  "QV4_Loader/Angle.cpp|#include <QV_initial_loader/Viewer/Overlay.h>"
  "QV4_Loader/Relative.cpp|#include \"../Viewer/Overlay.h\""
  "QV4_Loader/Spaced.cpp|  #  /* why */ include\t<QV_initial_loader/Viewer/Overlay.h> // after"
  "QV4_Loader/Joined.cpp|#inc\\\nlude \"../Viewer/Overlay.h\""
  "QV4_Loader/Digraph.cpp|%:include \"../Viewer/Overlay.h\""
  "QV4_Loader/Next.cpp|#include_next <QV_initial_loader/Viewer/Overlay.h>"
  "QV4_Loader/Import.cpp|#import \"../Viewer/Overlay.h\""
  "QV4_Loader/Macro.cpp|#define OVERLAY \"../Viewer/Overlay.h\"\n#include OVERLAY"
  "QV4_Loader/Spread.cpp|#include /* a comment\n that runs on */ \"../Viewer/Overlay.h\""
  "QV4_Loader/deep/Deep.h|#include \"../../Viewer/Overlay.h\""
  "QV4_Loader/Parts.inc|#include \"../Viewer/Overlay.h\""
  "QV3_Archive/Peer.cpp|#include \"../QV4_Loader/Own.h\""
  "QV3_Scene/BadRecords.h|#include \"Map.h\""
  "QV3_Scene/BadLimits.h|#include \"SceneRecords.h\"\n#include \"QV_initial_loader/QV3_Scene/Map.h\""
  "QV3_Scene/BadDumps.h|#include \"SceneRecords.h\"\n#include \"Map.h\""
  "QV3_Scene/LimitDumps.cpp|#include \"BadLimits.h\""
  "Kestrun/Log/Up.cpp|#include \"../../QV_initial_loader/Viewer/Overlay.h\""
  "Kestrun/Log/Angle.h|#include <QV_initial_loader/ViewerCore/State.h>")
# Downward, beside them, or not an include at all.
set(downward
  "QV4_Loader/Down.cpp|#include \"../ViewerCore/State.h\"\n#include <QV_initial_loader/ViewerCore/State.h>\n#include \"Own.h\"\n#include \"Overlay.h\"\n#include <vector>\n#include \"Kestrun/Log/Log.h\""
  "QV4_Loader/Quiet.cpp|// #include \"../Viewer/Overlay.h\"\nconst char* text = \"#include \\\"../Viewer/Overlay.h\\\"\"\n/* #include */ int x"
  "Viewer/App.cpp|#include \"../QV4_Loader/Own.h\"\n#include <QV_initial_loader/ViewerCore/State.h>"
  "Kestrun/Log/Log.cpp|#include \"Log.h\"\n#include <Kestrun/Log/Log.h>"
  "QV3_Scene/GoodDumps.h|#include \"SceneRecords.h\""
  "QV3_Scene/GoodDumps.cpp|#include \"GoodDumps.h\"\n#include \"SceneRecords.h\"\n#include \"Kestrun/Log/Log.h\""
  "QV3_Scene/GoodLimits.h|#include \"SceneRecords.h\"\n#include \"../QV3_Archive/ArcLimits.h\"\n#include <cstdint>"
  "QV3_Scene/Map.cpp|#include \"Map.h\"\n#include \"BadDumps.h\"\n#include \"GoodLimits.h\"")
foreach(entry IN LISTS upward downward)
  string(REGEX MATCH "^([^|]+)\\|(.*)$" parts "${entry}")
  set(file "${CMAKE_MATCH_1}")
  set(content "${CMAKE_MATCH_2}\n")
  if(file MATCHES "^Kestrun/")
    file(WRITE "${tree}/${file}" "${content}")
  else()
    file(WRITE "${layers}/${file}" "${content}")
  endif()
endforeach()
file(WRITE "${layers}/QV4_Loader/CMakeLists.txt" "target_link_libraries(qv_qv4_loader PUBLIC qv_viewer_core)\n# include \"../Viewer/Overlay.h\"\n")
file(WRITE "${layers}/QV_Model_Anim/CMakeLists.txt" "target_link_libraries(qv_model_anim PUBLIC qv_viewer_app)\n")

# The engine's offences stop the check before the folders are read: check them on their own.
foreach(part engine folders)
  set(checked "${WORK}/planted-${part}")
  file(REMOVE_RECURSE "${checked}")
  file(COPY "${tree}/" DESTINATION "${checked}")
  if(part STREQUAL "folders")
    file(REMOVE_RECURSE "${checked}/Kestrun/Log/Up.cpp" "${checked}/Kestrun/Log/Angle.h")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -DTREE=${checked} -P ${CHECK}
                  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
  # CMake wraps a message's lines at blanks.
  string(REGEX REPLACE "[ \t\n]+" " " output_${part} "${output}")
  if(result EQUAL 0)
    message(FATAL_ERROR "the layer check passed a tree with upward uses (${part})")
  endif()
endforeach()

foreach(entry IN LISTS upward)
  string(REGEX MATCH "^([^|]+)\\|" parts "${entry}")
  set(file "${CMAKE_MATCH_1}")
  if(file MATCHES "^Kestrun/")
    set(output "${output_engine}")
  else()
    set(output "${output_folders}")
  endif()
  string(FIND "${output}" "/${file}: " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer check did not name ${file}:\n${output}")
  endif()
endforeach()
foreach(expected "Relative.cpp: #include \"../Viewer/Overlay.h\" (layer 2 includes Viewer)"
                 "Macro.cpp: #include OVERLAY (an include this check cannot follow)"
                 "qv_model_anim links qv_viewer_app"
                 "BadRecords.h: #include \"Map.h\" (records includes reader)"
                 "BadLimits.h: #include \"QV_initial_loader/QV3_Scene/Map.h\" (limits includes reader)"
                 "BadDumps.h: #include \"Map.h\" (dumps includes reader)"
                 "LimitDumps.cpp: #include \"BadLimits.h\" (dumps includes limits)")
  string(FIND "${output_folders}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer check did not name ${expected}:\n${output_folders}")
  endif()
endforeach()
foreach(output IN ITEMS "${output_engine}" "${output_folders}")
  foreach(unexpected "Down.cpp" "Quiet.cpp" "App.cpp" "Log.cpp" "CMakeLists.txt: #" "qv_qv4_loader links"
                     "GoodDumps" "GoodLimits" "Map.cpp" "SceneRecords.h\"")
    string(FIND "${output}" "${unexpected}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "the layer check named a downward use or no include (${unexpected}):\n${output}")
    endif()
  endforeach()
endforeach()
message(STATUS "the layer check names every upward include form and link of the planted tree, and nothing else")
