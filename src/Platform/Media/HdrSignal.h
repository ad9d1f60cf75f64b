#pragma once

// The transfer functions of HDR video (BT.2100's PQ and HLG) and the primaries' conversion
// between BT.709 and BT.2020, as the export draws graphics into HDR video and the player
// shows HDR video on an SDR screen.
namespace HdrSignal {

// Graphics white on an HDR screen, in cd/m2; PQ's scale ends at 10,000, and HLG's signal is
// laid out for a screen of 1,000 with a system gamma of 1.2.
constexpr double kReferenceWhite = 203;
constexpr double kPqPeak = 10000;
constexpr double kHlgPeak = 1000;
constexpr double kHlgGamma = 1.2;

// BT.2020's luminance of linear RGB.
constexpr double kBt2020Luma[3] = { 0.2627, 0.6780, 0.0593 };

// Linear RGB from one set of primaries to the other.
extern const double kBt709ToBt2020[3][3];
extern const double kBt2020ToBt709[3][3];

// PQ: light as a fraction of its peak, to the signal (0 to 1), and back.
double pqSignal(double light);
double pqLight(double signal);
// HLG: scene light (0 to 1) to the signal (0 to 1), and back.
double hlgSignal(double scene);
double hlgScene(double signal);

} // namespace HdrSignal
