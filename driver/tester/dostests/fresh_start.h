// What the next game finds after a WHLTEST run in DOSBox, checked the same
// way however the run ended.
#pragma once
#include <functional>
#include <string>

#include "control_block.h"

// `installed` and `after`: MEMBLOCK's output after the installation and
// after the run; `gameRecords` and `gameOutput`: GAMESIM's record file and
// output of three calls after the run. The block after the run is the installed one with
// the settings `chosen` sets, but for the game's bytes of the last call; the
// game stand-in's first call reads an empty command with those settings and
// gets every register back. `context` names the run in failure messages.
void expectFreshStart(const std::string& installed, const std::string& after, const std::string& gameRecords,
                      const std::string& gameOutput, const std::function<void(ControlBlock&)>& chosen,
                      const std::string& context);
