#pragma once
// The export road of the converter: a saved kernel model goes through the connector's B-rep
// exporter into the exchange target, which builds an OCCT shape from what the exporter says; each
// body is reported with OCCT's validity check, volume and area of its shape, and with an output
// path the shape is written as STEP.
#include <cstdio>

// Answers the program's exit code: 0 when every body came through valid, 1 when some did not (the
// report says which), 2 when the model cannot be read or the output cannot be written (a
// one-line message on `err`; nothing is written).
int exportModel(const char* path, const char* output, std::FILE* out, std::FILE* err);
