#include <malloc.h>

#include "command_table.hpp"

// `vellora-cli serve` hands over to this program.
int main(int argc, char** argv) {
    // The door's request workers, the engine's pool and its jobs each got an allocator arena of
    // their own; memory freed on another thread than the one that took it then stayed spread
    // over dozens of arenas that no trim could hand back (a door serving sessions one after
    // another grew to about 250 MB). Four arenas keep it near 50 MB (the load test ran as fast).
    mallopt(M_ARENA_MAX, 4);
    static constexpr vellora::cli::Command kCommands[] = {{"serve", "", vellora::cli::runServe}};
    return vellora::cli::runProgramCommand(kCommands, argc, argv);
}
