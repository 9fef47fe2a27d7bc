// What a property asks, as PropInfo::type and AbstractJob::getType() carry it.
#pragma once

enum PropertyKind : int {
    A_BOX = 0,     // A[] p: p holds in every reachable state
    E_DIAMOND = 1, // E<> p: some reachable state satisfies p
    E_BOX = 2,     // E[] p: some path keeps p for ever
    A_DIAMOND = 3, // A<> p: every path reaches p
    LEADS_TO = 4   // p --> q: every p is followed by q on every path
};
