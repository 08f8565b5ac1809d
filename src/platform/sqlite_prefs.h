// The preferences store on disk, in SQLite.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/prefs.h"

namespace brawl {

// Store backed by an SQLite file `dir/prefs.sqlite`; the folder is created when
// missing. A file that is not a valid store is renamed aside with a timestamp,
// one line naming it goes to `warn`, and the store starts empty.
std::unique_ptr<Prefs> openSqlitePrefs(const std::filesystem::path& dir,
                                       const std::function<void(const std::string&)>& warn);

// The per-user data folder: $XDG_DATA_HOME/brawl, else ~/.local/share/brawl,
// else ./brawl-data when neither is set.
std::filesystem::path defaultDataDir();

}  // namespace brawl
