# The healing passes: the non-rational refit, the edge utilities and repair passes, the vertex
# utility, the entity tolerizer, and the body-level members of the repair utilities.
list(APPEND XTORV2K_SOURCES
  util/tv_interpnonrational.cpp
  util/tv_edgeprocessor.cpp
  util/tv_edgeutlQueries.cpp
  util/tv_edgeutlSplit.cpp
  util/tv_edgeutlSense.cpp
  util/tv_edgeutlTolerance.cpp
  util/tv_edgeutlExtend.cpp
  util/tv_edgeutlSliver.cpp
  util/tv_edgeutlSmall.cpp
  util/tv_edgeutlForms.cpp
  util/tv_edgeutlFaces.cpp
  util/tv_edgeutlFree.cpp
  util/tv_edgeutlCoincidence.cpp
  util/tv_edgeutlPoles.cpp
  util/tv_splinecheck.cpp
  util/QIROTorvEntityTolerizer.cpp
  tplgy/tv_bodytagHeal.cpp
  util/QIROtvrepairutilsBody.cpp
  util/QIROtvrepairutilsOTV.cpp
  util/tv_vertexutil.cpp
  util/tv_vertexutilDupl.cpp
  util/tv_healnotices.cpp
  util/QIROStepTorvHealerDisc.cpp
  util/QIROStepTorvHealerVertex.cpp
  util/QIROStepTorvHealerSplit.cpp
  util/QIROStepTorvHealerFaces.cpp
  util/QIROStepTorvHealerUtil.cpp
  util/QIROStepTorvHealerBody.cpp
)
