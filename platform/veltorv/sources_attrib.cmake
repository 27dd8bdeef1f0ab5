# Attributes (the chain, owner notifications, generic named and colour attributes), groups and
# collections, and the small entities: APOINT, TRANSFORM, WCS, EE_LIST.
list(APPEND VELTORV_SOURCES
  src/attrib/attrib_detail.cpp
  src/attrib/ATTRIB.cpp
  src/attrib/attrib_notify.cpp
  src/attrib/ATTRIB_GEN_NAME.cpp
  src/attrib/ATTRIB_GEN_INTEGER.cpp
  src/attrib/ATTRIB_GEN_REAL.cpp
  src/attrib/ATTRIB_GEN_STRING.cpp
  src/attrib/ATTRIB_GEN_WSTRING.cpp
  src/attrib/ATTRIB_GEN_VECTOR.cpp
  src/attrib/api_named_attrib.cpp
  src/attrib/RH_MATERIAL.cpp
  src/attrib/ATTRIB_RGB.cpp
  src/attrib/ATTRIB_COL.cpp
  src/attrib/ATTRIB_RENDER.cpp
  src/attrib/NO_MERGE_ATTRIB.cpp
  src/attrib/ATTRIB_CT.cpp
  src/attrib/ATTRIB_VELCOLLECTION.cpp
  src/attrib/VELCOLLECTION.cpp
  src/attrib/VELGROUP.cpp
  src/attrib/api_collection.cpp
  src/attrib/APOINT.cpp
  src/attrib/TRANSFORM.cpp
  src/attrib/WCS.cpp
  src/attrib/EE_LIST.cpp
)
