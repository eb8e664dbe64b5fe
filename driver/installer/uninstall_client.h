// Asks a resident copy of the driver, found by its block address, to remove
// itself through the request handshake.
#pragma once

#include "driver_options.h"

// Ends the program with exit code 0 on every path.
[[noreturn]] void runUninstallClient(const DriverOptions& options);
