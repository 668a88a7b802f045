# core/startup/job_control.cmake
# Job control: the request bits, the task thread and the temporary-file lists
# (both trees), and their Win32 side: the task thread's events, semaphore and
# threads, the instance probe with CExistWnd, and the engine reload thread.
zorva_portable_library(zorva_job_control
  ${CMAKE_CURRENT_LIST_DIR}/job_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_file_lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task_thread.cpp)
target_link_libraries(zorva_job_control PUBLIC zorva_notify zorva_config zorva_command_line zorva_i18n
  zorva_report_sink)

zorva_win32_library(zorva_job_control_win32
  ${CMAKE_CURRENT_LIST_DIR}/task_thread_platform_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_file_lists_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instance_probe_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_reload_thread_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task_thread_impersonation_win32.cpp)
if(WIN32)
  target_link_libraries(zorva_job_control_win32 PUBLIC zorva_job_control zorva_notify_win32)
endif()
