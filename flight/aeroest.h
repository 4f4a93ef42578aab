// The player flight model's aerodynamic estimation: every sub-step rebuilds
// the airframe's geometry from the variant's planform records and estimates
// the stability and control derivatives at the step's Mach number, centre of
// gravity, flap setting and stall state, with classical semi-empirical
// formulas and a few digitised charts. The first block of the aircraft
// variants' step calls it; the force blocks and control laws read
// FlightModel.derivatives. Closed-form arithmetic only: no allocation.
#pragma once

#include <cstdint>

#include "flight/fmodel.h"

// A digitised chart of two or three inputs: ascending breakpoints per axis
// and the values with the first index running fastest (value(i, j, k) at
// k n1 n2 + j n1 + i). At most 256 values, 2 or more breakpoints an axis
// (checked where each chart is defined).
struct ChartTable2 {
    std::uint8_t n1, n2;
    const double* x1;
    const double* x2;
    const double* values;
};
struct ChartTable3 {
    std::uint8_t n1, n2, n3;
    const double* x1;
    const double* x2;
    const double* x3;
    const double* values;
};

// Linear interpolation between the breakpoints, linear extrapolation from the
// end intervals outside them: nothing is clamped.
double LookupChart2(const ChartTable2& chart, double x1, double x2);
double LookupChart3(const ChartTable3& chart, double x1, double x2, double x3);

// The charts the estimation reads (axes in look-up order).
extern const ChartTable3 RollControlCubicChart;    // sweep Lb (rad), beta A, taper
extern const ChartTable3 RollControlSquareChart;   // as above
extern const ChartTable3 RollDampingChart;         // Lb (deg), beta A, taper
extern const ChartTable3 SweepRollChart;           // half-chord sweep (rad), A, taper; per degree
extern const ChartTable2 AspectRollChart;          // A, taper; per degree
extern const ChartTable3 DihedralRollChart;        // A, half-chord sweep (rad), taper; per degree squared
extern const ChartTable2 SweepMachChart;           // M cos H, A / cos H
extern const ChartTable2 DihedralMachChart;        // M cos H, A / cos H
extern const ChartTable2 FuselageRollChart;        // length ratio, A / cos H
extern const ChartTable3 FlapInducedDragChart;     // outer span fraction, inner span fraction, A
extern const ChartTable2 FlapProfileDragChart;     // chord ratio, flap degrees

// sqrt(|1 - M^2|): 0 at Mach 1 exactly.
double CompressibilityFactor(double mach);
// The factor where the formulas divide by it: held at its Mach-0.99 value
// (0.141) near Mach 1, so every derivative stays finite and continuous.
double DividingCompressibilityFactor(double mach);
// Lift-curve slope per rad of a surface (its aspect ratio and half-chord
// sweep); WingLiftSlope holds the Mach number at 0.8 or less.
double HelmboldLiftSlope(const SurfaceGeometry& g, double mach);
double WingLiftSlope(const SurfaceGeometry& g, double mach);
// The share of a surface's lift outboard of span fraction eta (taper as given).
double SpanFactor(double eta, double taper);
// Lift coefficient per radian of a control on its own surface's area.
double ControlLiftEffectiveness(const SurfacePlanform& planform, const SurfaceGeometry& g, const ControlSpan& span,
                                const ControlGeometry& control, double mach);
// Plain-flap effectiveness at a chord ratio.
double PlainFlapEffectiveness(double chordRatio);
// Rolling moment coefficient per radian of a wing control.
double RollControlPower(const SurfaceGeometry& wing, const ControlGeometry& control, const ControlSpan& span,
                        double mach);
// The zero-lift drag's rise through the transonic range.
double WaveDragRise(double mach);
// The wing-body lift coefficient; sets the stall flag (systemFlags bit 6) or
// clears it.
double WingBodyLift();
// The drag coefficient the flaps add at a flap angle (rad).
double FlapDragIncrement(double flapLiftPerRadian, double flapAngle);

// The geometry of the aircraft's surfaces, controls and body and the
// reference values S, b, c and Sh, into FlightModel.
void BuildAeroGeometry();
// The seat's one surface, its flaperon-type control and S, b, c.
void BuildSeatGeometry();
// The flow angles of the step (angle of attack, sideslip, the local angles at
// the wing and the tail, the angle-of-attack rate); 0 at 1 m/s or less.
void UpdateFlowAngles();
void UpdateSeatFlowAngles();
// Every field of FlightModel.derivatives, at the step's Mach number.
void EstimateAeroDerivatives();
// The seat's reduced set; the fields it does not write keep their values.
void EstimateSeatDerivatives();
// The pitch-rate commands at full aft and full forward stick from the load
// limits and the lift limits.
void UpdatePitchRateAuthority();
