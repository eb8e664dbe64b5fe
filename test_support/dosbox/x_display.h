// A virtual X display of a test's own, so that DOSBox can get real pointer
// motion and button events: an Xvfb server on a free display number (tests
// running side by side must not share one: it tries numbers until one is
// free and answers), and xdotool to move the pointer and press the buttons
// on it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace dosbox {

class XDisplay {
public:
    // Starts the server; throws when none comes up.
    XDisplay();
    // Ends the server.
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // ":N", for DISPLAY and Session::showOn.
    const std::string& name() const { return name_; }
    // Runs xdotool with `arguments` on this display ({"mousemove", "500",
    // "300"}, {"click", "2"}); false when it failed or outlasted `limit`.
    bool xdotool(const std::vector<std::string>& arguments,
                 std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

private:
    pid_t server_ = -1;
    std::string name_;
};

}  // namespace dosbox
