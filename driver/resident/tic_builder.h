// The tic builder: once per call of the driver's vector it polls the mouse
// driver and rewrites the tic command in the control block, in the Heretic or
// the Doom layout. Its state lives in the block, but for what the linear
// scaling carries from call to call (resident data of its own).
#pragma once
#include <stdint.h>

// C linkage: the DOS interrupt entry calls it by name.
extern "C" void buildTicCommand();

// One Heron step from a power of two near the root of |value|: a cheap,
// non-monotonic estimate. Negative values give negative roots unless
// `magnitudeOnly` is set.
int16_t roughSquareRoot(int16_t value, bool magnitudeOnly);
