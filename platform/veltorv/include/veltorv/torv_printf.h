#pragma once
// The kernel's console print and the trigonometric functions it exports through pointers.
// Printed text goes to one process-wide sink, stdout by default; tests install a recorder. The
// sink runs on the printing thread; installing one is not meant to race with printing.
#include <functional>
#include <string>

#include "veltorv/veltorv_export.h"

using torv_print_sink = std::function<void(const std::string& text)>;

// printf-style; the formatted text goes to the sink.
VELTORV_EXPORT void torv_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Installs a sink and answers the previous one; an empty sink restores stdout.
VELTORV_EXPORT torv_print_sink set_torv_print_sink(torv_print_sink sink);

// Cosine and sine of an angle in radians.
VELTORV_EXPORT extern double (*const torv_cos)(double);
VELTORV_EXPORT extern double (*const torv_sin)(double);
