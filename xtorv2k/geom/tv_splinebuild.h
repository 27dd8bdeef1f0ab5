#pragma once
// What the curve translator, the curve importer and the curve creator share when they turn a
// framework B-spline definition into a kernel B-spline: the G1 step, the choice of form, the knot
// tolerance and the conversion of the control points through the import's morph.
#include "qirobase/QIROMorph3D.h"
#include "veltorv/bs3_curve.h"
#include "veltorv/check_status.h"

class QIROBSplineDef3D;
class curve;

namespace xtorv2k::detail {

// The G1 step of the import: with CheckAndFixG13dCrv on, a degree of at least 2 and skip false,
// the definition is made G1 at its knots of full multiplicity (always with MakeG13dCrvAlways,
// otherwise only where it is not), within LinearityTolforG1.
void makeDefinitionG1(QIROBSplineDef3D& definition, bool skip);

// 0 open, 2 periodic, and 1 (closed) for a periodic definition with clamped ends that does not
// leave its seam in one direction (within Gk_Def::FuzzSnap).
int definitionForm(const QIROBSplineDef3D& definition);

// bs3_curve_knottol(), or the KnotTol option when UseDifferentKnotTol is on and KnotTol is set.
double importKnotTolerance();

// The kernel B-spline of the definition with its control points moved by the morph, in the form
// given (0 open, 1 closed, 2 periodic), control-point tolerance VELresabs. Null when the kernel
// refuses the data.
bs3_curve bs3FromDefinition(const QIROBSplineDef3D& definition, const QIROMorph3D& morph, int form,
                            double knotTol);

// The intcurve of a definition already made G1 and mapped: its B-spline in the morph and the
// definition's form, with (repairForm) the form determined again and spare knots removed, and,
// with FixCrvSelfIntxn on, irregular or self-intersecting stretches cut out. A new curve (the
// caller's) with bs3 its B-spline; null (bs3 null) when the kernel refuses the data. A kernel
// error raised inside passes on, nothing left behind.
curve* intcurveFromDefinition(const QIROBSplineDef3D& definition, const QIROMorph3D& morph,
                              bool repairForm, bs3_curve& bs3);

// The first status of the kernel's B-spline check asked for one status (-1 for none).
int firstBs3Status(bs3_curve bs3, const curve* cu, check_status status);

}  // namespace xtorv2k::detail
