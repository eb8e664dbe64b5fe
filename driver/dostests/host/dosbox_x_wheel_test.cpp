// WHLDRV under DOSBox-X's own INT 33h driver, which nobody here wrote and
// which has the wheel extension: DOSBox-X's WebAssembly build, headless under
// Node.js. No mouse stand-in is loaded; the game stand-in calls the driver
// once per BIOS timer tick while the harness moves the mouse, clicks its
// buttons and turns the wheel (through the driver's own counter).
//
// The gestures and the tics meet at no fixed time, so the tests judge what
// the game read gesture by gesture, the gestures a second apart: the counts
// and signs the driver polled, and what they did in the tic commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dostest_support.h"
#include "dosbox_x_session.h"
#include "tic_record.h"

namespace {

using std::chrono::milliseconds;
using dosbox_x::Button;

// Wheel steps towards the user are positive, as the driver counts them.
const int wheelGestures[] = {1, -1, 3, -3};
struct Motion {
    int x, y;  // mickeys: to the right, towards the user
};
const Motion motionGestures[] = {{40, 0}, {-25, 0}, {0, -40}};
const Button clickGestures[] = {Button::left, Button::right, Button::middle};
const milliseconds gap(1000);
// GAMESIM /T: about 14 s of tics, for about 11 s of gestures after the first.
const int ticCount = 260;

void addGestures(dosbox_x::Input& input) {
    // The first tic, which only empties the mouse driver's counters, passes.
    input.waitFor("game-start").pause(gap);
    for (int steps : wheelGestures)
        input.wheel(steps).pause(gap);
    for (const Motion& motion : motionGestures)
        input.motion(motion.x, motion.y).pause(gap);
    for (Button button : clickGestures)
        input.click(button).pause(gap);
}

// The tics of one gesture: from the first tic that shows it to a few tics
// past the last, where effects that trail by a call still fall.
struct Gesture {
    size_t first, end;
};
const size_t trailingTics = 4;

std::vector<Gesture> findGestures(const std::vector<ControlBlock>& tics,
                                  const std::function<bool(const ControlBlock&)>& shows) {
    std::vector<Gesture> gestures;
    for (size_t i = 0; i < tics.size(); ++i) {
        if (!shows(tics[i]))
            continue;
        if (!gestures.empty() && i < gestures.back().end)
            gestures.back().end = std::min(tics.size(), i + 1 + trailingTics);
        else
            gestures.push_back({i, std::min(tics.size(), i + 1 + trailingTics)});
    }
    return gestures;
}

std::string signedText(int value) {
    return (value > 0 ? "+" : "") + std::to_string(value);
}

int hereticTurn(const ControlBlock& tic) {
    return tic.ticCommand.heretic.hereticHorizontal;
}
int doomTurn(const ControlBlock& tic) {
    return tic.ticCommand.doom.doomHorizontalWord + tic.ticCommand.doom.doomHorizontalByte;
}

// What a gesture did in the game's tic commands, as words: each effect once.
class Effects {
public:
    void add(const std::string& effect) {
        if (std::find(effects_.begin(), effects_.end(), effect) == effects_.end())
            effects_.push_back(effect);
    }
    std::string text() const {
        std::string text;
        for (const std::string& effect : effects_)
            text += (text.empty() ? "" : ", ") + effect;
        return text.empty() ? "nothing" : text;
    }

private:
    std::vector<std::string> effects_;
};

void addHereticButtonEffects(const ControlBlock& tic, Effects& effects) {
    const uint16_t buttons = tic.ticCommand.heretic.hereticButtons;
    const std::pair<uint16_t, const char*> bits[] = {
        {leftButtonBit, "left bit"},         {rightButtonBit, "right bit"},
        {middlePressBit, "middle bit"},      {rightDoublePressBit, "double bit"},
        {wheelPositiveBit, "positive bit"},  {wheelNegativeBit, "negative bit"},
        {weaponsWheelBit, "weapons bit"},    {lookResetBit, "look reset"},
        {wheelModeSwitchBit, "mode switch"}};
    for (const auto& [bit, name] : bits)
        if (buttons & bit)
            effects.add(name);
    if (tic.ticCommand.heretic.hereticHoldRamp < 0)
        effects.add("ramp");
    if (tic.ticCommand.heretic.hereticFlight != 0)
        effects.add("fly " + signedText(tic.ticCommand.heretic.hereticFlight));
}

void addDoomButtonEffects(const ControlBlock& tic, Effects& effects) {
    const uint8_t buttons = tic.ticCommand.doom.doomButtons;
    if (buttons == doomLongBurstValue) {
        effects.add("long burst");
        return;
    }
    if (buttons & doomLeftButtonBit)
        effects.add("left bit");
    if (buttons & doomRightDoublePressBit)
        effects.add("double bit");
    if (buttons & doomWeaponSelectBit)
        effects.add("weapon " + std::to_string(buttons >> doomWeaponIndexShift & 7));
}

// One game's way of reading the tic command.
struct Game {
    bool doom;
    int turn(const ControlBlock& tic) const { return doom ? doomTurn(tic) : hereticTurn(tic); }
    // The buttons' and the wheel's effects over the gesture, and in Heretic
    // how far the look moved.
    std::string effects(const std::vector<ControlBlock>& tics, const Gesture& gesture) const {
        Effects effects;
        if (!doom) {
            const int before = gesture.first == 0 ? 0 : tics[gesture.first - 1].lookAngle;
            const int look = tics[gesture.end - 1].lookAngle - before;
            if (look != 0)
                effects.add("look " + signedText(look));
        }
        for (size_t i = gesture.first; i < gesture.end; ++i) {
            if (doom)
                addDoomButtonEffects(tics[i], effects);
            else
                addHereticButtonEffects(tics[i], effects);
        }
        return effects.text();
    }
};

// A mode of the driver and what its gestures must do, in gesture order.
struct Mode {
    const char* name;
    const char* options;
    const char* wheelLine;  // what the installer says of the wheel
    Game game;
    std::vector<std::string> wheelEffects;
    bool lookFollowsMotion;
    std::vector<std::string> clickEffects;
};

// gtest names a mode by its name in failure messages.
void PrintTo(const Mode& mode, std::ostream* out) {
    *out << mode.name;
}

std::vector<std::string> hereticClicks(const char* middle) {
    return {"1 left: left bit", "1 right: right bit", std::string("1 middle: ") + middle};
}

const Mode modes[] = {
    {"Test", "-t", "Mouse wheel detected. Test mode.", {false},
     {"look +1", "look -1", "look +1", "look -1"}, false, hereticClicks("middle bit")},
    {"Default", "", "Mouse wheel detected.", {false},
     {"positive bit", "negative bit", "positive bit", "negative bit"}, true, hereticClicks("middle bit")},
    {"Flight", "-f", "Mouse wheel detected. Wheel controls flight.", {false},
     {"fly -1", "fly +1", "fly -3", "fly +3"}, true, hereticClicks("ramp")},
    {"Weapons", "-w", "Mouse wheel detected. Wheel controls weapons.", {false},
     {"weapons bit", "weapons bit", "weapons bit", "weapons bit"}, true, hereticClicks("ramp")},
    // From weapon 1: (index - count) mod 7.
    {"Doom", "-d", "Mouse wheel detected.", {true},
     {"weapon 0", "weapon 1", "weapon 5", "weapon 1"}, false,
     {"1 left: left bit", "1 right: nothing", "1 middle: weapon 2"}},
};

// One DOSBox-X session per mode, run once before its first test.
class DosboxXWheel : public testing::TestWithParam<Mode> {
protected:
    struct Outcome {
        std::unique_ptr<dosbox_x::Session> session;
        dosbox_x::SessionResult result;
    };

    static const Outcome& outcome(const Mode& mode) {
        static std::map<std::string, Outcome> outcomes;
        Outcome& outcome = outcomes[mode.name];
        if (outcome.session)
            return outcome;
        outcome.session = std::make_unique<dosbox_x::Session>();
        dosbox_x::Session& session = *outcome.session;
        addDriverAndTools(session);
        session.addCommand(std::string("WHLDRV.COM ") + mode.options + " > INSTALL.OUT");
        session.addCommand("ECHO game-start");
        session.addCommand("GAMESIM.COM /T INSTALL.OUT " + std::to_string(ticCount) + " TICS.REC > GAME.OUT");
        addGestures(session.input());
        outcome.result = session.run(std::chrono::seconds(60));
        std::cout << "[ figure ] DOSBox-X session: " << outcome.result.seconds << " s, " << outcome.result.attempts
                  << " attempt(s), " << outcome.result.crashes << " crash(es) of the emulator\n";
        return outcome;
    }

    const Mode& mode() const { return GetParam(); }
    std::string file(const std::string& dosName) const {
        return outcome(mode()).session->readFile(dosName).value_or("<no " + dosName + ">");
    }
    std::vector<ControlBlock> tics() const { return splitRecords(file("TICS.REC")); }

    void SetUp() override {
        const dosbox_x::SessionResult& result = outcome(mode()).result;
        ASSERT_TRUE(result.ok()) << result.problem << "\nconsole:\n" << result.console;
        ASSERT_EQ(file("GAME.OUT").find("registers: unchanged"), 0u) << file("GAME.OUT");
        ASSERT_EQ(tics().size(), size_t(ticCount)) << file("GAME.OUT");
        ASSERT_NE(file("INSTALL.OUT").find(std::string(mode().wheelLine) + "\r\n"), std::string::npos)
            << file("INSTALL.OUT");
    }
};

// In every mode: each wheel gesture is one count of its sign and size. (A
// driver that took DOSBox-X's 8-bit answer 00FFh as a word read +255.)
TEST_P(DosboxXWheel, WheelStepsArriveWithTheirSignsAndSizes) {
    const std::vector<ControlBlock> all = tics();
    std::vector<int> counts;
    for (const Gesture& gesture : findGestures(all, [](const ControlBlock& tic) { return tic.wheelCount != 0; })) {
        int count = 0;
        for (size_t i = gesture.first; i < gesture.end; ++i)
            count += all[i].wheelCount;
        counts.push_back(count);
    }
    EXPECT_EQ(counts, std::vector<int>(std::begin(wheelGestures), std::end(wheelGestures)));
}

TEST_P(DosboxXWheel, EachWheelGestureDoesWhatTheModeSays) {
    const std::vector<ControlBlock> all = tics();
    std::vector<std::string> effects;
    for (const Gesture& gesture : findGestures(all, [](const ControlBlock& tic) { return tic.wheelCount != 0; }))
        effects.push_back(mode().game.effects(all, gesture));
    EXPECT_EQ(effects, mode().wheelEffects);
}

// Each motion arrives with its sign, and within a mickey of its size:
// DOSBox-X carries a fraction of a mickey over from one motion to the next.
// Sensitivity 10: the turn is 8 units a mickey, to the left for motion to the
// right; upward motion raises the look by 10/20 a mickey, except in test
// mode, where only the wheel moves it, and in Doom, which has no look.
TEST_P(DosboxXWheel, MotionTurnsAndLooksTheRightWay) {
    const std::vector<ControlBlock> all = tics();
    const auto moves = [](const ControlBlock& tic) { return tic.motionX != 0 || tic.motionY != 0; };
    const std::vector<Gesture> gestures = findGestures(all, moves);
    ASSERT_EQ(gestures.size(), std::size(motionGestures));
    for (size_t g = 0; g < gestures.size(); ++g) {
        const Motion& sent = motionGestures[g];
        int x = 0, y = 0, turn = 0;
        for (size_t i = gestures[g].first; i < gestures[g].end; ++i) {
            x += all[i].motionX;
            y += all[i].motionY;
            turn += mode().game.turn(all[i]);
        }
        SCOPED_TRACE("motion sent: x" + signedText(sent.x) + " y" + signedText(sent.y) + ", read: x" + signedText(x) +
                     " y" + signedText(y));
        EXPECT_TRUE(std::abs(x - sent.x) <= 1 && (x > 0) == (sent.x > 0) && (x < 0) == (sent.x < 0));
        EXPECT_TRUE(std::abs(y - sent.y) <= 1 && (y > 0) == (sent.y > 0) && (y < 0) == (sent.y < 0));
        const int look = mode().lookFollowsMotion ? -(10 * y) / 20 : 0;
        EXPECT_EQ("turn " + signedText(turn) + ", " + mode().game.effects(all, gestures[g]),
                  "turn " + signedText(-8 * x) + ", " + (look == 0 ? "nothing" : "look " + signedText(look)));
    }
}

TEST_P(DosboxXWheel, LeftRightAndMiddleClicksArrive) {
    const std::vector<ControlBlock> all = tics();
    const auto clicks = [](const ControlBlock& tic) {
        return tic.leftPresses != 0 || tic.rightPresses != 0 || tic.middlePresses != 0 || (tic.buttonState & 7) != 0;
    };
    std::vector<std::string> seen;
    for (const Gesture& gesture : findGestures(all, clicks)) {
        unsigned left = 0, right = 0, middle = 0;
        for (size_t i = gesture.first; i < gesture.end; ++i) {
            left += all[i].leftPresses;
            right += all[i].rightPresses;
            middle += all[i].middlePresses;
        }
        std::string presses;
        for (const auto& [count, name] : {std::pair{left, "left"}, {right, "right"}, {middle, "middle"}})
            if (count != 0)
                presses += (presses.empty() ? "" : " ") + std::to_string(count) + " " + name;
        seen.push_back(presses + ": " + mode().game.effects(all, gesture));
    }
    EXPECT_EQ(seen, mode().clickEffects);
}

INSTANTIATE_TEST_SUITE_P(, DosboxXWheel, testing::ValuesIn(modes),
                         [](const testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
