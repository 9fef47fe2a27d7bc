/*
 * Builds a small model by hand, without parsing a text, so that tests of compiled code have
 * registries, variables and one state to work on. A test first registers integers, meta variables
 * and clocks, each of which goes into its global registry and into the variable table under the
 * same offset. The first call of state() then creates the state from the registries as they stand,
 * so nothing may be registered after it.
 */
#include "modelstate.h"

#include "dbm/dbm.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"

ModelState::ModelState() : table(new VariableTable), frame(ORKA::frame_t::createFrame())
{
    resetVerifierGlobals();
    // The root has to be the first entry of the fresh table, since tests count on it being entry
    // 0.
    root = table->addConstant(nullptr, ORKA::symbol_t(), 0);
    // The reference clock takes index 0, so clocks registered by a test start at 1.
    ClockInfo::addClock("t(0)");
    system = new System(2, 3);
    locations[0] = system->locations.add(0, 0, "P.A", false, false);
    locations[1] = system->locations.add(0, 1, "P.B", false, false);
    locations[2] = system->locations.add(1, 0, "Q.C", false, false);
}

ModelState::~ModelState()
{
    // The state was created from the system, so it is released while the system still exists. A
    // test that never called state() has nothing to release.
    if (made != nullptr)
        made->release();
    table = nullptr;
    system = nullptr;
    resetVerifierGlobals();
}

ORKA::symbol_t ModelState::symbol(const std::string& name)
{
    return frame.addSymbol(name, ORKA::type_t::INT, nullptr);
}

RegularVariable* ModelState::integer(const std::string& name, int min, int max, Variable* parent)
{
    EXPECT_EQ(made, nullptr) << "register before the state is made";
    const int offset = integerInfo.add(name, min, max, 0);
    return table->addVariable(parent ? parent : root, symbol("symbol " + name),
                              static_cast<unsigned>(offset));
}

MetaVariable* ModelState::meta(const std::string& name, int min, int max, Variable* parent)
{
    EXPECT_EQ(made, nullptr) << "register before the state is made";
    const int offset = metaInfo.add(name, min, max, 0);
    return table->addMetaVariable(parent ? parent : root, symbol("symbol " + name),
                                  static_cast<unsigned>(offset));
}

ClockVariable* ModelState::clock(const std::string& name)
{
    EXPECT_EQ(made, nullptr) << "register before the state is made";
    const int index = ClockInfo::addClock(name);
    return table->addClock(root, symbol("symbol " + name), static_cast<unsigned>(index));
}

GlobalState* ModelState::state()
{
    // Made once and then shared, so changes a test makes to the values are still there on the next
    // call. The registries supply the initial values, which are all 0 here.
    if (made == nullptr) {
        made = GlobalState::create(system.get());
        made->setLocation(0, locations[0]);
        made->setLocation(1, locations[2]);
        made->getIntegerTable()->init(integerInfo);
        made->getMetaTable()->init(metaInfo);
        UnpackedRegion* zone = made->getZone();
        dbm_init(zone->getMatrix(), zone->getDimension());
    }
    return made;
}
