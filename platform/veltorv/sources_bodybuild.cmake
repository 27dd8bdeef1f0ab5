# Operations of the body builders of the import: faces turned round and checked against their
# surface, shells and lumps of a body taken apart,
# wires moved into bodies of their own.
list(APPEND VELTORV_SOURCES
  src/ops/api_face_ops.cpp
  src/ops/api_separate_shells.cpp
  src/ops/api_make_ewires.cpp
)
