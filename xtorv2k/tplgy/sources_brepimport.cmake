# tplgy/ sources of the B-rep import: the body control of the creators, and the face's surface
# and parameter curves from a source face.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_bodycntl.cpp
  tplgy/tv_facetagAttach.cpp
)
