// The assembly import builds nested translations on these bases: a definition context must
// carry the importer's options, and a definition document must be bound to the converter that
// will fill it.
#include <gtest/gtest.h>

#include "qiroassemblyrep/QIROAssemblyComponentTransform.h"
#include "qiroassemblyrep/QIROAssemblyExporter.h"
#include "qiroassemblyrep/QIROAssemblyFeatureExporter.h"
#include "qiroassemblyrep/QIRODefaultAssemblyImporter.h"
#include "qirobase/QIROInternalOptionManager.h"
#include "qirobase/QIROOptionUtils.h"
#include "qiroovrel/QIROConverter.h"
#include "qiroovrel/QIRODocument.h"
#include "qiroovrel/QIRODocumentFactory.h"
#include "qiroovrel/QIROIdentifier.h"
#include "qiroovrel/QIRORepTypes.h"
#include "qiroovrel/VELIDocument.h"

namespace {
// Import answers Ok without doing anything, so the tests can call the base's other methods
// directly, with no translation behind them.
class Importer : public QIRODefaultAssemblyImporter {
public:
  explicit Importer(QIRODocument* document) : QIRODefaultAssemblyImporter(document) {}
  VELIResult Import(QIROExportRepresentation*) override { return QIROResult::Ok; }
};

// Adds nothing but a constructor, so the calls in the tests run the base's own code.
class Exporter : public QIROAssemblyExporter {
public:
  explicit Exporter(QIRODocument* document) : QIROAssemblyExporter(document) {}
};

// Makes no documents. The test compares only its address, to see that the context was given the
// same factory as the outer converter.
class NoFactory : public QIRODocumentFactory {
public:
  VELIResult CreateDocument(const QIROString&, QIROConverter*, QIRODocument*& document,
                            bool) override {
    document = nullptr;
    return QIROResult::Failure;
  }
};

// Only the address of this int matters: it gives the identifier something to point at, unlike the
// empty QIROIdentifier() that the exporter refuses. Being static, it outlives every test.
int definition = 0;
const QIROIdentifier kDefinition(&definition, 0, nullptr, "definition", QIROIdentifierCastHandle());

TEST(QIROAssemblyImporter, DefinitionContextCarriesTheImportersOptionsAndFactory) {
  // The option manager is shared by the whole process, so it is reset here and again at the end,
  // to keep options from passing between tests.
  QIROInternalOptionManager::Reset();
  QIRODocument target("XTorv");
  QIROConverter outer;
  NoFactory factory;
  outer.SetDocumentFactory(&factory);
  outer.SetUnitScaleFactor(25.4);
  // Counts the calls of the outer converter's exporter factory. Both factories fail on purpose:
  // reaching them is enough, and no real connector is needed.
  int madeExporters = 0;
  outer.RegisterExporterFactory("Part", QIRORepTypeBRep,
                                [&madeExporters](QIRODocument*, QIROExportRepresentation*& out) {
                                  ++madeExporters;
                                  out = nullptr;
                                  return QIROResult::Failure;
                                });
  outer.RegisterImporterFactory("XTorv", QIRORepTypeBRep,
                                [](QIRODocument*, QIROImportRepresentation*& out) {
                                  out = nullptr;
                                  return QIROResult::Failure;
                                });
  // The importer is given only the document, so this link is its way to the outer converter, and
  // it must be set before the definition context is made.
  target.SetTranslationContext(&outer);
  Importer importer(&target);
  EXPECT_EQ(importer.GetType(), QIRORepTypeAssembly);
  // The option is set on the importer and not on `outer`, so finding it in the context shows that
  // the importer's own options were passed on.
  importer.SetOption("HealBody", true);

  QIROConverter* context = nullptr;
  ASSERT_EQ(importer.CreateDefinitionContext(&context), QIROResult::Ok);
  ASSERT_NE(context, nullptr);
  EXPECT_TRUE(QIROOptionUtils::GetBoolValue(context->GetUserOptions().FindOption("HealBody")));
  EXPECT_EQ(context->GetDocumentFactory(), &factory);
  EXPECT_TRUE(context->GetAssemblyContext());
  double scale = 0.0;
  ASSERT_EQ(context->GetUnitScaleFactor(scale), QIROResult::Ok);
  EXPECT_EQ(scale, 25.4);
  // The nested conversion reaches the outer converter's connectors.
  QIRODocument part("Part");
  QIRODocument nestedTarget("XTorv");
  // Failure alone could have other causes; the count of 1 shows that the nested conversion got as
  // far as the factory registered for "Part" on the outer converter.
  EXPECT_EQ(context->Convert(&part, &nestedTarget), QIROResult::Failure);
  EXPECT_EQ(madeExporters, 1);
  // Releasing clears the caller's pointer, which makes a second release harmless: it meets null
  // and still answers Ok. Creating, by contrast, refuses a null place for its result.
  ASSERT_EQ(importer.ReleaseDefinitionContext(context), QIROResult::Ok);
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(importer.ReleaseDefinitionContext(context), QIROResult::Ok);
  EXPECT_EQ(importer.CreateDefinitionContext(nullptr), QIROResult::InvalidArgument);
  QIROInternalOptionManager::Reset();
}

TEST(QIRODefaultAssemblyImporter, PartsAreTranslatedAsBRepOnce) {
  QIRODocument target("XTorv");
  Importer importer(&target);
  QIRORepTypes types;
  ASSERT_EQ(importer.GetPartRepresentations(target, types), QIROResult::Ok);
  // The second call uses the same list, which must still hold one entry: the type is added only
  // when it is not there yet.
  ASSERT_EQ(importer.GetPartRepresentations(target, types), QIROResult::Ok);
  ASSERT_EQ(types.size(), 1);
  EXPECT_EQ(types[0], QIRORepTypeBRep);
  QIRORepType preferred;
  ASSERT_EQ(importer.GetPartPreferredRepresentation(preferred), QIROResult::Ok);
  EXPECT_EQ(preferred, QIRORepTypeBRep);
  EXPECT_EQ(importer.UpdateUnitOf(nullptr), QIROResult::InvalidArgument);
  VELIDocument nested(QIRODocumentHandle(new QIRODocument("XTorv")));
  // The target has no length unit yet, so there is nothing to hand on. Once it is set to inches,
  // the same call copies the unit into the nested document.
  EXPECT_EQ(importer.UpdateUnitOf(&nested), QIROResult::NotFound);
  target.SetLengthUnit(QIROUnitInch);
  ASSERT_EQ(importer.UpdateUnitOf(&nested), QIROResult::Ok);
  QIROUnit unit = QIROUnitNone;
  ASSERT_EQ(nested.GetQIRODocument()->GetLengthUnit(unit), QIROResult::Ok);
  EXPECT_EQ(unit, QIROUnitInch);
}

TEST(QIROAssemblyExporter, DefinitionDocumentIsBoundToTheGivenConverterAndReleased) {
  QIRODocument source("XMechDesign");
  Exporter exporter(&source);
  EXPECT_EQ(exporter.GetType(), QIRORepTypeAssembly);
  QIROConverter nested;
  QIRODocumentHandle document;
  ASSERT_EQ(exporter.CreateDefinitionEmptyDocument(kDefinition, &nested, document), QIROResult::Ok);
  ASSERT_TRUE(document.IsValid());
  EXPECT_EQ(document->GetTranslationContext(), &nested);
  EXPECT_EQ(document->GetDocumentType(), QIROString("XMechDesign"));
  // The caller's handle is the only reference, so the exporter keeps none of its own and the
  // release below drops the last one.
  EXPECT_EQ(document->GetReferenceCount(), 1);
  ASSERT_EQ(exporter.ReleaseDefinitionDocument(document), QIROResult::Ok);
  EXPECT_FALSE(document.IsValid());
  // An empty identifier is refused, and the handle, already cleared by the release, stays empty.
  EXPECT_EQ(exporter.CreateDefinitionEmptyDocument(QIROIdentifier(), &nested, document),
            QIROResult::InvalidArgument);
  EXPECT_FALSE(document.IsValid());
  // The starting value is arbitrary; it shows that an unimplemented call leaves its output
  // untouched.
  int n = 5;
  EXPECT_EQ(exporter.GetNumberOfRootComponents(n), QIROResult::NotImplemented);
  EXPECT_EQ(n, 5);
}

TEST(QIROAssemblyComponentTransform, KeepsTheTwelveNumbersAndTheScale) {
  // Nine numbers of a 3 by 3 matrix, here a quarter turn about z, then the translation 10, 20, 30.
  // The scale is kept beside them and not multiplied in, so the twelve come back exactly.
  const double elements[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 10, 20, 30};
  const QIROAssemblyComponentTransform transform(elements, 2.5);
  double out[12];
  transform.Get(out);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], elements[i]);
  EXPECT_EQ(transform.GetScale(), 2.5);
  // A default transform is the identity: the checks sample the diagonal at 0 and 8, an
  // off-diagonal element at 1 and the first translation number at 9.
  QIROAssemblyComponentTransform().Get(out);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(out[8], 1.0);
  EXPECT_EQ(out[9], 0.0);
}

TEST(QIROAssemblyFeatureExporter, BaseOffersNoFeatures) {
  QIROAssemblyFeatureExporter features;
  int n = 3;
  EXPECT_EQ(features.GetNumberOfFeatures(kDefinition, n), QIROResult::NotImplemented);
  EXPECT_EQ(n, 3);
}
}  // namespace
