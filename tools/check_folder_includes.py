#!/usr/bin/env python3
"""Checks that each layered folder includes only what its CMakeLists.txt declares.

Usage: check_folder_includes.py SOURCE_ROOT FOLDER...

The FOLDERs are given bottom-up: a folder may include only itself and the
folders before it. Each folder's CMakeLists.txt names its library and the
libraries it uses in project_folder(<library> [SUBDIRS ...] DEPS ... TEST_DEPS ...); the
code under its tests/ may use DEPS and TEST_DEPS, the rest only DEPS. Every
other library that a folder's CMakeLists.txt adds (a test fixture, a support
library) belongs to that folder too. Library names that no folder defines
(system libraries, variables such as ${XML2_FOR_TARGET}) are not checked.

Every #include "..." of every file under a folder, sub-folders included,
counts: a path is looked up beside the including file, else taken from the
source root (or the build tree, for generated files such as
"modellang/grammar.hh"), and belongs to the folder of the longest matching
prefix.

A folder may declare the order of its own parts instead of SUBDIRS:
project_folder(<library> LAYERS part ...) lists its sub-folders bottom-up,
"." standing for the files directly in the folder. A file of one part may
include only its own part and the parts before it; every sub-folder with
code, tests/ aside, must be listed, and tests/ may include every part.

Prints file:line for each include against the flow or not declared, and
each declared folder that the code (for TEST_DEPS: the tests) never
includes; exits 1 if there is any.
"""

import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.hh', '.hpp', '.cpp', '.cc', '.y', '.l')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
PROJECT_FOLDER = re.compile(r'\bproject_folder\s*\(([^)]*)\)', re.S)
ADD_LIBRARY = re.compile(r'\badd_library\s*\(\s*([A-Za-z0-9_]+)')
KEYWORDS = ('SUBDIRS', 'LAYERS', 'DEPS', 'TEST_DEPS', 'EXCLUDE', 'SOURCES')
OWN_FILES = '.'


def strip_cmake_comments(text):
    return re.sub(r'#[^\n]*', '', text)


def read_declarations(root, folder):
    """(library, DEPS, TEST_DEPS, every library the folder's CMakeLists.txt adds,
    LAYERS)."""
    path = os.path.join(root, folder, 'CMakeLists.txt')
    with open(path, encoding='utf-8') as f:
        text = strip_cmake_comments(f.read())
    match = PROJECT_FOLDER.search(text)
    if not match:
        raise SystemExit(f'{path}: no project_folder(...)')
    words = match.group(1).split()
    library, lists, current = words[0], {k: [] for k in KEYWORDS}, None
    for word in words[1:]:
        if word in KEYWORDS:
            current = word
        elif current:
            lists[current].append(word)
    owned = {library, library + '_test_support'} | set(ADD_LIBRARY.findall(text))
    return library, lists['DEPS'], lists['TEST_DEPS'], owned, lists['LAYERS']


def folder_of(path, folders):
    """The folder whose path is the longest prefix of `path`, or None."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + '/'):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def resolve(root, including_file, included):
    """The included file's path from the root: the file beside the including
    one if there is one, else the path as written (from the source root or,
    for a generated file, from the build tree)."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including_file), included))
    if os.path.isfile(beside):
        return os.path.relpath(beside, root).replace(os.sep, '/')
    return os.path.normpath(included).replace(os.sep, '/')


def part_of(relative_path, folder):
    """The sub-folder of `folder` that holds the file, "." for its own files."""
    inner = relative_path[len(folder) + 1:].split('/')
    return inner[0] if len(inner) > 1 else OWN_FILES


def is_test_code(relative_path, folder):
    return part_of(relative_path, folder) == 'tests'


def part_name(folder, part):
    return folder if part == OWN_FILES else f'{folder}/{part}'


def check_layers(folder, layers, includes):
    """The problems of the folder's includes of itself against its LAYERS;
    `includes` as scan_includes yields them, of files of this folder only."""
    rank = {part: i for i, part in enumerate(layers)}
    problems, unlisted = [], set()
    for where_file, number, target, test_code in includes:
        if test_code:
            continue
        part = part_of(where_file, folder)
        if part not in rank:
            unlisted.add(part)
            continue
        target_part = part_of(target, folder)
        if rank.get(target_part, -1) > rank[part]:
            problems.append(f'{where_file}:{number}: includes {target}: '
                            f'{part_name(folder, target_part)} is above {part_name(folder, part)}')
    for part in sorted(unlisted):
        problems.append(f'{folder}/CMakeLists.txt: LAYERS do not name {part_name(folder, part)}')
    return problems


def scan_includes(root, folder, folders):
    """Yields (file from the root, line number, included path from the root,
    whether the file is test code) for the includes of the folder's files."""
    for directory, subdirs, files in os.walk(os.path.join(root, folder)):
        subdirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, root).replace(os.sep, '/')
            if folder_of(relative, folders) != folder:
                continue  # a layered folder of its own inside this one
            test_code = is_test_code(relative, folder)
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if match:
                        yield relative, number, resolve(root, path, match.group(1)), test_code


def check(root, folders):
    """The list of problems, each 'file:line: message' or 'file: message'."""
    root = os.path.abspath(root)
    rank = {folder: i for i, folder in enumerate(folders)}
    declared = {folder: read_declarations(root, folder) for folder in folders}
    folder_of_library = {}
    for folder, (_, _, _, owned, _) in declared.items():
        for library in owned:
            folder_of_library[library] = folder

    def folders_named(libraries):
        return {folder_of_library[lib] for lib in libraries if lib in folder_of_library}

    problems = []
    for folder in folders:
        library, deps, test_deps, _, layers = declared[folder]
        cmake_file = f'{folder}/CMakeLists.txt'
        dep_folders = folders_named(deps) - {folder}
        test_dep_folders = folders_named(test_deps) - {folder}
        used = {False: set(), True: set()}  # folders included by code, by test code
        own = []  # the includes of the folder's own files
        for where_file, number, target, test_code in scan_includes(root, folder, folders):
            target_folder = folder_of(target, folders)
            if target_folder == folder:
                own.append((where_file, number, target, test_code))
                continue
            where = f'{where_file}:{number}: includes {target}'
            allowed = dep_folders | test_dep_folders if test_code else dep_folders
            if target_folder is None:
                # One that is not in the sources is generated into the build tree.
                if os.path.isfile(os.path.join(root, target)):
                    problems.append(f'{where}, which is in no layered folder')
            elif rank[target_folder] > rank[folder]:
                problems.append(f'{where}: {target_folder} is above {folder}')
            elif target_folder not in allowed:
                lists = 'DEPS or TEST_DEPS' if test_code else 'DEPS'
                problems.append(f'{where}: {target_folder} is not in the {lists} of {library}')
            else:
                used[test_code].add(target_folder)
        if layers:
            problems.extend(check_layers(folder, layers, own))
        for dep_folder in sorted(dep_folders | test_dep_folders):
            if rank[dep_folder] > rank[folder]:
                problems.append(f'{cmake_file}: {library} names a library of {dep_folder}, '
                                f'which is above {folder}')
        for dep_folder in sorted(dep_folders - used[False]):
            if rank[dep_folder] < rank[folder]:
                only_tests = ' (only its tests do: TEST_DEPS)' if dep_folder in used[True] else ''
                problems.append(f'{cmake_file}: DEPS of {library} name {dep_folder}, '
                                f'which its code does not include{only_tests}')
        for dep_folder in sorted(test_dep_folders - dep_folders - used[True]):
            if rank[dep_folder] < rank[folder]:
                problems.append(f'{cmake_file}: TEST_DEPS of {library} name {dep_folder}, '
                                'which its tests do not include')
    return problems


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(argv[1], argv[2:])
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} include(s) against the declared folder dependencies')
        return 1
    print(f'includes of {len(argv) - 2} folders follow their declared dependencies')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
