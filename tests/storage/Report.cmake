quanvel_add_test(test_report
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportTest.cpp
    LIBS quanvel_report
    LABELS core)
