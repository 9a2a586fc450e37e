/*
 * Sums counters in 32 slots shared by the whole program and prints the named ones to stderr at
 * exit.
 */
#pragma once
#include <cstdio>
#include <cstdlib>
struct TmpStats {
    long long v[32] = {};
    const char* names[32] = {};
    ~TmpStats() { for (int i = 0; i < 32; ++i) if (names[i]) std::fprintf(stderr, "STAT %s %lld\n", names[i], v[i]); }
    static TmpStats& I() { static TmpStats s; return s; }
    void Add(int i, const char* n, long long x = 1) { names[i] = n; v[i] += x; }
};
#define TSTAT(i, n, x) TmpStats::I().Add(i, n, x)
