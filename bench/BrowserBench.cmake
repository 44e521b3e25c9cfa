# The browser benchmark needs the browser library, which a narrower build leaves out.
if(TARGET orvelle_browser)
  add_executable(orvelle_browser_bench ${CMAKE_CURRENT_LIST_DIR}/BrowserBench.cpp)
  target_link_libraries(orvelle_browser_bench PRIVATE orvelle_browser benchmark::benchmark)
  target_compile_definitions(orvelle_browser_bench PRIVATE ORVELLE_DATA_SOURCE="${PROJECT_SOURCE_DIR}/data")
endif()
