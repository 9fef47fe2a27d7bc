/*
 * Writes a network description out as an XML document and loads it into objects that live as long
 * as one test. Data goes from the Xml structs through xmlModel to load, which parses the text into
 * a network, and activate then builds a system on top of that network. The fixture owns both
 * layers, and the process-wide tables are reset before and after each test.
 */
#include "verifier/check/tests/modelFixture.h"

#include <sstream>

#include "modellang/loading.h"
#include "verifier/check/checkerReset.h"

namespace {

// Works one character at a time on the input, so the ampersand of an inserted entity is not
// escaped again: "x < 2 && y" becomes "x &lt; 2 &amp;&amp; y".
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c;
        }
    }
    return out;
}

void label(std::ostream& out, const char* kind, const std::string& text)
{
    if (!text.empty())
        out << "<label kind=\"" << kind << "\">" << escaped(text) << "</label>";
}

} // namespace

// Location ids are the template name and the location name joined by "_", as in P1_cs, which keeps
// equal location names in different templates apart. Names are written unescaped, so they must be
// plain identifiers. The init reference comes from the first location, and edges must name
// locations of their own template.
std::string xmlModel(const std::string& declarations, const std::vector<XmlTemplate>& templates,
                     const std::string& system, const std::string& instantiation)
{
    std::ostringstream out;
    out << "<nta><declaration>" << escaped(declarations) << "</declaration>\n";
    for (const XmlTemplate& t : templates) {
        out << "<template><name>" << t.name << "</name>";
        if (!t.parameters.empty())
            out << "<parameter>" << escaped(t.parameters) << "</parameter>";
        out << "<declaration>" << escaped(t.declarations) << "</declaration>\n";
        for (const XmlLocation& l : t.locations) {
            out << "<location id=\"" << t.name << "_" << l.name << "\"><name>" << l.name
                << "</name>";
            label(out, "invariant", l.invariant);
            if (l.urgent)
                out << "<urgent/>";
            if (l.committed)
                out << "<committed/>";
            out << "</location>\n";
        }
        if (!t.locations.empty())
            out << "<init ref=\"" << t.name << "_" << t.locations.front().name << "\"/>\n";
        for (const XmlEdge& e : t.edges) {
            out << "<transition><source ref=\"" << t.name << "_" << e.source << "\"/><target ref=\""
                << t.name << "_" << e.target << "\"/>";
            label(out, "guard", e.guard);
            label(out, "synchronisation", e.sync);
            label(out, "assignment", e.assign);
            out << "</transition>\n";
        }
        out << "</template>\n";
    }
    out << "<instantiation>" << escaped(instantiation) << "</instantiation>";
    out << "<system>" << escaped(system) << "</system></nta>\n";
    return out.str();
}

void ModelFixture::resetGlobals()
{
    resetCheckerGlobals();
}

void ModelFixture::SetUp()
{
    resetGlobals();
}

// The order matters because each system was built over a raw pointer to a network held here.
void ModelFixture::TearDown()
{
    systems.clear();
    networks.clear();
    resetGlobals();
}

// Errors of an earlier load are cleared first, so only this document decides the result. The
// network joins the fixture's list before parsing and stays there even when the parse fails.
ORKA::TimedAutomataSystem* ModelFixture::load(const std::string& xml)
{
    errors.clear();
    networks.push_back(std::make_unique<ORKA::TimedAutomataSystem>());
    ORKA::TimedAutomataSystem* network = networks.back().get();
    parseXMLBuffer(xml.c_str(), &errors, network, true);
    if (errors.hasErrors()) {
        std::ostringstream text;
        for (const auto& e : errors.getErrors())
            text << e << "\n";
        // A non-fatal failure: the test is marked failed but goes on running, so the caller has to
        // handle the null.
        ADD_FAILURE() << "model refused:\n" << text.str() << xml;
        return nullptr;
    }
    return network;
}

TavrinSystem* ModelFixture::activate(const std::string& xml, bool addTau, bool depthTracking,
                                     bool passedMode)
{
    ORKA::TimedAutomataSystem* network = load(xml);
    if (network == nullptr)
        return nullptr;
    systems.push_back(new TavrinSystem(network, addTau, depthTracking, passedMode));
    return systems.back().get();
}
