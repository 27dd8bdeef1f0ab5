#pragma once
// Default history streams: one per thread.
#include "veltorv/outcome.h"
#include "veltorv/veltorv_export.h"

class HISTORY_STREAM;

// The calling thread's default stream. With create, a thread without one gets its own (kept until
// the process ends); without, null is answered then.
VELTORV_EXPORT HISTORY_STREAM* get_default_stream(bool create = true);
// Makes stream the calling thread's default (null: none). The stream is not owned.
VELTORV_EXPORT void set_default_stream(HISTORY_STREAM* stream);
// A new stream owned by the caller (delete it with api_delete_history).
VELTORV_EXPORT outcome api_create_history(HISTORY_STREAM*& stream);
// Deletes a stream made by api_create_history; it must not be any thread's default any more.
VELTORV_EXPORT outcome api_delete_history(HISTORY_STREAM* stream);
