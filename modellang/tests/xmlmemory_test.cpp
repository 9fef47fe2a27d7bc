// libxml2 running out of memory while a document is read is no fault of the
// document: the load ends with std::bad_alloc, never with error records or a
// partial model. libxml2's allocators are replaced by ones that fail from
// the k-th allocation on, for every k up to what a whole read takes.

#include <gtest/gtest.h>

#include <libxml/xmlmemory.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "modellang/loading.h"
#include "modellang/system.h"
#include "networkdumper.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace ORKA;

long allocationsLeft = -1; // -1: no limit
long allocationsMade = 0;

// libxml2 loses some of its own blocks on the paths where its allocations
// fail; the leak checker leaves alone what it allocates while a limit is
// set (the runs without one stay checked).
class LibxmlOwnLeaks
{
public:
    LibxmlOwnLeaks()
    {
#if defined(__SANITIZE_ADDRESS__)
        if (allocationsLeft >= 0)
            __lsan_disable();
#endif
    }
    ~LibxmlOwnLeaks()
    {
#if defined(__SANITIZE_ADDRESS__)
        if (allocationsLeft >= 0)
            __lsan_enable();
#endif
    }
};

bool mayAllocate()
{
    if (allocationsLeft == 0)
        return false;
    if (allocationsLeft > 0)
        --allocationsLeft;
    ++allocationsMade;
    return true;
}

void* limitedMalloc(size_t size)
{
    const LibxmlOwnLeaks unchecked;
    return mayAllocate() ? std::malloc(size) : nullptr;
}

void* limitedRealloc(void* block, size_t size)
{
    const LibxmlOwnLeaks unchecked;
    return mayAllocate() ? std::realloc(block, size) : nullptr;
}

char* limitedStrdup(const char* text)
{
    const LibxmlOwnLeaks unchecked;
    if (!mayAllocate())
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr)
        std::memcpy(copy, text, size);
    return copy;
}

void plainFree(void* block)
{
    std::free(block);
}

// libxml2's allocators replaced for the life of the object; its blocks
// stay blocks of the C library, so that nothing crosses allocators.
class LimitedLibxmlMemory
{
public:
    LimitedLibxmlMemory()
    {
        xmlGcMemGet(&savedFree, &savedMalloc, &savedAtomic, &savedRealloc, &savedStrdup);
        xmlGcMemSetup(&plainFree, &limitedMalloc, &limitedMalloc, &limitedRealloc, &limitedStrdup);
    }
    ~LimitedLibxmlMemory()
    {
        xmlGcMemSetup(savedFree, savedMalloc, savedAtomic, savedRealloc, savedStrdup);
        allocationsLeft = -1;
    }

private:
    xmlFreeFunc savedFree;
    xmlMallocFunc savedMalloc;
    xmlMallocFunc savedAtomic;
    xmlReallocFunc savedRealloc;
    xmlStrdupFunc savedStrdup;
};

const char* const DOCUMENT =
    "<?xml version=\"1.0\"?>\n"
    "<nta><declaration>int x; clock c; chan h;</declaration>"
    "<template><name>P</name><parameter>int k</parameter>"
    "<declaration>int y = 2;</declaration>"
    "<location id=\"a\" x=\"1\" y=\"2\"><name>A</name>"
    "<label kind=\"invariant\">c &lt;= 5</label></location>"
    "<location id=\"b\"><name>B</name><committed/></location><init ref=\"a\"/>"
    "<transition><source ref=\"a\"/><target ref=\"b\"/>"
    "<label kind=\"guard\"><![CDATA[x > 0 && c >= 2]]></label>"
    "<label kind=\"synchronisation\">h!</label>"
    "<label kind=\"assignment\">x = x + k, c = 0</label></transition>"
    "<transition><source ref=\"b\"/><target ref=\"a\"/><nail x=\"3\" y=\"4\"/></transition>"
    "</template>"
    "<template><name>Q</name><location id=\"q\"><name>W</name></location><init ref=\"q\"/>"
    "<transition><source ref=\"q\"/><target ref=\"q\"/>"
    "<label kind=\"synchronisation\">h?</label></transition></template>"
    "<instantiation>P1 = P(1);</instantiation>"
    "<system>system P1, Q;</system></nta>\n";

// "bad_alloc", or the load's verdict and records, then the whole network.
std::string load()
{
    ErrorHandler errors;
    TimedAutomataSystem system;
    try {
        const bool accepted = parseXMLBuffer(DOCUMENT, &errors, &system, true);
        std::string text = accepted ? "accepted" : "refused";
        for (const std::string& line : dump::errors(errors))
            text += "\n" + line;
        for (const std::string& line : dump::network(system))
            text += "\n" + line;
        return text;
    } catch (const std::bad_alloc&) {
        return "bad_alloc";
    }
}

TEST(LibxmlMemory, RunningOutWhileReadingIsOutOfMemory)
{
    const std::string whole = load();
    ASSERT_EQ(whole.substr(0, whole.find('\n')), "accepted");
    long needed = 0;
    {
        LimitedLibxmlMemory memory;
        allocationsMade = 0;
        ASSERT_EQ(load(), whole);
        needed = allocationsMade;
    }
    ASSERT_GT(needed, 10);
    for (long k = 0; k <= needed; ++k) {
        SCOPED_TRACE("libxml2 fails from its allocation " + std::to_string(k) + " of " +
                     std::to_string(needed) + " on");
        LimitedLibxmlMemory memory;
        allocationsLeft = k;
        const std::string outcome = load();
        // A failure libxml2 recovers from must leave the very same network.
        if (k >= needed || outcome != "bad_alloc") {
            EXPECT_EQ(outcome, whole);
        }
    }
    // Nothing stays limited.
    EXPECT_EQ(load(), whole);
}

} // namespace
