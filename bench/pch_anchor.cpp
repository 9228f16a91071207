// Anchors the benchmarks' precompiled header, which every benchmark reuses.
