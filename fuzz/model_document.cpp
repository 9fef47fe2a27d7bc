// A model document through the "syntaxCheck" handler: the XML reader, the
// system builder, the type checker and, for an accepted model, the process
// list of the reply. The document is sent as a client sends it, ended by a
// line ".".

#include "fuzz/fuzz_target.h"
#include "fuzz/stream_seam.h"

#include "server/modelcommands.h"
#include "server/protocolerror.h"
#include "server/serverstate.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string output;
    {
        StreamSeam io(inputText(data, size) + "\n.\n");
        try {
            processSyntaxCheck();
        } catch (const ProtocolError&) {
            // The document held a NUL or the input ended inside it.
        }
        output = io.output();
    }
    resetServerState();
    // Every reply ends in the verdict line of the document.
    if (output.size() >= 3 && output.compare(output.size() - 3, 3, "\n0\n") != 0 &&
        output.compare(output.size() - 3, 3, "\n.\n") != 0) {
        std::fprintf(stderr, "unfinished reply:\n%s\n", output.c_str());
        std::abort();
    }
    return 0;
}
