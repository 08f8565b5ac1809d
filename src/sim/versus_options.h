// The versus options of `brawl sim` (--versus, --rounds, --teams,
// --versus-modes, --cpu-skill, --autopilot-slot) on any command line, so that
// a network host takes the same ones.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "state/versus.h"

namespace brawl {

struct VersusArgs {
  std::string seats, teams, modes;
  int rounds = 3;
  std::vector<std::string> autopilots, cpuSkills;
};

// Adds them to `app`; --autopilot-slot only when `pilots` (a network match
// has one person a machine, whose driver is the machine's own business). The
// others need --versus when `needVersus`. Returns the --versus option.
CLI::Option* addVersusOptions(CLI::App& app, VersusArgs& a, bool pilots, bool needVersus);

// The set-up they give; throws CLI::ValidationError naming the option at fault.
// Without --versus (`seats` empty) the places are human, human, cpu, cpu.
state::versus::Config versusConfig(const VersusArgs& a, bool teamsGiven);

}  // namespace brawl
