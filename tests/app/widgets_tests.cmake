rurez_add_qtest(test_smart_time_entry ${CMAKE_CURRENT_LIST_DIR}/test_smart_time_entry.cpp)
rurez_add_qtest(test_date_picker ${CMAKE_CURRENT_LIST_DIR}/test_date_picker.cpp)
rurez_add_qtest(test_clipboard_support ${CMAKE_CURRENT_LIST_DIR}/test_clipboard_support.cpp)
