# The tests of the Windows build, run under Wine. Tests of POSIX-only conditions (another
# user, mounts, resource limits, descriptors) stay in the Linux build.
tlv_test(console_tests
  console/text_test.cpp
  console/screen_buffer_test.cpp
  console/screen_placement_test.cpp
  console/timing_test.cpp
  console/file_names_test.cpp
)
target_link_libraries(console_tests PRIVATE tlv_console)

tlv_test(model_tests model/catalogue_test.cpp model/default_password_test.cpp)
target_link_libraries(model_tests PRIVATE tlv_model)

tlv_test(config_file_tests config_file/scrambling_test.cpp config_file/record_codec_test.cpp)
target_link_libraries(config_file_tests PRIVATE tlv_config_file)

tlv_test(screen_tests
  screen/clock_test.cpp
  screen/editing_loop_test.cpp
  screen/field_editor_test.cpp
  screen/frames_test.cpp
  screen/layout_test.cpp
  screen/message_line_test.cpp
)
target_link_libraries(screen_tests PRIVATE tlv_screen)

tlv_test(program_tests program/scenarios_test.cpp)
target_link_libraries(program_tests PRIVATE tlv_program)

tlv_test(windows_tests
  console/windows/key_events_test.cpp
  console/windows/console_cells_test.cpp
  console/windows/windows_faults_test.cpp
  console/windows/windows_files_test.cpp
)
target_link_libraries(windows_tests PRIVATE tlv_native)
add_executable(crash_child console/windows/crash_child.cpp)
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
