# The HTML report: the page builder and the listing of the graph folder.
add_library(quanvel_report STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FolderListing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportPage.cpp
)
target_include_directories(quanvel_report PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(quanvel_report PUBLIC quanvel_model)
