# OCCT is linked only by the kernel stand-in, the exchange stand-in and the test bridge, always PRIVATE, headers as SYSTEM.
find_package(OpenCASCADE REQUIRED CONFIG)
add_library(xtorv_occt INTERFACE)
target_include_directories(xtorv_occt SYSTEM INTERFACE ${OpenCASCADE_INCLUDE_DIR})
target_link_libraries(xtorv_occt INTERFACE
  TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKPrim TKBO TKShHealing TKMesh)

# The exchange stand-in also reads and writes files: OCCT's data-exchange and document toolkits.
add_library(xtorv_occt_exchange INTERFACE)
target_link_libraries(xtorv_occt_exchange INTERFACE xtorv_occt
  TKXSBase TKSTEP TKSTEPBase TKSTEPAttr TKSTEP209 TKIGES TKXDESTEP TKXDEIGES TKXCAF TKLCAF TKCAF
  TKCDF TKV3d TKService)
