# Compile options shared by every target of the project, through one interface library.
add_library(tarvik_options INTERFACE)
target_compile_options(tarvik_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_include_directories(tarvik_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(WIN32)
  # Unicode Win32 throughout; Windows 7 is the newest API level Tarvik asks for (XP-era calls are looked up).
  target_compile_definitions(tarvik_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                             _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0800)
endif()

if(TARVIK_SANITIZE)
  target_compile_options(tarvik_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(tarvik_options INTERFACE -fsanitize=address,undefined)
endif()

if(TARVIK_FUZZ)
  target_compile_options(tarvik_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(tarvik_options INTERFACE -fsanitize=address,undefined)
endif()

# The version resource (2.0.0.5) of a Windows program of ours.
function(tarvik_version_resource target description original_name)
  set(TARVIK_FILE_DESCRIPTION "${description}")
  set(TARVIK_ORIGINAL_NAME "${original_name}")
  configure_file(${PROJECT_SOURCE_DIR}/src/app/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
endfunction()

# Adds every folder below the current one that has a CMakeLists.txt (one per subsystem).
function(tarvik_add_subfolders)
  file(GLOB folders LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${folder} AND EXISTS ${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()

# A data file beside the built tarvik.exe (natively: in build/<preset>/data), packed from its readable source
# under data/ by `tarvik-data <command> pack` on demand, under the emulator in a cross build:
#   cmake --build --preset windows-x64 --target <target>
# A cross build without an emulator (the 32-bit release cannot run here) packs with the native tarvik-data of
# its host-tools sub-build (TarvikUpdateSigning.cmake): the data files are the same bytes for every build.
function(tarvik_data_file target command source file)
  if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(tool ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tarvik-data>)
    set(tool_target tarvik-data)
  elseif(WIN32)
    set(tool ${TARVIK_UPDATE_TOOL})
    set(tool_target ${TARVIK_UPDATE_TOOL_TARGET})
  else()
    set(tool $<TARGET_FILE:tarvik-data>)
    set(tool_target tarvik-data)
  endif()
  if(WIN32)
    set(dir $<TARGET_FILE_DIR:tarvik>)
  else()
    set(dir ${CMAKE_BINARY_DIR}/data)
  endif()
  add_custom_target(${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${tool} ${command} pack ${PROJECT_SOURCE_DIR}/data/${source} ${dir}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${source}
    COMMENT "Packing data/${source} into ${file}"
    VERBATIM)
  add_dependencies(${target} ${tool_target})
endfunction()
