# One library per folder, and the rule that a folder sees only the headers of the libraries it links.
#
# A folder's headers are not reached through the source tree. Each one gets a forwarding header in the build
# tree, at the path the code includes it by ("engine/core/Engine.h", "kits/rifle/Rifle.h", "levelplay/GameManager_KT7.h"),
# and that directory is the library's public include directory. A folder can therefore include another folder's
# header only when it links that library (itself or through a library that links it publicly), and the layers
# written in docs/ARCHITECTURE.md hold for the compiler as they do for the `layers` test.

# The path a folder's headers are included by: under platform/ the part after it, elsewhere the folder itself.
function(sr_include_prefix folder out)
  if(folder MATCHES "^platform/(.+)$")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} ${folder} PARENT_SCOPE)
  endif()
endfunction()

# Gives `target` the headers of the calling folder, and only those, as its public include directory.
function(sr_expose_headers target folder)
  sr_include_prefix(${folder} prefix)
  set(stage ${CMAKE_BINARY_DIR}/include/${target})
  set(dir ${stage}/${prefix})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(wanted "")
  foreach(header IN LISTS headers)
    get_filename_component(leaf ${header} NAME)
    file(RELATIVE_PATH relative ${dir} ${header})
    # Written only when it changes, so a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${dir}/${leaf} CONTENT "#include \"${relative}\"\n" @ONLY)
    list(APPEND wanted ${dir}/${leaf})
  endforeach()
  # A header that was removed or renamed leaves no forwarder behind.
  file(GLOB staged ${dir}/*.h)
  foreach(old IN LISTS staged)
    if(NOT old IN_LIST wanted)
      file(REMOVE ${old})
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${stage})
endfunction()

# sr_library(NAME [EXCLUDE file...] [PUBLIC lib...] [PRIVATE lib...])
# The calling folder's *.cpp (less the EXCLUDE ones) as one static library that exposes the folder's headers.
# PUBLIC names the libraries whose headers the folder's own headers include; PRIVATE those only its sources use.
function(sr_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE;PUBLIC;PRIVATE")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS arg_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  sr_expose_headers(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  set_target_properties(${name} PROPERTIES SR_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY SR_LIBRARIES ${name})
endfunction()

# Adds every folder of `folders` to the build, less those of `skip` (and only those of `only` when it is set). A folder that is not there (or has no CMakeLists.txt) stops the
# configure: the list names what the game is made of, and a folder missing from it must not go unnoticed.
function(sr_add_folders folders only skip)
  foreach(folder IN LISTS folders)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      message(FATAL_ERROR "SR_FOLDERS names ${folder}/, but there is no ${folder}/CMakeLists.txt. "
                          "Add the folder, or take it off the list in the top CMakeLists.txt.")
    endif()
  endforeach()
  foreach(folder IN LISTS folders)
    if((only AND NOT folder IN_LIST only) OR folder IN_LIST skip)
      continue()
    endif()
    add_subdirectory(${folder})
  endforeach()
endfunction()

# Writes which folders each folder's library links, one line per folder ("range: levelplay platform/engine"),
# for the `layers` test to hold against docs/ARCHITECTURE.md.
function(sr_write_link_graph file)
  get_property(libraries GLOBAL PROPERTY SR_LIBRARIES)
  set(text "")
  foreach(library IN LISTS libraries)
    get_target_property(folder ${library} SR_FOLDER)
    get_target_property(links ${library} LINK_LIBRARIES)
    set(line "${folder}:")
    foreach(link IN LISTS links)
      if(TARGET ${link})
        get_target_property(linked ${link} SR_FOLDER)
        if(linked)
          string(APPEND line " ${linked}")
        endif()
      endif()
    endforeach()
    string(APPEND text "${line}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()
