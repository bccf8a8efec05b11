# The layer libraries: each folder directly under src/ is one layer, declared by its own
# CMakeLists.txt. A layer sees its own folders and those of the layers it links, never a higher one.

set(STAGEQUIRE_SOURCE_ROOT ${PROJECT_SOURCE_DIR}/src)

# stagequire_layer(<name> [LINKS <targets...>] [FOLDERS <subfolders...>])
# Called from a layer's folder (src/<layer>/CMakeLists.txt): declares the static library <name>,
# makes the calling folder's files and those of each subfolder (its CMakeLists lists its files with
# stagequire_sources) part of it, and records which layers <name> may include from.
function(stagequire_layer name)
  cmake_parse_arguments(ARG "" "" "LINKS;FOLDERS" ${ARGN})
  set(anchor ${CMAKE_CURRENT_BINARY_DIR}/${name}_layer.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "// Keeps the ${name} layer library non-empty.\n")
  endif()
  add_library(${name} STATIC ${anchor})
  target_include_directories(${name} PUBLIC ${STAGEQUIRE_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  stagequire_unity(${name})
  if(TARGET stagequire_common AND NOT name STREQUAL stagequire_common)
    stagequire_reuse_precompiled(${name} stagequire_common)
  endif()

  # The layers and the Qt modules (QtCore, QtWidgets, ...) <name> sees: its own and its links'.
  set(sees ${name})
  set(qt_modules "")
  foreach(link ${ARG_LINKS})
    if(link MATCHES "^Qt6::(.+)$")
      list(APPEND qt_modules Qt${CMAKE_MATCH_1})
    endif()
    get_property(link_sees GLOBAL PROPERTY STAGEQUIRE_LAYER_SEES_${link})
    get_property(link_qt GLOBAL PROPERTY STAGEQUIRE_LAYER_QT_${link})
    list(APPEND sees ${link_sees})
    list(APPEND qt_modules ${link_qt})
  endforeach()
  list(REMOVE_DUPLICATES sees)
  list(REMOVE_DUPLICATES qt_modules)
  set_property(GLOBAL PROPERTY STAGEQUIRE_LAYER_SEES_${name} ${sees})
  set_property(GLOBAL PROPERTY STAGEQUIRE_LAYER_QT_${name} ${qt_modules})
  set_property(GLOBAL APPEND PROPERTY STAGEQUIRE_LAYERS ${name})

  file(RELATIVE_PATH layer_folder ${STAGEQUIRE_SOURCE_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  if(layer_folder MATCHES "/")
    message(FATAL_ERROR "${name} is declared in src/${layer_folder}: a layer is a folder directly under src/")
  endif()
  set(STAGEQUIRE_LAYER ${name})
  set(STAGEQUIRE_LAYER ${name} PARENT_SCOPE)
  foreach(folder "" ${ARG_FOLDERS})
    if(folder STREQUAL "")
      set(path ${layer_folder})
    else()
      set(path ${layer_folder}/${folder})
    endif()
    set_property(GLOBAL PROPERTY STAGEQUIRE_FOLDER_LAYER_${path} ${name})
    set_property(GLOBAL APPEND PROPERTY STAGEQUIRE_FOLDERS ${path})
    if(NOT folder STREQUAL "" AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()

# Adds files of the current folder to the folder's layer.
function(stagequire_sources)
  if(NOT STAGEQUIRE_LAYER)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} is not a folder of any layer (see its layer's CMakeLists.txt)")
  endif()
  target_sources(${STAGEQUIRE_LAYER} PRIVATE ${ARGN})
endfunction()

# The check every layer library waits for: it fails the build, naming the file and the include,
# when a file includes a header of a layer, or of a Qt module (<QtWidgets/...>), that its own
# layer does not link. <top_layer> (the application library, whose files sit at the top of src/)
# sees every layer and module.
function(stagequire_check_layer_includes top_layer)
  set(map ${CMAKE_BINARY_DIR}/layer_map.cmake)
  set(text "# Generated from src/CMakeLists.txt: the folder of each layer and the layers each one sees.\n")
  get_property(layers GLOBAL PROPERTY STAGEQUIRE_LAYERS)
  set(all_qt "")
  foreach(layer ${layers})
    get_property(sees GLOBAL PROPERTY STAGEQUIRE_LAYER_SEES_${layer})
    get_property(qt_modules GLOBAL PROPERTY STAGEQUIRE_LAYER_QT_${layer})
    string(APPEND text "set(\"layer_sees_${layer}\" ${sees})\nset(\"layer_qt_${layer}\" ${qt_modules})\n")
    list(APPEND all_qt ${qt_modules})
  endforeach()
  list(REMOVE_DUPLICATES all_qt)
  string(APPEND text "set(\"folder_layer_.\" ${top_layer})\nset(\"layer_sees_${top_layer}\" ${layers})\nset(\"layer_qt_${top_layer}\" ${all_qt})\n")
  get_property(folders GLOBAL PROPERTY STAGEQUIRE_FOLDERS)
  foreach(folder ${folders})
    get_property(owner GLOBAL PROPERTY STAGEQUIRE_FOLDER_LAYER_${folder})
    string(APPEND text "set(\"folder_layer_${folder}\" ${owner})\n")
  endforeach()
  file(CONFIGURE OUTPUT ${map} CONTENT "${text}")

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${STAGEQUIRE_SOURCE_ROOT}/*.h ${STAGEQUIRE_SOURCE_ROOT}/*.cpp)
  set(stamp ${CMAKE_BINARY_DIR}/layer_includes.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${STAGEQUIRE_SOURCE_ROOT} -DLAYER_MAP=${map} -DSTAMP=${stamp}
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
    DEPENDS ${sources} ${map} ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
    COMMENT "Checking that no layer includes a higher one, nor areas of one layer each other in a loop"
    VERBATIM)
  add_custom_target(stagequire_check_layer_includes DEPENDS ${stamp})
  foreach(layer ${layers})
    add_dependencies(${layer} stagequire_check_layer_includes)
  endforeach()
endfunction()
