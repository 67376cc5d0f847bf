# Programs that a cross build runs on the build machine: tarvik-data with OpenSSL (signs update lists) and
# tarvik-import-check (checks what the shipped images import). A cross build makes them in a native
# sub-build of its own; a native build uses its own targets. Sets TARVIK_HOST_TARVIK_DATA,
# TARVIK_HOST_IMPORT_CHECK and TARVIK_HOST_TOOLS_TARGET (build it before running them).
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(host_dir ${CMAKE_BINARY_DIR}/host-tools)
  set(TARVIK_HOST_TARVIK_DATA ${host_dir}/src/cli/tarvik-data)
  set(TARVIK_HOST_IMPORT_CHECK ${host_dir}/src/cli/tarvik-import-check)
  ExternalProject_Add(host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${host_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DTARVIK_BUILD_TESTS=OFF -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target tarvik-data tarvik-import-check
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${TARVIK_HOST_TARVIK_DATA} ${TARVIK_HOST_IMPORT_CHECK}
    INSTALL_COMMAND ""
    EXCLUDE_FROM_ALL ON)
  set(TARVIK_HOST_TOOLS_TARGET host_tools)
else()
  set(TARVIK_HOST_TARVIK_DATA $<TARGET_FILE:tarvik-data>)
  set(TARVIK_HOST_IMPORT_CHECK $<TARGET_FILE:tarvik-import-check>)
  set(TARVIK_HOST_TOOLS_TARGET tarvik-data tarvik-import-check)
endif()
