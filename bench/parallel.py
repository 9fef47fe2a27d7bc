"""N processes that meet once: the peer's example family "parallel".

P1 and every other process Pi leave L_A at any time, resetting their own
clock (Pi also sets v_at_Pi = 1). P1 then broadcasts b0 from L_B while its
clock and the clock of every other process are at most 1 and all the others
wait in L_B; each joins (v_at_Pi = 2) and everything stands in L_C. No
location has an invariant, so any of them may instead wait too long: once a
clock that the guard reads passes 1 the broadcast is gone for good.
"""

from xml.sax.saxutils import escape

from nta import Property


def _template(i, n):
    name = f"P_P{i}"
    out = ["  <template>", f"    <name>{name}</name>"]
    for k, location in enumerate(("L_A", "L_B", "L_C")):
        out.append(f'    <location id="{name}_l{k}"><name>{location}</name></location>')
    out.append(f'    <init ref="{name}_l0"/>')

    def edge(source, target, labels):
        line = (f'    <transition><source ref="{name}_l{source}"/>'
                f'<target ref="{name}_l{target}"/>')
        for kind, text in labels:
            line += f'<label kind="{kind}">{escape(text)}</label>'
        out.append(line + "</transition>")

    if i == 1:
        guard = " && ".join(["(c_x1 <= 1)"] + [f"((v_at_P{j} == 1) && (c_x{j} <= 1))"
                                                for j in range(2, n + 1)])
        edge(0, 1, [("assignment", "c_x1 = 0")])
        edge(1, 2, [("guard", guard), ("synchronisation", "b0!")])
    else:
        edge(0, 1, [("assignment", f"c_x{i} = 0, v_at_P{i} = 1")])
        edge(1, 2, [("synchronisation", "b0?"), ("assignment", f"v_at_P{i} = 2")])
    out.append("  </template>")
    return "\n".join(out)


def model(n):
    names = range(1, n + 1)
    declaration = " ".join([f"int[0,2] v_at_P{i} = 0;" for i in names if i > 1]
                           + [f"clock c_x{i};" for i in names] + ["broadcast chan b0;"])
    system = "system " + ", ".join(f"P_P{i}" for i in names) + ";"
    parts = ['<?xml version="1.0" encoding="utf-8"?>', "<nta>",
             f"  <declaration>{escape(declaration)}</declaration>"]
    parts += [_template(i, n) for i in names]
    parts += [f"  <system>{escape(system)}</system>", "</nta>"]
    return "\n".join(parts) + "\n"


def properties(n):
    return [
        # Nothing is searched for: the whole space is explored.
        Property("false", "E<> false", "F", "no state satisfies false"),
        # Everyone leaves L_A at once and P1 broadcasts at time 0: all stand
        # in L_C, where no edge leaves.
        Property("reach-deadlock", "E<> deadlock", "T", "after the broadcast nothing moves"),
        Property("deadlock", "A[] not deadlock", "F", "after the broadcast nothing moves"),
        # The broadcast needs every process in L_B with all clocks at most 1.
        Property("reach", "E<> P_P1.L_C", "T", "all leave L_A at once, then P1 broadcasts"),
    ]
