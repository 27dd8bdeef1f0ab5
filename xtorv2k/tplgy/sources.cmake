# tplgy/: the topology tags through which the connector walks kernel bodies, the document tag's
# topology caches, and the body-level operations of the body tag.
# The B-rep import keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_brepimport.cmake)
list(APPEND XTORV2K_SOURCES
  tplgy/QIROTVBodyCache.cpp
  tplgy/QIROTVShellCache.cpp
  tplgy/tv_doctag.cpp
  tplgy/tv_entitytag.cpp
  tplgy/tv_bodytag.cpp
  tplgy/tv_bodytagUtils.cpp
  tplgy/tv_lumptag.cpp
  tplgy/tv_shelltag.cpp
  tplgy/tv_facetag.cpp
  tplgy/tv_looptag.cpp
  tplgy/tv_coedgetag.cpp
  tplgy/tv_edgetag.cpp
  tplgy/tv_vertextag.cpp
  tplgy/tv_pcurvetag.cpp
)
# The working coordinate system view reads and sets the active flag through the kernel-base
# library.
list(APPEND XTORV2K_SOURCES
  tplgy/QIROTvWCS.cpp
)
list(APPEND XTORV2K_PUBLIC_LINKS xtorv::qirotorvbase)
# The tags of the connector's own part and assembly entities.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_parttag.cpp
  tplgy/tv_assemblytag.cpp
)
# The geometry tags: curves and surfaces read in framework terms.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_curvetag.cpp
  tplgy/tv_curvetagBSpline.cpp
  tplgy/tv_surfacetag.cpp
  tplgy/tv_pcurvetagBSpline.cpp
)
# The document tag: its lifetime with the kernel options it saves, its lists and its layers, and
# the option set-up of translations.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_doctag_doc.cpp
  tplgy/tv_doctag_options.cpp
  tplgy/tv_doctag_sort.cpp
)
# The curve tag's B-spline over a parameter domain.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_curvetagDomain.cpp
)
# The surface tag's classification, B-spline forms and exact definitions.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_surfacetagType.cpp
  tplgy/tv_surfacetagBSpline.cpp
  tplgy/tv_surfacetagDefs.cpp
)
# The edge tag's geometry, the loop and lump operations, and the coedge's parameter range and
# parameter-curve repairs; the edge's and coedge's curves as framework curves.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_edgetagGeom.cpp
  tplgy/tv_looptagOps.cpp
  tplgy/tv_lumptagOps.cpp
  tplgy/tv_coedgetagOps.cpp
  tplgy/tv_edgetagWrap.cpp
  tplgy/tv_coedgetagPCurve.cpp
)
# Edge tolerizing by both roads, and edge curves rebuilt from the intersection of their faces.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_edgetagTolerance.cpp
)
# The body tag's tolerant-topology repair, spline surface replacement and B-spline conversion.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_bodytagTolerant.cpp
  tplgy/tv_bodytagReplace.cpp
  tplgy/tv_bodytagSpline.cpp
)
# The face tag's span, distance, surfaces, periodic splitting, cone apex loop, trimming and
# sidedness.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_facetagGeom.cpp
  tplgy/tv_facetagSurface.cpp
  tplgy/tv_facetagPeriodic.cpp
  tplgy/tv_facetagApex.cpp
)
# The vertex tag's point, its move, the trimming of its edge references and its tolerance.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_vertextagOps.cpp
  tplgy/tv_vertextagTolerance.cpp
)
# The framework definition of a kernel B-spline curve, shared by the curve tag's sources.
list(APPEND XTORV2K_SOURCES
  tplgy/tv_bsplinedef.cpp
)
# The cocoon, the body repair of the body tag and the document post-processing keep their own list.
include(${CMAKE_CURRENT_LIST_DIR}/sources_repair.cmake)
