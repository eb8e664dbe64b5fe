/*
 * Translates between a driver block, the keys that tune its settings, and the command line that
 * would install them. Keys change only the settings object here; the returned effect tells the
 * caller what must still be written to the driver or restarted.
 */
#include "setting_keys.h"

#include <stdio.h>

namespace {

const int16_t lowestSensitivity = 1;
const int16_t highestSensitivity = 50;
const int16_t defaultMultiplier = 5;

// Flight, weapons, default, test, and flight again.
void nextWheelMode(DriverOptions& settings) {
    // The three flags are copied first because each new one depends on old ones overwritten here.
    // From flight alone, test and flight become 0 and weapons becomes 1; from weapons alone, all
    // three become 0, which is the default mode.
    const uint8_t flight = settings.flightWheel;
    const uint8_t weapons = settings.weaponsWheel;
    const uint8_t test = settings.testMode;
    settings.testMode = !test && !flight && !weapons;
    settings.flightWheel = test;
    settings.weaponsWheel = !test && flight;
}

// 5, 1, 2, and 5 again.
int16_t nextMultiplier(int16_t multiplier) {
    return multiplier == 1 ? 2 : multiplier == 2 ? defaultMultiplier : 1;
}

KeyEffect hereticKey(char key, DriverOptions& settings) {
    switch (key) {
    case 'n': settings.nonLinear = !settings.nonLinear; return KeyEffect::restart;
    case 'a': settings.alwaysRun = !settings.alwaysRun; return KeyEffect::settings;
    case 'w': nextWheelMode(settings); return KeyEffect::settings;
    case 'm': settings.lookStepMultiplier = nextMultiplier(settings.lookStepMultiplier); return KeyEffect::restart;
    default: return KeyEffect::none;
    }
}

}  // namespace

DriverOptions settingsOf(const ControlBlock& block) {
    DriverOptions settings;
    settings.doomMode = block.doomMode;
    settings.sensitivity = block.sensitivity;
    settings.testMode = block.testMode;
    settings.flightWheel = block.flightWheel;
    settings.weaponsWheel = block.weaponsWheel;
    settings.alwaysRun = block.alwaysRun;
    settings.nonLinear = block.nonLinear;
    // A zero multiplier in the block is read as the default, so the M cycle and the command line
    // start from 5.
    settings.lookStepMultiplier = block.lookStepMultiplier != 0 ? block.lookStepMultiplier : defaultMultiplier;
    return settings;
}

KeyEffect applyKey(uint8_t key, DriverOptions& settings) {
    if (key == escapeKey || key == controlCKey)
        return KeyEffect::end;
    // Only capitals get the extra bit, so 'N' (0x4E) becomes 'n' (0x6E) while signs such as '+'
    // and '_' stay as typed.
    const char letter = char(key >= 'A' && key <= 'Z' ? key | 0x20 : key);
    switch (letter) {
    case '+':
    case '=':
        // At the limit the key counts as no change, so the caller writes nothing to the driver.
        if (settings.sensitivity >= highestSensitivity)
            return KeyEffect::none;
        ++settings.sensitivity;
        return KeyEffect::settings;
    case '-':
    case '_':
        if (settings.sensitivity <= lowestSensitivity)
            return KeyEffect::none;
        --settings.sensitivity;
        return KeyEffect::settings;
    case 'd': settings.doomMode = !settings.doomMode; return KeyEffect::restart;
    case 'c': return KeyEffect::clearCounts;
    default: return settings.doomMode ? KeyEffect::none : hereticKey(letter, settings);
    }
}

void formatDriverCommand(const DriverOptions& settings, char* text) {
    if (settings.doomMode) {
        snprintf(text, driverCommandSize, "WHLDRV -s%d -d", settings.sensitivity);
        return;
    }
    // Test mode wins over the wheel options, as in WHLDRV.
    const char* wheel = "";
    if (!settings.testMode)
        wheel = settings.flightWheel ? " -f" : settings.weaponsWheel ? " -w" : "";
    // A multiplier other than 1 or 2 adds no option. Sensitivity 13 with flight and multiplier 2
    // gives "WHLDRV -s13 -f -m2".
    const int16_t multiplier = settings.lookStepMultiplier;
    snprintf(text, driverCommandSize, "WHLDRV -s%d%s%s%s%s%s", settings.sensitivity,
             settings.nonLinear ? " -n" : "", settings.alwaysRun ? " -a" : "", wheel,
             settings.testMode ? " -t" : "", multiplier == 1 ? " -m1" : multiplier == 2 ? " -m2" : "");
}
