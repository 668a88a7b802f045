#!/usr/bin/env python3
# scripts/check-layers.py: every #include "folder/..." of the tree must point to
# the same folder or to a lower layer (HACKING.md, "Layers"). Folders of one
# layer sit side by side and do not include each other. Prints each include
# that points up or sideways and exits 1 when there is one.
import os
import re
import sys

# Lowest first. A folder is the first path component, or the first two under
# core/, system/ and ui/.
LAYERS = [
    ["common", "i18n", "resources"],
    ["util"],
    ["config"],
    ["report", "system"],
    ["system/startup_catalogue"],
    ["system/registry_cure"],
    ["core/engine"],
    ["core/notify"],
    ["core/jobs", "core/actions"],
    ["core/scan"],
    ["ui/platform"],
    ["ui"],
    ["core/startup"],
    ["components"],
    ["tools"],
    ["bench", "tests"],
]
SPLIT = ("core", "system", "ui")
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    parts = path.split("/")
    if parts[0] in SPLIT and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def rank_of(folder):
    if folder in RANK:
        return RANK[folder]
    top = folder.split("/")[0]
    return RANK.get(top)


def main(root):
    faults = []
    for directory, subdirs, files in os.walk(root):
        rel_dir = os.path.relpath(directory, root)
        subdirs[:] = [d for d in subdirs if not d.startswith(".") and not (rel_dir == "." and d == "build")]
        for name in files:
            if not name.endswith((".h", ".hpp", ".c", ".cpp", ".rc")):
                continue
            path = os.path.normpath(os.path.join(rel_dir, name))
            source = folder_of(path)
            source_rank = rank_of(source)
            if source in LAYERS[-1]:
                continue  # the top layer may include anything
            with open(os.path.join(root, path), errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match or "/" not in match.group(1):
                        continue
                    target = folder_of(match.group(1))
                    if target == source:
                        continue
                    target_rank = rank_of(target)
                    if source_rank is None or target_rank is None:
                        faults.append(f"{path}:{number}: {source} or {target} has no layer in scripts/check-layers.py")
                    elif target_rank >= source_rank:
                        way = "up" if target_rank > source_rank else "sideways"
                        faults.append(f"{path}:{number}: {source} includes {match.group(1)} ({way})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
