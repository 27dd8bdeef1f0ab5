#pragma once
// What the converter says of a STEP or IGES file: the file is read through the exchange source
// (OCCT, shape fixing off) and each body it presents is reported with OCCT's own judgement of the
// raw data (built again by the exchange target: validity, volume, area). The import road into
// kernel bodies is not built yet, so nothing is converted and nothing is written.
#include <cstdio>

// Whether the path names a STEP or IGES file (.stp, .step, .igs, .iges, any case).
bool isExchangeFile(const char* path);

// Answers the program's exit code: 2 with a one-line message on `err` for a file that cannot be
// read; 1 otherwise, since no body comes through while the import road is missing (the report
// says so). `output`, when not null, is never written.
int reportExchangeFile(const char* path, const char* output, std::FILE* out, std::FILE* err);
