target_sources(rurez_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/smart_time_entry.h
    ${CMAKE_CURRENT_LIST_DIR}/smart_time_entry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/date_picker.h
    ${CMAKE_CURRENT_LIST_DIR}/date_picker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clipboard_support.h
    ${CMAKE_CURRENT_LIST_DIR}/clipboard_support.cpp
)
