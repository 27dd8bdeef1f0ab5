#pragma once
// What the converter does with a STEP or IGES file: the import road into kernel bodies (see
// ImportRoad.h), each body reported with its kind and counts, the kernel checker's verdict and
// OCCT's judgement of the body exported again (validity, volume, area), beside OCCT's own reading
// of the same file with its default fixing (and sewing for face soups).
#include <cstdio>

// Whether the path names a STEP or IGES file (.stp, .step, .igs, .iges, any case).
bool isExchangeFile(const char* path);

// The report on `out`, progress and errors on `err`; with `output` the kernel model (.txt) or
// the bodies again as STEP (.stp, .step). Answers the exit code: 0 when every body came through
// valid (the kernel checker and OCCT both accept it), 1 when some did not or none came through,
// 2 for an unreadable file, an output of another kind or one that cannot be written (one line
// on `err`, nothing written).
int convertExchangeFile(const char* path, const char* output, std::FILE* out, std::FILE* err);
