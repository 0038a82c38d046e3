# One precompiled header for every target of ours (src/config/pch.h), built once by kestova_pch and
# reused everywhere. A reusing target must be compiled with the macros the header was built with, so
# every target gets the same Qt module definitions, whatever it links.
set(KESTOVA_PCH_DEFINITIONS QT_CORE_LIB QT_GUI_LIB QT_WIDGETS_LIB QT_NETWORK_LIB)
if(KESTOVA_BUILD_TESTS)
  list(APPEND KESTOVA_PCH_DEFINITIONS GTEST_HAS_PTHREAD=1 KESTOVA_PCH_TESTS)
endif()
function(kestova_add_pch)
  add_library(kestova_pch OBJECT ${CMAKE_SOURCE_DIR}/src/config/pch.cpp)
  target_link_libraries(kestova_pch PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
  target_compile_definitions(kestova_pch PRIVATE ${KESTOVA_PCH_DEFINITIONS})
  if(KESTOVA_BUILD_TESTS)
    # Headers only: linking the test module would add definitions the other targets lack.
    target_include_directories(kestova_pch PRIVATE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_INCLUDE_DIRECTORIES>)
  endif()
  target_precompile_headers(kestova_pch PRIVATE ${CMAKE_SOURCE_DIR}/src/config/pch.h)
endfunction()

# Shared settings for every target of ours: warnings, the generated build settings, the shared
# precompiled header and unity batches (several sources compiled as one).
function(kestova_target_defaults target)
  # Unity batches make GCC see sources as headers: a class using a file-local type is no fault there.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-subobject-linkage)
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
  target_compile_definitions(${target} PRIVATE ${KESTOVA_PCH_DEFINITIONS})
  target_precompile_headers(${target} REUSE_FROM kestova_pch)
  if(KESTOVA_BUILD_TESTS)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_INCLUDE_DIRECTORIES>)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${KESTOVA_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 10)
endfunction()

# Test code is compiled with light optimisation: it runs briefly and is rebuilt often.
# (-Og keeps __OPTIMIZE__ defined, so the shared precompiled header stays valid.)
function(kestova_test_target target)
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    target_compile_options(${target} PRIVATE -Og)
  endif()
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
endfunction()

# One test executable per folder under tests/.
function(kestova_test_folder name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  kestova_target_defaults(${name})
  kestova_test_target(${name})
  target_link_libraries(${name} PRIVATE kestova_test_support ${ARGN})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu;KESTOVA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
