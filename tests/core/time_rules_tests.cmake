rurez_add_gtest(test_time_rules ${CMAKE_CURRENT_LIST_DIR}/test_time_rules.cpp)
