// The verification server: a command protocol on standard input and output.

#include "server/commandloop.h"
#include "server/loopstack.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int exitStatus = 0;

void* runServer(void*)
{
    exitStatus = serverMain();
    return nullptr;
}

} // namespace

int main()
{
    // Deep but legitimate inputs recurse deeply; the loop gets a large stack,
    // sized so that an address-space limit leaves the heap its share.
    const size_t stackBytes = loopStackBytes();
    pthread_attr_t attributes;
    int status = pthread_attr_init(&attributes);
    if (status == 0) {
        status = pthread_attr_setstacksize(&attributes, stackBytes);
    }
    pthread_t thread;
    if (status == 0) {
        status = pthread_create(&thread, &attributes, &runServer, nullptr);
    }
    pthread_attr_destroy(&attributes);
    if (status != 0) {
        std::fprintf(stderr, "server: cannot start the command loop on a %zu MiB stack: %s\n",
                     stackBytes >> 20, std::strerror(status));
        return EXIT_FAILURE;
    }
    pthread_join(thread, nullptr);
    std::fflush(stdout);
    return exitStatus;
}
