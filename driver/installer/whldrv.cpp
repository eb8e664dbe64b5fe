// WHLDRV's entry: response mode first, then the options, then removal of a
// resident copy or installation of this one.
#include "command_line.h"
#include "installation.h"
#include "response_mode.h"
#include "uninstall_client.h"

int main(int argumentCount, char** arguments) {
    DriverOptions options;
    options.responseMode = detectResponseMode();
    if (options.responseMode)
        echoResponseInput();
    parseCommandLine(static_cast<int16_t>(argumentCount), arguments, options);
    if (options.uninstall)
        runUninstallClient(options);
    installDriver(options, arguments);
}
