list(APPEND QIROGEOMETRY_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/QIROCurve3D_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Gk_Surface3_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QIROGeometryRegistry_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseGeometry_test.cpp
)
