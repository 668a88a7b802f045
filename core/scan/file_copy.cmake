# core/scan/file_copy.cmake: CopyFileThroughMapping. The path helper builds in
# both trees; the copy itself is Win32.
zorva_portable_library(zorva_file_copy file_copy.cpp)
zorva_win32_library(zorva_file_copy_win32 file_copy_win32.cpp)
if(WIN32)
  target_link_libraries(zorva_file_copy_win32 PUBLIC zorva_file_copy zorva_report_sink zorva_i18n)
endif()
