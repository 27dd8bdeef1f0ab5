list(APPEND VELTORV_SOURCES
  src/values/VELvector.cpp
  src/values/VELunit_vector.cpp
  src/values/VELposition.cpp
  src/values/VELpar_vec.cpp
  src/values/VELpar_pos.cpp
  src/values/VELinterval.cpp
  src/values/VELbox.cpp
  src/values/VELpar_box.cpp
  src/values/VELmatrix.cpp
  src/values/VELtransf.cpp
  src/values/VELpar_transf.cpp
)
