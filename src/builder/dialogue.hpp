#pragma once
// The question dialogue: when no current response file exists, the fourteen answers
// are asked on the console, a few are tested, the non-contributing-area settings are
// derived, and the answers are shown and written as a new wpp_responses.txt.

#include "builder/run.hpp"

namespace wpp {

// Asks every question and writes the new response file.
void ask_answers(Run& run);

// The last step of the dialogue: shows the answers, asks the user to move an existing
// response file, and writes the new one (or, when it cannot be opened, shows the
// records on the console only).
void show_and_write_answers(Run& run);

}  // namespace wpp
