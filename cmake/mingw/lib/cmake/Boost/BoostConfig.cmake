include(${CMAKE_CURRENT_LIST_DIR}/../../../host_headers.cmake)
torvane_host_headers(Boost::headers boost)
set(Boost_FOUND TRUE)
set(Boost_VERSION 1.74.0)
