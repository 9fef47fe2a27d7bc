"""Writes networks of timed automata as the server's XML model documents."""

from xml.sax.saxutils import escape


class Template:
    def __init__(self, name, parameter="", declaration=""):
        self.name = name
        self.parameter = parameter
        self.declaration = declaration
        self.locations = []  # (id, name, invariant, flag)
        self.transitions = []
        self.init = None

    def location(self, name, invariant="", committed=False, urgent=False, init=False):
        ident = f"{self.name}_{name}"
        flag = "committed" if committed else "urgent" if urgent else ""
        self.locations.append((ident, name, invariant, flag))
        if init:
            self.init = ident
        return self

    def edge(self, source, target, select="", guard="", sync="", assign=""):
        self.transitions.append((source, target, select, guard, sync, assign))
        return self

    def xml(self):
        out = ["  <template>", f"    <name>{self.name}</name>"]
        if self.parameter:
            out.append(f"    <parameter>{escape(self.parameter)}</parameter>")
        if self.declaration:
            out.append(f"    <declaration>{escape(self.declaration)}</declaration>")
        for ident, name, invariant, flag in self.locations:
            line = f'    <location id="{ident}"><name>{name}</name>'
            if invariant:
                line += f'<label kind="invariant">{escape(invariant)}</label>'
            if flag:
                line += f"<{flag}/>"
            out.append(line + "</location>")
        assert self.init is not None, f"template {self.name} has no initial location"
        out.append(f'    <init ref="{self.init}"/>')
        for source, target, *labels in self.transitions:
            line = (f'    <transition><source ref="{self.name}_{source}"/>'
                    f'<target ref="{self.name}_{target}"/>')
            for kind, text in zip(("select", "guard", "synchronisation", "assignment"), labels):
                if text:
                    line += f'<label kind="{kind}">{escape(text)}</label>'
            out.append(line + "</transition>")
        out.append("  </template>")
        return "\n".join(out)


def document(declaration, templates, instantiation, system):
    parts = ['<?xml version="1.0" encoding="utf-8"?>', "<nta>",
             f"  <declaration>{escape(declaration)}</declaration>"]
    parts += [t.xml() for t in templates]
    if instantiation:
        parts.append(f"  <instantiation>{escape(instantiation)}</instantiation>")
    parts.append(f"  <system>{escape(system)}</system>")
    parts.append("</nta>")
    return "\n".join(parts) + "\n"


class Property:
    """One property of a family with the verdict worked out for it."""

    def __init__(self, name, text, verdict, why):
        assert verdict in ("T", "F")
        self.name = name
        self.text = text
        self.verdict = verdict
        self.why = why
