/*
 * Runs a command handler and decides, by the type of what it throws, who answers and whether the
 * model checker is kept.
 */
#include "server/verifierguard.h"

#include "server/protocolerror.h"
#include "server/serverstate.h"

#include <iostream>
#include <new>

void runGuarded(CommandHandler handler)
{
    try {
        handler();
    } catch (const ProtocolError&) {
        throw;
    } catch (const InputError&) {
        throw;
    } catch (const std::bad_alloc&) {
        // Needs its own clause: std::bad_alloc would otherwise match std::exception and be
        // answered here.
        serverState.finalise();
        throw;
    } catch (const std::exception& e) {
        std::cout << "error\nCAUGHT EXCEPTION: " << e.what() << "\n.\n";
        serverState.finalise();
    }
}
