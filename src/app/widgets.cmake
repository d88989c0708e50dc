target_sources(rurez_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/smart_time_entry.h
    ${CMAKE_CURRENT_LIST_DIR}/smart_time_entry.cpp
)
