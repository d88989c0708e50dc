target_sources(rurez_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/time_rules.cpp)
