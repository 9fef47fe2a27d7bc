// The verification server: a command protocol on standard input and output.

#include "server/commandloop.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Deep but legitimate inputs recurse deeply; the loop gets a large stack.
constexpr size_t loopStackBytes = size_t{1} << 30;

int exitStatus = 0;

void* runServer(void*)
{
    exitStatus = serverMain();
    return nullptr;
}

} // namespace

int main()
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_t thread;
    bool threaded = pthread_attr_setstacksize(&attributes, loopStackBytes) == 0 &&
                    pthread_create(&thread, &attributes, &runServer, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    if (threaded) {
        pthread_join(thread, nullptr);
    } else {
        runServer(nullptr);
    }
    std::fflush(stdout);
    return exitStatus;
}
