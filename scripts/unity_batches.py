#!/usr/bin/env python3
"""Splits the sources of one library or test program into unity batches whose file-local names stay
apart.

A unity batch is compiled as one translation unit, so what each source keeps to itself (its
anonymous namespace, its static functions, its constants and types, its macros) meets the others.
Two sources are put in one batch only when that cannot change either: neither has a file-local name
or a macro that the other so much as mentions (so no local helper can stand in for another's, or
for a shared one), and both open the same namespaces with `using namespace`. Names with external
linkage are one entity in every source and may be shared. Each batch then compiles to what its
sources compile to alone.

Usage: unity_batches.py MAX_BATCH LIST ; LIST holds one line per source: its target, then the source.
Prints one line per source: the target, the batch number, then the source. Every target of the
build is split in one call, since starting Python once per target cost several seconds of each
configuration.
"""
import re
import sys

KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'decltype', 'operator', 'alignas',
            'static_assert', 'namespace', 'TEST', 'TEST_F', 'TEST_P', 'TYPED_TEST', 'TYPED_TEST_P',
            'INSTANTIATE_TEST_SUITE_P', 'TYPED_TEST_SUITE', 'REGISTER_TYPED_TEST_SUITE_P',
            'INSTANTIATE_TYPED_TEST_SUITE_P', 'TYPED_TEST_SUITE_P',
            'GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST', 'BENCHMARK', 'BENCHMARK_CAPTURE',
            'BENCHMARK_TEMPLATE', 'BENCHMARK_DEFINE_F', 'BENCHMARK_REGISTER_F', 'BENCHMARK_F',
            'BENCHMARK_MAIN', 'void', 'bool', 'char', 'int', 'long', 'short', 'unsigned', 'signed',
            'float', 'double', 'auto'}


def strip(src):
    """The source without comments and literals; preprocessor lines kept apart."""
    src = re.sub(r'R"(\w*)\((.*?)\)\1"', '""', src, flags=re.S)
    src = re.sub(r'//[^\n]*|/\*.*?\*/', ' ', src, flags=re.S)
    src = re.sub(r'"(\\.|[^"\\\n])*"', '""', src)
    src = re.sub(r"'(\\.|[^'\\\n])*'", "''", src)
    directives = re.findall(r'^\s*#[^\n]*(?:\\\n[^\n]*)*', src, flags=re.M)
    return re.sub(r'^\s*#[^\n]*(?:\\\n[^\n]*)*', '', src, flags=re.M), directives


def declared_name(statement, in_anonymous):
    """The file-local name a file-scope statement (the text before its '{' or ';') declares, if
    any: anything in an anonymous namespace, a static, a constant or a type."""
    text = ' '.join(statement.split())
    text = re.sub(r'^template\s*<.*?>\s*', '', text)
    if not text or text.startswith(('using namespace', 'extern', 'friend ')):
        return None
    m = re.match(r'(?:typedef\s+)?(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[.*?\]\]\s*)?(\w+)', text)
    if m:
        return m.group(1) if m.group(1) not in ('final',) else None
    if re.match(r'enum\b', text):
        return None
    m = re.match(r'using\s+(\w+)\s*=\s*(.*)$', text)
    if m:  # an alias: the same alias of the same type may stand in both sources
        return m.group(1) + '=' + m.group(2).replace(' ', '')
    m = re.match(r'typedef\b.*?(\w+)\s*(\[[^\]]*\])*$', text)
    if m:
        return m.group(1)
    words = set(re.findall(r'\w+', text.split('=')[0].split('(')[0]))
    if not (in_anonymous or 'static' in words or (
            words & {'const', 'constexpr'} and '(' not in text.split('=')[0])):
        return None  # external linkage: the same entity in every source
    head = text.split('=')[0]
    while True:  # template arguments name no declaration (std::function<void()> Hook)
        bare_head = re.sub(r'(?<=\w)\s*<[^<>]*>', '', head)
        if bare_head == head:
            break
        head = bare_head
    m = re.search(r'(\w+)\s*\(', head)  # a function: the name before its parameter list
    if m:
        return m.group(1) if m.group(1) not in KEYWORDS else None
    m = re.search(r'(\w+)\s*(\[[^\]]*\])*\s*$', head)  # a variable or constant
    if m and m.group(1) not in KEYWORDS and len(head.split()) > 1:
        return m.group(1)
    return None


def scan(path):
    """(file-scope names, macros defined, every identifier, namespaces opened by using)."""
    code, directives = strip(open(path, encoding='utf-8').read())
    names, usings = set(), set()
    stack, statement = [], ''
    for m in re.finditer(r'[{};]|[^{};]+', code):
        token = m.group(0)
        at_file_scope = all(kind in ('anon', 'ns') for kind in stack)
        if token == '{':
            head = ' '.join(statement.split())
            if re.fullmatch(r'(inline\s+)?namespace', head):
                kind = 'anon'
            elif re.match(r'namespace\s+[\w:]+$', head) or head.startswith('extern'):
                kind = 'ns'
            elif at_file_scope and re.match(r'(typedef\s+)?enum\b(?!\s+(class|struct)\b)', head):
                kind = 'enum'  # its enumerators are file-scope names too
                name = re.match(r'(?:typedef\s+)?enum\s+(\w+)', head)
                if name:
                    names.add(name.group(1))
            else:
                kind = 'body'
                name = declared_name(head, 'anon' in stack) if at_file_scope else None
                if name:
                    names.add(name)
            stack.append(kind)
            statement = ''
        elif token == '}':
            if stack:
                stack.pop()
            statement = ''
        elif token == ';':
            if at_file_scope:
                used = re.match(r'\s*using\s+namespace\s+([\w:]+)', statement)
                if used:
                    usings.add(used.group(1))
                else:
                    name = declared_name(statement, 'anon' in stack)
                    if name:
                        names.add(name)
            statement = ''
        else:
            if stack and stack[-1] == 'enum':
                names.update(re.findall(r'(?:^|,)\s*([A-Za-z_]\w*)', token))
            statement += token
    macros = set()
    for line in directives:
        m = re.match(r'\s*#\s*define\s+(\w+)', line)
        if m:
            macros.add(m.group(1))
    identifiers = set(re.findall(r'[A-Za-z_]\w*', code))
    return names, macros, identifiers, frozenset(usings)


def bare(names):
    """The names without the types of aliases."""
    return {name.split('=')[0] for name in names}


def apart(a, b):
    """True when sources a and b (their scans) can share a translation unit: neither names at
    file scope (or as a macro) anything the other mentions, but for aliases written alike."""
    names_a, macros_a, ids_a, usings_a = a
    names_b, macros_b, ids_b, usings_b = b
    same_aliases = bare({name for name in names_a & names_b if '=' in name})
    return (not (bare(names_a) | macros_a) - same_aliases & ids_b
            and not (bare(names_b) | macros_b) - same_aliases & ids_a
            and usings_a == usings_b)


def batch(limit, sources):
    """[[source]]: the sources in batches whose file-local names stay apart."""
    batches = []  # each: list of (source, scan)
    for source in sorted(sources):
        info = scan(source)
        for group in batches:
            if len(group) < limit and all(apart(info, other) for _, other in group):
                group.append((source, info))
                break
        else:
            batches.append([(source, info)])
    return [[source for source, _ in group] for group in batches]


def main():
    limit = int(sys.argv[1])
    targets = {}  # target: its sources, in the order given
    with open(sys.argv[2], encoding='utf-8') as listing:
        for line in listing:
            if line.strip():
                target, source = line.rstrip('\n').split(' ', 1)
                targets.setdefault(target, []).append(source)
    for target, sources in targets.items():
        for number, group in enumerate(batch(limit, sources)):
            for source in group:
                print(target, number, source)


if __name__ == '__main__':
    main()
