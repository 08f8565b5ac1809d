// What the versus screen asks of a match over the network: HOST opens this
// machine to the others, JOIN connects to a host, and in a network match the
// result's REMATCH and MENU. The window knows no wire: `main` gives it one
// (src/online), and each call looks and returns at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/versus.h"

namespace brawl::fe {

class NetGame {
 public:
  // What the screens show of it, as of the last look.
  struct Seen {
    bool live = false;                             // hosting, or connecting or joined
    std::vector<std::string> give;                 // the host's ADDRESS:PORT for the others
    std::string portNote;                          // how the port was chosen
    std::uint8_t taken = 0;                        // people's places taken, a bit a place
    int host = -1, you = -1;                       // the host's place; a joiner's own
    std::string connecting;                        // the address being connected to
    std::optional<state::versus::Config> choices;  // a joiner: the host's
    std::string line;                              // one line: a refusal, the host gone
  };

  virtual ~NetGame() = default;
  // HOST: listens; false (and the line) when it cannot.
  virtual bool host() = 0;
  // The host's choices now (arena 0: drawn at the start) and its own place.
  virtual void choose(const state::versus::Config& config, int hostSlot) = 0;
  // START: the match begins for everyone (the window goes on to its world).
  virtual void start(const state::versus::Config& config) = 0;
  // JOIN: "HOST:PORT" as typed; false (and the line) when it is no address.
  virtual bool join(const std::string& hostPort) = 0;
  // Once a frame: what came.
  virtual void look() = 0;
  // BACK: the host closes its lobby (the joiners hear of it), a joiner leaves.
  virtual void close() = 0;
  virtual const Seen& seen() const = 0;
  // The last address joined, or "".
  virtual std::string lastHost() const = 0;

  // The result of a network match.
  virtual bool hosting() const = 0;
  virtual void rematch() = 0;
  virtual void menu() = 0;
};

}  // namespace brawl::fe
