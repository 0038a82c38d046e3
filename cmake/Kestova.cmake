# Shared settings for every target of ours.
function(kestova_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()

# One static library per layer or feature folder: every .cpp under DIR.
#   kestova_layer(NAME name DIR dir DEPS dep...)
function(kestova_layer)
  cmake_parse_arguments(L "" "NAME;DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${L_DIR}/*.cpp ${L_DIR}/*.h)
  list(FILTER _src EXCLUDE REGEX "/_[^/]*$")
  if(NOT _src)
    # A folder whose subsystem is not built yet: an empty interface that still carries its deps.
    add_library(${L_NAME} INTERFACE)
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
    set_property(GLOBAL APPEND PROPERTY KESTOVA_EMPTY_LAYERS ${L_NAME})
    return()
  endif()
  add_library(${L_NAME} STATIC ${_src})
  kestova_target_defaults(${L_NAME})
  target_include_directories(${L_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
  target_precompile_headers(${L_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src/config/pch.h)
endfunction()

# One test executable per folder under tests/.
function(kestova_test_folder name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  kestova_target_defaults(${name})
  target_link_libraries(${name} PRIVATE kestova_test_support ${ARGN})
  target_precompile_headers(${name} REUSE_FROM kestova_test_support)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu;KESTOVA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
