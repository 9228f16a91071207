#!/usr/bin/env python3
"""Runs every test once: each test program whole, in one process, its tests in shuffled order, the
programs in parallel. A program run whole shows both that the engine's state resets between tests
and that no test leans on one that ran before it (the order differs from run to run; the seed is
printed, so a failing order can be replayed). A program that fails is then run again test by test,
each in a process of its own, so that the report names the tests that fail and tells a test that
fails alone from one that fails only after others.

Usage: run_tests.py BUILD_DIR [JOBS]

What runs is what CTest would run, read from the CTestTestfile.cmake files CMake writes in
BUILD_DIR (without running CTest, which would list every program's tests first): every program
registered with gtest_discover_tests runs as a test program, every other add_test as a check that
passes by its exit status. A test folder or check added later is found with no change here. The
environment may fix the seed (YARV_TEST_SEED) and pick
programs (YARV_TEST_PROGRAMS, names separated by spaces). Each run's output is kept in
BUILD_DIR/tests/logs/, and how long each program took in BUILD_DIR/tests/logs/times.txt, which puts
the longest programs first in the next run. The last line printed is "N passed, N failed", counting
tests; it is kept in BUILD_DIR/tests/logs/summary.txt as well.
"""
import json
import os
import random
import re
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

# A program run whole gets the sum of what its tests may take; a test run alone gets CTest's
# per-test timeout. Both leave a wide margin, so a loaded machine makes tests slower, never red.
WHOLE_TIMEOUT = 3600
CASE_TIMEOUT = 900
TAIL_LINES = 60

print_lock = threading.Lock()


def say(text):
    with print_lock:
        print(text, flush=True)


def cmake_arguments(text):
    """The arguments of one CMake command call as CTest files write them: [=[bracket]=] or
    "quoted" (with backslash escapes) or bare."""
    arguments = []
    for m in re.finditer(r'\[(=*)\[(.*?)\]\1\]|"((?:\\.|[^"\\])*)"|([^\s()"]+)', text, re.S):
        if m.group(2) is not None:
            arguments.append(m.group(2))
        elif m.group(3) is not None:
            arguments.append(re.sub(r'\\(.)', r'\1', m.group(3)))
        else:
            arguments.append(m.group(4))
    return arguments


def cmake_calls(path):
    """[(command, arguments)] of a CMake file as CTest files write it (one call a line)."""
    calls = []
    try:
        text = open(path, encoding='utf-8').read()
    except OSError:
        return calls
    for m in re.finditer(r'^\s*(\w+)\((.*)\)\s*$', text, re.M):
        calls.append((m.group(1), cmake_arguments(m.group(2))))
    return calls


def read_programs(build, weights):
    """[(kind, name, weight, argv, working folder, environment)]: kind "gtest" for a test program,
    "check" for a command that passes by its exit status."""
    programs = []
    for folder, _, files in sorted(os.walk(build)):
        if 'CTestTestfile.cmake' not in files:
            continue
        checks = {}
        for command, arguments in cmake_calls(os.path.join(folder, 'CTestTestfile.cmake')):
            if command == 'add_test' and len(arguments) >= 2:
                checks[arguments[0]] = [arguments[1:], folder, {}]
            elif command == 'set_tests_properties' and arguments and arguments[0] in checks:
                values = arguments[arguments.index('PROPERTIES') + 1:]
                for key, value in zip(values[::2], values[1::2]):
                    if key == 'WORKING_DIRECTORY':
                        checks[arguments[0]][1] = value
                    elif key == 'ENVIRONMENT':
                        checks[arguments[0]][2] = dict(
                            item.split('=', 1) for item in value.split(';') if '=' in item)
            elif command == 'include' and arguments and arguments[0].endswith('_include.cmake'):
                # A program registered with gtest_discover_tests: its discovery call names it.
                try:
                    text = open(arguments[0], encoding='utf-8').read()
                except OSError:
                    continue
                found = {m.group(1): m.group(3) for m in re.finditer(
                    r'^\s*(\w+)\s+\[(=*)\[(.*?)\]\2\]\s*$', text, re.M | re.S)}
                if 'TEST_EXECUTABLE' not in found:
                    continue
                argv = [found['TEST_EXECUTABLE']] + [
                    a for a in found.get('TEST_EXTRA_ARGS', '').split(';') if a]
                properties = found.get('TEST_PROPERTIES', '').split(';')
                environment = {}
                for key, value in zip(properties[::2], properties[1::2]):
                    if key == 'ENVIRONMENT' and '=' in value:
                        environment.update([value.split('=', 1)])
                name = os.path.basename(found['TEST_EXECUTABLE'])
                # Without a weight from the test folder's sources, the program's own size.
                weight = weights.get(name, os.path.getsize(argv[0]) / 1e3
                                     if os.path.exists(argv[0]) else 0)
                programs.append(('gtest', name, weight, argv,
                                 found.get('TEST_WORKING_DIR') or folder, environment))
        for name, (argv, cwd, environment) in checks.items():
            programs.append(('check', name, weights.get(name, 0), argv, cwd, environment))
    return programs


def read_times(path):
    times = {}
    try:
        with open(path, encoding='utf-8') as f:
            for line in f:
                name, _, seconds = line.partition(' ')
                times[name] = float(seconds)
    except (OSError, ValueError):
        pass
    return times


def run(argv, log_path, cwd, environment, timeout):
    """Runs argv with its output in log_path; returns (exit status or None on timeout, seconds)."""
    began = time.monotonic()
    with open(log_path, 'w', encoding='utf-8', errors='replace') as log:
        try:
            process = subprocess.Popen(argv, cwd=cwd, env={**os.environ, **environment}, stdout=log,
                                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                       start_new_session=True)
        except OSError as error:  # not built, or not a program
            log.write(f'*** Cannot run {argv[0]}: {error}\n')
            return 127, time.monotonic() - began
        try:
            status = process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, 9)
            process.wait()
            status = None
            log.write(f'\n*** Timed out after {timeout} s\n')
    return status, time.monotonic() - began


def tail(path, lines=TAIL_LINES):
    with open(path, encoding='utf-8', errors='replace') as f:
        return ''.join(f.readlines()[-lines:])


def results(json_path):
    """{test name: 'passed' | 'failed' | 'skipped'} from a program's JSON report, or None when the
    program wrote none (it ended before its last test)."""
    try:
        with open(json_path, encoding='utf-8') as f:
            report = json.load(f)
    except (OSError, ValueError):
        return None
    found = {}
    for suite in report.get('testsuites', []):
        for test in suite.get('testsuite', []):
            name = suite['name'] + '.' + test['name']
            if test.get('failures'):
                found[name] = 'failed'
            elif test.get('result') == 'SKIPPED' or test.get('status') == 'NOTRUN':
                found[name] = 'skipped'
            else:
                found[name] = 'passed'
    return found


def listed_tests(argv, cwd, environment):
    """The test names a program holds, as --gtest_filter takes them."""
    try:
        output = subprocess.run(argv + ['--gtest_list_tests'], cwd=cwd,
                                env={**os.environ, **environment}, capture_output=True, text=True,
                                errors='replace').stdout
    except OSError:
        return []
    names, suite = [], ''
    for line in output.splitlines():
        if not line.strip() or line.startswith('Running main'):
            continue
        name = line.split('#')[0].strip()
        if not line.startswith(' '):
            suite = name
        else:
            names.append(suite + name)
    return names


def main():
    build = os.path.abspath(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    tests_dir = os.path.join(build, 'tests')
    logs = os.path.join(tests_dir, 'logs')
    os.makedirs(logs, exist_ok=True)
    summary_path = os.path.join(logs, 'summary.txt')
    if os.path.exists(summary_path):
        os.remove(summary_path)
    os.environ.setdefault('ASAN_OPTIONS', 'detect_leaks=0')
    seed_fixed = os.environ.get('YARV_TEST_SEED')
    chosen = os.environ.get('YARV_TEST_PROGRAMS', '').split()

    programs = [p for p in read_programs(build, read_times(os.path.join(tests_dir, 'weights.txt')))
                if not chosen or p[1] in chosen]
    times_path = os.path.join(logs, 'times.txt')
    times = read_times(times_path)
    # Longest first, so that no long program starts last; without a record, by the size of its
    # sources (BUILD_DIR/tests/weights.txt, written by tests/CMakeLists.txt).
    programs.sort(key=lambda p: times.get(p[1], p[2] / 1e4), reverse=True)

    counts = {'passed': 0, 'failed': 0, 'skipped': 0}
    failed_programs = []   # (kind, name, argv, cwd, environment, seed, whole-run results or None)
    new_times = dict(times)
    done = [0]

    def whole(program):
        kind, name, _, argv, cwd, environment = program
        log_path = os.path.join(logs, name + '.log')
        if kind != 'gtest':
            status, seconds = run(argv, log_path, cwd, environment, WHOLE_TIMEOUT)
            found = {name: 'passed' if status == 0 else 'failed'}
            seed = None
        else:
            seed = int(seed_fixed) if seed_fixed else random.randint(1, 99999)
            json_path = os.path.join(logs, name + '.json')
            if os.path.exists(json_path):
                os.remove(json_path)
            status, seconds = run(argv + ['--gtest_shuffle', f'--gtest_random_seed={seed}',
                                          f'--gtest_output=json:{json_path}'],
                                  log_path, cwd, environment, WHOLE_TIMEOUT)
            found = results(json_path)
        new_times[name] = seconds
        ok = status == 0 and found is not None and 'failed' not in found.values()
        with print_lock:
            done[0] += 1
            if ok:
                for state in found.values():
                    counts[state] += 1
                skipped = sum(1 for s in found.values() if s == 'skipped')
                print(f'[{done[0]}/{len(programs)}] {name}: {len(found) - skipped} passed'
                      + (f', {skipped} skipped' if skipped else '')
                      + f' ({seconds:.1f} s' + (f', seed {seed})' if seed else ')'), flush=True)
            else:
                why = 'timed out' if status is None else f'exit status {status}'
                print(f'[{done[0]}/{len(programs)}] {name}: FAILED run whole ({why}, '
                      f'{seconds:.1f} s' + (f', seed {seed}' if seed else '') + ')', flush=True)
                print(tail(log_path), end='', flush=True)
                print(f'---- (whole output: {log_path})', flush=True)
                failed_programs.append((kind, name, argv, cwd, environment, seed, found))

    with ThreadPoolExecutor(jobs) as pool:
        list(pool.map(whole, programs))

    with open(times_path, 'w', encoding='utf-8') as f:
        for name, seconds in sorted(new_times.items()):
            f.write(f'{name} {seconds:.2f}\n')

    # A program that failed whole: every test again alone, so the report names the tests that fail.
    for kind, name, argv, cwd, environment, seed, found in failed_programs:
        if kind != 'gtest':
            counts['failed'] += 1
            continue
        names = listed_tests(argv, cwd, environment)
        say(f'==== {name}: running its {len(names)} tests one by one')
        alone = {}

        def one(numbered):
            index, test = numbered
            log_path = os.path.join(logs, f'{name}.alone{index}.log')
            status, seconds = run(argv + [f'--gtest_filter={test}'], log_path, cwd, environment,
                                  CASE_TIMEOUT)
            state = 'failed' if status != 0 else 'passed'
            with open(log_path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            if status == 0 and '[  SKIPPED ]' in text:
                state = 'skipped'
            alone[test] = state
            if state == 'failed':
                why = 'timed out' if status is None else f'exit status {status}'
                say(f'---- FAILED alone: {name} {test} ({why}, {seconds:.1f} s):\n{text.rstrip()}')

        with ThreadPoolExecutor(jobs) as pool:
            list(pool.map(one, enumerate(names)))
        only_whole = sorted(t for t, s in (found or {}).items()
                            if s == 'failed' and alone.get(t) != 'failed')
        failing = sorted(t for t, s in alone.items() if s == 'failed')
        for state in alone.values():
            counts[state] += 1
        replay = (f'cd {cwd} && {argv[0]} --gtest_shuffle --gtest_random_seed={seed}')
        if failing:
            say(f'---- {name}: failing alone: ' + ', '.join(failing))
        if only_whole:
            # Passed alone, failed after the tests before it in the shuffled order.
            counts['passed'] -= len(only_whole)
            counts['failed'] += len(only_whole)
            say(f'---- {name}: failing only when run whole (replay: {replay}): '
                + ', '.join(only_whole))
        elif not failing:
            # Ended between tests, or at its end, with every test passing alone.
            counts['failed'] += 1
            say(f'---- {name}: every test passes alone, but the program failed run whole '
                f'(replay: {replay})')

    if counts['skipped']:
        say(f"{counts['skipped']} skipped")
    summary = f"{counts['passed']} passed, {counts['failed']} failed"
    with open(summary_path, 'w', encoding='utf-8') as f:
        f.write(summary + '\n')
    say(summary)
    return 1 if counts['failed'] else 0


if __name__ == '__main__':
    sys.exit(main())
