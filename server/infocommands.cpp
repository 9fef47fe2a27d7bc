/*
 * Answers two requests from constant text, without touching the server state. Both send "ok" and
 * leave the framing of the text to writeBlock.
 */
#include "server/infocommands.h"

#include "server/textio.h"

#include <iostream>

void processVersion()
{
    std::cout << "ok\n";
    // The leading std::string makes every + a concatenation; two string literals cannot be added.
    writeBlock(std::string("TAVRIN version ") + "3.5.6" + ", " + "Apr" + " " + "2005" +
               " -- server.");
}

void processGetOptionsInfo()
{
    // Adjacent literals join into one string without line breaks. The defaults are plain text, not
    // read from serverState, so they do not follow later "setOptions" requests. The option names
    // are also keys in the table of server/options.cpp; a new option has to be entered in both
    // places to be both described and settable.
    static const char* const description =
        "<?xml version='1.0' encoding='UTF-8'?>"
        "<server>"
        "<option name='order' type='choice' default='0' display='Search Order'>"
        "<choice name='0' display='Breadth First'/>"
        "<choice name='1' display='Depth First'/>"
        "<choice name='2' display='Random Depth First'/>"
        "</option>"
        "<option name='reduction' type='choice' default='1' display='State Space Reduction'>"
        "<choice name='0' display='None'/>"
        "<choice name='1' display='Conservative'/>"
        "<choice name='2' display='Aggressive'/>"
        "</option>"
        "<option name='representation' type='choice' default='0' display='State Space "
        "Representation'>"
        "<choice name='0' display='DBM'/>"
        "<choice name='1' display='Compact Data Structure'/>"
        "<choice name='2' display='Under Approximation'/>"
        "<choice name='3' display='Over Approximation'/>"
        "</option>"
        "<option name='trace' type='choice' default='0' display='Diagnostic Trace'>"
        "<choice name='0' display='None'/>"
        "<choice name='1' display='Some'/>"
        "<choice name='2' display='Shortest'/>"
        "<choice name='3' display='Fastest'/>"
        "<choice name='4' display='Best'/>"
        "</option>"
        "<option name='reuse' type='boolean' default='1' display='Reuse'/>"
        "</server>";
    std::cout << "ok\n";
    writeBlock(description);
}
