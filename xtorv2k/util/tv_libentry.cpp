// The library's entry point, run once when the library is loaded. The connector needs no work at
// load beyond the static initialisation of its sources (which registers its kernel message module
// and kernel classes); a per-thread attach notification to switch off does not exist here.
namespace {

__attribute__((constructor)) void xtorv2kLibraryLoaded() {}

}  // namespace
