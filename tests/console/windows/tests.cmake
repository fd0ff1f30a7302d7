# The tests of the Windows build alone, run under Wine: the Win32 pieces, and the program
# itself under Wine in tmux. The rooms' portable tests are listed once, in tests/CMakeLists.txt.
tlv_test(windows_tests
  system/windows/ending_events_test.cpp
  console/windows/key_events_test.cpp
  console/windows/console_cells_test.cpp
  system/windows/windows_faults_test.cpp
  system/windows/windows_files_test.cpp
  console/same_keys_test.cpp
  # The terminal's key decoder is pure: the table of keys checks both systems side by side.
  ${PROJECT_SOURCE_DIR}/src/console/terminal/key_decoder.cpp
)
target_link_libraries(windows_tests PRIVATE tlv_native)
add_executable(crash_child system/windows/crash_child.cpp)
target_link_libraries(crash_child PRIVATE tlv_native)
add_dependencies(windows_tests crash_child)
# Tells the console of a running tlvconfig.exe that its window was resized, as Wine's does not.
add_executable(console_resizer console/windows/console_resizer.cpp)

add_test(NAME windows_e2e
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/console/windows/windows_e2e.sh $<TARGET_FILE:tlvconfig>
          ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh ${CMAKE_BINARY_DIR}/wine $<TARGET_FILE:tlvfile>
          $<TARGET_FILE:console_resizer>)
set_tests_properties(windows_e2e PROPERTIES TIMEOUT 300)

add_test(NAME tlvfile_windows
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/tlvfile/windows_tlvfile.sh $<TARGET_FILE:tlvfile>
          ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
set_tests_properties(tlvfile_windows PROPERTIES TIMEOUT 300)
