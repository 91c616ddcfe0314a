# Warnings and common settings for the targets that are our own code.
function(quillet_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QUILLET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# One static library per layer; sources are the .cpp files of the folder.
function(quillet_library target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${ARGN})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  quillet_target(${target})
endfunction()

# One test program per folder, run by CTest with a private QUILLET_HOME.
function(quillet_test target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${target} ${sources} ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest)
  target_compile_definitions(${target} PRIVATE
    QUILLET_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    QUILLET_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  quillet_target(${target})
  add_dependencies(${target} quillet_data)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "QUILLET_HOME=${CMAKE_BINARY_DIR}/test-home/${target};QT_QPA_PLATFORM=offscreen"
    TIMEOUT 900)
endfunction()

# The GUI test programs run a second time on the xcb platform, in an X server of their own
# with a window manager, so that focus, activation, modal loops and typed keys go through
# X11 as on a desktop (tests/xcb-run).
function(quillet_test_on_xcb target)
  add_test(NAME ${target}_xcb COMMAND ${CMAKE_SOURCE_DIR}/tests/xcb-run $<TARGET_FILE:${target}>)
  # Both runs share the program's folder, where some tests put a file for a moment (the
  # companion viewer): they take turns.
  set_tests_properties(${target} ${target}_xcb PROPERTIES RESOURCE_LOCK ${target}_program_folder)
  set_tests_properties(${target}_xcb PROPERTIES
    ENVIRONMENT "QUILLET_HOME=${CMAKE_BINARY_DIR}/test-home/${target}_xcb"
    TIMEOUT 900)
endfunction()
