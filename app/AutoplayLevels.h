#pragma once

#include "Autoplay.h"

#include <iosfwd>
#include <vector>

namespace autoplay {

class Session;

// Plays levels first..last in one session, from each level's play button to its result, and writes the
// play-by-play to `out`. After a win it clicks next while that leads to the following level; a level that does
// not follow is entered as the level selection would. `stopAtLoss` ends the run at the first loss. In Marksman
// the bot holds its breath, waits for the scope to settle and holds over the drop and into the wind.
std::vector<LevelOutcome> playRange(Session& s, int first, int last, float dt, std::ostream& out, std::ostream& err,
                                    bool stopAtLoss, bool marksman = false);

} // namespace autoplay
