# Imported targets for the media libraries, so subsystem CMake files name them plainly.

pkg_check_modules(X264 REQUIRED IMPORTED_TARGET x264)
pkg_check_modules(LAME REQUIRED IMPORTED_TARGET lame)
pkg_check_modules(LIBRTMP REQUIRED IMPORTED_TARGET librtmp)
pkg_check_modules(RTAUDIO REQUIRED IMPORTED_TARGET rtaudio)
pkg_check_modules(LIBVLC REQUIRED IMPORTED_TARGET libvlc)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-xfixes xcb-shm)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

# FAAC ships no pkg-config file.
find_path(FAAC_INCLUDE_DIR faac.h REQUIRED)
find_library(FAAC_LIBRARY faac REQUIRED)
add_library(ostro_faac INTERFACE)
target_include_directories(ostro_faac INTERFACE ${FAAC_INCLUDE_DIR})
target_link_libraries(ostro_faac INTERFACE ${FAAC_LIBRARY})

# libyuv converts composed frames to I420 (and scales) in one pass; Debian's
# libyuv-dev ships no pkg-config file.
find_path(LIBYUV_INCLUDE_DIR libyuv.h REQUIRED)
find_library(LIBYUV_LIBRARY yuv REQUIRED)
add_library(ostro_libyuv INTERFACE)
target_include_directories(ostro_libyuv INTERFACE ${LIBYUV_INCLUDE_DIR})
target_link_libraries(ostro_libyuv INTERFACE ${LIBYUV_LIBRARY})

# Debian's OpenCV 4.6 core, imgproc and videoio have no pkg-config or CMake files here.
# videoio (the camera capture) is its own target: only the camera module links it.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(module core imgproc videoio)
  find_library(OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
endforeach()
add_library(ostro_opencv INTERFACE)
target_include_directories(ostro_opencv INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(ostro_opencv INTERFACE ${OPENCV_core_LIBRARY} ${OPENCV_imgproc_LIBRARY})
add_library(ostro_opencv_videoio INTERFACE)
target_link_libraries(ostro_opencv_videoio INTERFACE ostro_opencv ${OPENCV_videoio_LIBRARY})

# The delivered files (setting.ini, res.ini, theme, stylesheets, catalogues) as the
# build makes them for the tests alone (resources/CMakeLists.txt): build/bin's
# become the lecturer's own once the programs have run, so no test starts from them.
set(OSTRO_TEST_DELIVERED_DIR ${CMAKE_BINARY_DIR}/tests/delivered)

# Every test requires this fixture: a lecturer's settings and login planted in
# build/bin before the tests, and the check that the tests left them, build/bin and
# the lecturer's record folder as they were (tests/CMakeLists.txt).
set(OSTRO_LECTURER_FILES_FIXTURE lecturer_files)

# Builds one test executable per source file in its own folder (each test then
# has a setting.ini of its own) and registers it with CTest.
#   ostro_add_test(NAME name SOURCES files... LIBS targets... [TIMEOUT s] [LABELS l...])
function(ostro_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_options(${T_NAME} PRIVATE ${OSTRO_WARNINGS})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ostro_testsupport Qt5::Test)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} FIXTURES_REQUIRED ${OSTRO_LECTURER_FILES_FIXTURE})
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
