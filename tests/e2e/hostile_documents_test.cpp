// A client's document never makes the server open a file, reach the network
// or start a program: the server runs under strace over documents that name
// files, addresses and encodings in every way XML offers (external
// entities and DTDs, parameter entities, XInclude, stylesheets, schema
// locations, notations, encodings that need converters), each checked and
// sent as a new system, and no open, socket, connect or exec may follow its
// greeting. Skipped where strace is not installed or cannot trace.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "serverprocess.h"

#ifndef TAVRIN_SERVER
#error "TAVRIN_SERVER names the server binary"
#endif

namespace {

const char* const MODEL_BODY = "<nta><declaration>int x;</declaration>"
                               "<template><name>P</name><location id=\"a\"/><init ref=\"a\"/>"
                               "</template><system>system P;</system></nta>";

struct Hostile
{
    const char* name;
    std::string document;
};

std::string withDoctype(const std::string& doctype, const std::string& body = MODEL_BODY)
{
    return "<?xml version=\"1.0\"?>\n" + doctype + "\n" + body;
}

const std::string DECLARING = "<nta><declaration>int x; &e;</declaration>"
                              "<template><name>P</name><location id=\"a\"/><init ref=\"a\"/>"
                              "</template><system>system P;</system></nta>";

std::vector<Hostile> hostileDocuments()
{
    const std::string xinclude = "<nta xmlns:xi=\"http://www.w3.org/2001/XInclude\">"
                                 "<declaration>int x;<xi:include href=\"/etc/passwd\" "
                                 "parse=\"text\"/></declaration>"
                                 "<xi:include href=\"file:///etc/hostname\"/>"
                                 "<template><name>P</name><location id=\"a\"/><init ref=\"a\"/>"
                                 "</template><system>system P;</system></nta>";
    return {
        {"external entity of a file",
         withDoctype("<!DOCTYPE nta [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>", DECLARING)},
        {"external entity of a path",
         withDoctype("<!DOCTYPE nta [<!ENTITY e SYSTEM \"/etc/hostname\">]>", DECLARING)},
        {"external entity over the network",
         withDoctype("<!DOCTYPE nta [<!ENTITY e SYSTEM \"http://127.0.0.1:9/e\">]>", DECLARING)},
        {"external entity over ftp",
         withDoctype("<!DOCTYPE nta [<!ENTITY e SYSTEM \"ftp://127.0.0.1:9/e\">]>", DECLARING)},
        {"external entity in an attribute",
         withDoctype("<!DOCTYPE nta [<!ENTITY e SYSTEM \"/etc/passwd\">]>",
                     "<nta><template><name>P</name><location id=\"&e;\"/></template></nta>")},
        {"external parameter entity",
         withDoctype("<!DOCTYPE nta [<!ENTITY % p SYSTEM \"/etc/hostname\"> %p;]>")},
        {"external parameter entity over the network",
         withDoctype("<!DOCTYPE nta [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/p.dtd\"> %p;]>")},
        {"external DTD", withDoctype("<!DOCTYPE nta SYSTEM \"/etc/nta.dtd\">")},
        {"public DTD (a catalog look-up)",
         withDoctype("<!DOCTYPE nta PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                     "\"http://127.0.0.1:9/nta.dtd\">")},
        {"notation and unparsed entity",
         withDoctype("<!DOCTYPE nta [<!NOTATION n SYSTEM \"/bin/sh\">"
                     "<!ENTITY u SYSTEM \"/etc/passwd\" NDATA n>"
                     "<!ATTLIST nta a ENTITY #IMPLIED>]>",
                     "<nta a=\"u\"><declaration>int x;</declaration></nta>")},
        {"entities that grow without bound",
         withDoctype("<!DOCTYPE nta [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
                     "<!ENTITY e \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>",
                     DECLARING)},
        {"XInclude", xinclude},
        {"stylesheet and schema",
         "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" "
         "href=\"file:///etc/passwd\"?>\n"
         "<nta xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:noNamespaceSchemaLocation=\"/etc/nta.xsd\" "
         "xsi:schemaLocation=\"urn:x http://127.0.0.1:9/x.xsd\">" +
             std::string(MODEL_BODY).substr(5)},
        {"encoding ISO-2022-JP",
         "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?>\n<nta><declaration>int x; // "
         "\x1b$B$3$s$K$A$O\x1b(B</declaration></nta>"},
        {"encoding latin1",
         "<?xml version=\"1.0\" encoding=\"latin1\"?>\n" + std::string(MODEL_BODY)},
        {"encoding without version", "<?xml encoding=\"Shift_JIS\"?>\n" + std::string(MODEL_BODY)},
        {"encoding unknown anywhere",
         "<?xml version=\"1.0\" encoding=\"X-NO-SUCH-CODE\"?>\n" + std::string(MODEL_BODY)},
        // EBCDIC for <?xml version="1.0"?><nta/>, told by its first bytes.
        {"EBCDIC",
         "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F"
         "\x6F\x6E\x4C\x95\xA3\x81\x61\x6E"},
    };
}

// The path of the program `name` on PATH, "" when there is none.
std::string onPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

std::vector<std::string> lines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(file, line);)
        out.push_back(line);
    return out;
}

TEST(HostileDocuments, OpenNoFileReachNoAddressAndStartNoProgram)
{
    const std::string strace = onPath("strace");
    if (strace.empty())
        GTEST_SKIP() << "strace is not installed: the server's system calls cannot be watched";

    std::string input;
    for (const Hostile& hostile : hostileDocuments())
        for (const char* command : {"syntaxCheck", "newXMLSystem2"})
            input += std::string(command) + "\n" + hostile.document + "\n.\n";
    input += "version\n";

    char log[] = "/tmp/hostile_documents_XXXXXX";
    const int fd = mkstemp(log);
    ASSERT_NE(fd, -1);
    close(fd);
    e2e::ServerRun run;
    // The leak checker cannot stop the world of a traced process.
    ASSERT_TRUE(e2e::runCommand({strace, "-f", "-qq", "-o", log, "-e",
                                 "trace=open,openat,openat2,creat,socket,connect,execve,execveat,"
                                 "write",
                                 TAVRIN_SERVER},
                                input, run, {"ASAN_OPTIONS=detect_leaks=0"}));
    const std::vector<std::string> calls = lines(log);
    unlink(log);
    if (calls.empty() || calls[0].find("execve(") == std::string::npos)
        GTEST_SKIP() << "strace could not trace the server: " << run.errors;

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    const std::string version = "ok\nTAVRIN version 3..5..6, Apr 2005 -- server...\n";
    ASSERT_GE(run.output.size(), version.size());
    EXPECT_EQ(run.output.substr(run.output.size() - version.size()), version);
    // Every request was answered (the greeting, two a document and the
    // version begin with "ok"), none with a converter's help.
    std::stringstream replies(run.output);
    size_t oks = 0;
    for (std::string line; std::getline(replies, line);)
        oks += line == "ok";
    EXPECT_EQ(oks, 2 * hostileDocuments().size() + 2);
    EXPECT_NE(run.output.find("Unsupported encoding ISO-2022-JP"), std::string::npos);

    // Start-up ends with the greeting; what the runtime loads before it is
    // no client's doing.
    size_t greeting = 0;
    while (greeting < calls.size() &&
           calls[greeting].find("write(1, \"ok\\n.\\n\"") == std::string::npos)
        ++greeting;
    ASSERT_LT(greeting, calls.size()) << "no greeting traced";
    const std::regex forbidden(
        R"(^\d+\s+(<\.\.\. )?(open|openat|openat2|creat|socket|connect|execve|execveat)[( ])");
    // The C library reads one kernel setting, the first time it gives
    // memory of the command loop's thread back: the same file for every
    // input that frees enough, named by no document.
    const std::regex mallocSetting(R"(openat\(AT_FDCWD, "/proc/sys/vm/overcommit_memory", )"
                                   R"(O_RDONLY\|O_CLOEXEC\))");
    std::vector<std::string> found;
    for (size_t i = greeting + 1; i < calls.size(); ++i)
        if (std::regex_search(calls[i], forbidden) && !std::regex_search(calls[i], mallocSetting))
            found.push_back(calls[i]);
    EXPECT_TRUE(found.empty()) << found.size() << " calls after start-up, the first: " << found[0];
}

} // namespace
