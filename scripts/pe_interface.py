#!/usr/bin/env python3
"""pe_interface.py FILE: prints what other programs see of a Windows program
or library: its exports (ordinal and name) and each resource (type, name,
language, size and a digest of its bytes), one line each, sorted.

Two builds whose code differs print the same lines when their exports and
resources are the same; the raw .rsrc section would not, since its entries
hold addresses that move with the code."""
import hashlib
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit("%s: not a PE file" % path)
    sections_count, = struct.unpack_from("<H", data, pe + 6)
    optional_size, = struct.unpack_from("<H", data, pe + 20)
    optional = pe + 24
    magic, = struct.unpack_from("<H", data, optional)
    directories = optional + (96 if magic == 0x10B else 112)
    sections = []
    table = optional + optional_size
    for i in range(sections_count):
        vsize, vaddr, rsize, raddr = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        sections.append((vaddr, max(vsize, rsize), raddr))

    def offset(rva):
        for vaddr, size, raddr in sections:
            if vaddr <= rva < vaddr + size:
                return rva - vaddr + raddr
        sys.exit("%s: address %#x outside every section" % (path, rva))

    def directory(index):
        return struct.unpack_from("<II", data, directories + 8 * index)

    lines = []
    export_rva, export_size = directory(0)
    if export_size:
        e = offset(export_rva)
        base, functions, names, _, name_table, ordinal_table = struct.unpack_from("<IIIIII", data, e + 16)
        for i in range(names):
            name_rva, = struct.unpack_from("<I", data, offset(name_table) + 4 * i)
            ordinal, = struct.unpack_from("<H", data, offset(ordinal_table) + 2 * i)
            name = data[offset(name_rva):].split(b"\0", 1)[0].decode()
            lines.append("export %d %s" % (ordinal + base, name))

    resource_rva, resource_size = directory(2)
    if resource_size:
        root = offset(resource_rva)

        def label(entry_name):
            if entry_name & 0x80000000:
                at = root + (entry_name & 0x7FFFFFFF)
                length, = struct.unpack_from("<H", data, at)
                return data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            return str(entry_name)

        def walk(at, path_so_far):
            named, numbered = struct.unpack_from("<HH", data, at + 12)
            for i in range(named + numbered):
                entry_name, target = struct.unpack_from("<II", data, at + 16 + 8 * i)
                here = path_so_far + [label(entry_name)]
                if target & 0x80000000:
                    walk(root + (target & 0x7FFFFFFF), here)
                else:
                    rva, size = struct.unpack_from("<II", data, root + target)
                    body = data[offset(rva):offset(rva) + size]
                    lines.append("resource %s %d %s" % ("/".join(here), size, hashlib.md5(body).hexdigest()))

        walk(root, [])
    print("\n".join(sorted(lines)))


if __name__ == "__main__":
    main(sys.argv[1])
