// OCCT's data-exchange toolkits register their parameters, editors and document drivers once per
// process and never free them. Test programs that read or write files through OCCT add this
// source: it makes those registrations once at start-up with the leak checker of the sanitized
// build looking away, so that every later leak is still reported.
#include <IGESCAFControl_Reader.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <XCAFApp_Application.hxx>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct OcctRegistrations {
  OcctRegistrations() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    XCAFApp_Application::GetApplication();
    { STEPCAFControl_Reader reader; }
    { IGESCAFControl_Reader reader; }
    { STEPControl_Reader reader; }
    { IGESControl_Reader reader; }
    { STEPControl_Writer writer; }
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
};

const OcctRegistrations kRegistrations;

}  // namespace
