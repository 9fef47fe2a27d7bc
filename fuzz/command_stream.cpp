// A whole input stream through the command loop, as the server serves it
// from standard input. No input may end the server with an internal error.

#include "fuzz/fuzz_target.h"
#include "fuzz/stream_seam.h"

#include "server/commandloop.h"
#include "server/commandtable.h"
#include "server/serverstate.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int status;
    std::string output;
    {
        StreamSeam io(inputText(data, size));
        status = runCommandLoop(&Services::in_word_set);
        output = io.output();
    }
    resetServerState();
    if (status != 0) {
        std::fprintf(stderr, "the command loop ended with status %d:\n%s\n", status,
                     output.c_str());
        std::abort();
    }
    return 0;
}
