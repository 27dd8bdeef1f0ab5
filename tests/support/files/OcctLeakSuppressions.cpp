// OCCT's data-exchange toolkits register their parameters, editors and document drivers once per
// process and never free them. Test programs that read or write files through OCCT add this
// source: it makes those registrations once at start-up with the leak checker of the sanitized
// build looking away, so that every later leak is still reported.
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Vertex.hxx>
#include <XCAFApp_Application.hxx>
#include <gp_Pnt.hxx>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct OcctRegistrations {
  OcctRegistrations() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    const Handle(XCAFApp_Application) application = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) document;
    application->NewDocument("MDTV-XCAF", document);
    application->Close(document);
    { STEPCAFControl_Reader reader; }
    { IGESCAFControl_Reader reader; }
    { STEPControl_Reader reader; }
    { IGESControl_Reader reader; }
    {
      // The writer makes its default placement on its first transfer.
      STEPControl_Writer writer;
      writer.Transfer(BRepBuilderAPI_MakeVertex(gp_Pnt(0.0, 0.0, 0.0)).Vertex(), STEPControl_AsIs);
    }
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
};

const OcctRegistrations kRegistrations;

}  // namespace
