#!/usr/bin/python3
"""Reads an XMP packet on standard input with Python's own XML parser and prints, as JSON,
every form of every top-level property: each element or attribute of a node directly below
rdf:RDF, keyed "{namespace}name", with its value (the items of an rdf:Alt, rdf:Seq or
rdf:Bag as a list). An ill-formed packet gives {"wellFormed": false, "error": ...}."""

import json
import sys
import xml.etree.ElementTree as ElementTree

RDF = "{http://www.w3.org/1999/02/22-rdf-syntax-ns#}"
XML = "{http://www.w3.org/XML/1998/namespace}"


def value_of(element):
    for container in ("Alt", "Seq", "Bag"):
        found = element.find(RDF + container)
        if found is not None:
            return [item.text or "" for item in found.findall(RDF + "li")]
    return element.text or ""


def main():
    data = sys.stdin.buffer.read()
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        print(json.dumps({"wellFormed": False, "error": str(error)}))
        return
    properties = {}
    roots = [root] if root.tag == RDF + "RDF" else list(root.iter(RDF + "RDF"))
    for rdf in roots:
        for node in rdf:
            for name, value in node.attrib.items():
                if not name.startswith(RDF) and not name.startswith(XML):
                    properties.setdefault(name, []).append({"as": "attribute", "value": value})
            for child in node:
                properties.setdefault(child.tag, []).append(
                    {"as": "element", "value": value_of(child)})
    print(json.dumps({"wellFormed": True, "rdfRoots": len(roots), "properties": properties}))


if __name__ == "__main__":
    main()
