#pragma once
// What the connector sees of a saved kernel model: the model is restored and each of its bodies
// is walked through the topology tags, as the B-rep exporter walks it (with the body's topology
// cached while it is walked).
#include <cstdio>

class ENTITY_LIST;

// Restores the model at path and prints one report per body to out, diagnostics to err. Answers
// the program's exit code: 0, 2 when the file cannot be opened, 3 when the kernel cannot restore
// it. Everything restored is released again before it returns.
int reportModel(const char* path, std::FILE* out, std::FILE* err);
// The same for a model read from an open file; name stands for it in the report.
int reportModel(std::FILE* file, const char* name, std::FILE* out, std::FILE* err);
// Releases what a restore made: assembly trees through the assembly delete manager, then every
// entity still alive.
void releaseRestored(ENTITY_LIST& restored);
