// `brawl host` and `brawl join`: versus over the network, headless or in the
// window. The network layer meets the peers and moves the people's input
// records; the match itself is `brawl sim`'s versus run (or the window's) on
// the records the lockstep hands it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace brawl {

struct GameConfig;
struct WindowOptions;
class World;

// How main opens the window on a world made from a config (its play()).
using WindowPlayer =
    std::function<int(const GameConfig&, WindowOptions&, const std::function<void(World&)>& ready,
                      const std::function<void(World&)>& done)>;

// `args` are the words after "host" or "join". The exit code: 0 the match
// played to its end, 1 it could not start or stopped early (refused, the host
// gone, out of sync), 2 a bad command line.
int runHost(const std::vector<std::string>& args, const WindowPlayer& play);
int runJoin(const std::vector<std::string>& args, const WindowPlayer& play);

}  // namespace brawl
