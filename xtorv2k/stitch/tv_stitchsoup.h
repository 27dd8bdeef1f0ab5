#pragma once
// Sewing a face soup: loose faces, each with edges and vertices of its own (as a source that
// delivers unconnected trimmed faces gives them), joined into connected patches. Three steps, in
// order: every loop is closed where a coedge ends at a vertex of its own on the point where the
// next one starts; faces are turned round so that faces meeting along an edge run along it in
// opposite directions (a soup's faces need not agree on their sides); the stitch envelope then
// makes the coedges that lie on each other partners. They change the kernel topology in place and
// run on one thread at a time (the stitch tolerance is process-wide).
#include "qirobase/QIRODynamicArray.h"
#include "xtorv2k/xtorv2k_export.h"

class BODY;
class FACE;
class Tv_FaceTag;

// In every loop of the face, the start vertex of each coedge is merged into the end vertex of the
// coedge before it when the two are different vertices within tolerance. The number merged.
XTORV2K_EXPORT int closeLoopVertices(FACE* face, double tolerance);

// Faces whose free coedges run along free coedges of neighbouring faces the same way are turned
// round (api_reverse_face) until neighbours agree, over each group of faces that meet; in each
// group the sides most of its faces have are kept. Coedges that already have partners, and faces
// without loops, take no part. The number of faces turned.
XTORV2K_EXPORT int orientLooseFaces(const QIRODynamicArray<Tv_FaceTag*>& faces, double tolerance);

// A soup whose faces agree with one another may still all face inwards: a body whose faces are
// all single-sided and whose coedges all have partners is turned round (api_reverse_body) when a
// point far outside its vertices lies inside it. Whether it was turned.
XTORV2K_EXPORT bool turnOutwards(BODY* body);

// The three steps over the faces: loops closed and faces oriented within the stitch envelope's
// first tolerance, then the envelope's passes, one envelope for each group of faces that meet
// (in breadth-first order, so that every face meets the patch grown before it). Null entries
// are skipped. The number of free coedges (without partner) left afterwards.
XTORV2K_EXPORT int sewLooseFaces(const QIRODynamicArray<Tv_FaceTag*>& faces);
