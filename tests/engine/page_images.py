#!/usr/bin/python3
"""What pikepdf (on qpdf) reads from the images of each page of a PDF, as JSON: one list per
page, one object per image with its dictionary entries, the SHA-256 of its stream as stored,
its samples decoded (filters and predictors undone) in hex, and its soft mask the same way.
Usage: page_images.py FILE.pdf"""

import hashlib
import json
import sys

import pikepdf


def describe(stream):
    entry = {
        "width": int(stream.Width),
        "height": int(stream.Height),
        "bpc": int(stream.get("/BitsPerComponent", 0)),
        "filter": str(stream.get("/Filter", "")),
        "raw_sha256": hashlib.sha256(stream.read_raw_bytes()).hexdigest(),
    }
    space = stream.get("/ColorSpace")
    if isinstance(space, pikepdf.Array):
        entry["colorspace"] = str(space[0])
        entry["icc_components"] = int(space[1].N)
        entry["icc_sha256"] = hashlib.sha256(space[1].read_bytes()).hexdigest()
    else:
        entry["colorspace"] = str(space)
    parameters = stream.get("/DecodeParms")
    if parameters is not None:
        entry["predictor"] = int(parameters.get("/Predictor", 1))
        entry["columns"] = int(parameters.get("/Columns", 1))
        entry["colors"] = int(parameters.get("/Colors", 1))
    if "/Decode" in stream:
        entry["decode"] = [float(v) for v in stream.Decode]
    if entry["filter"] != "/DCTDecode":
        entry["samples"] = stream.read_bytes().hex()
    if "/SMask" in stream:
        entry["smask"] = describe(stream.SMask)
    return entry


def main():
    with pikepdf.open(sys.argv[1]) as pdf:
        pages = [[describe(image) for _, image in page.images.items()] for page in pdf.pages]
    print(json.dumps(pages))


if __name__ == "__main__":
    main()
