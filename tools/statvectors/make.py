#!/usr/bin/python3
"""Makes tests/statistics/vectors/rank_statistics.txt: the values SciPy and NumPy give for the
statistics of `velkra compare`, frozen so that the tests need neither.

Run it with Debian's own Python 3, the one python3-scipy serves:
    /usr/bin/python3 tools/statvectors/make.py > tests/statistics/vectors/rank_statistics.txt

Every sample is drawn from a seeded generator and written with repr(), which reads back as the same
double, so the C++ test reads the very values SciPy saw.
"""
import sys

import numpy as np
import scipy
import scipy.stats as stats
from scipy.stats import _mannwhitneyu

CONFIDENCE = 0.95
# The p-value is exact for samples of at most this many values together and no ties.
EXACT_LIMIT = 60


def sample(rng, n, scale, spread, decimals=None):
    values = scale * rng.lognormal(0.0, spread, n)
    if decimals is not None:
        values = np.round(values, decimals)
    return [float(v) for v in values]


def exact(x, y):
    return len(x) + len(y) <= EXACT_LIMIT and len(set(x + y)) == len(x) + len(y)


def median_interval(n, level=CONFIDENCE):
    """The largest rank k whose interval [x_(k), x_(n+1-k)] covers the median with `level`."""
    best = None
    for k in range(1, (n + 1) // 2 + 1):
        coverage = 1 - 2 * stats.binom.cdf(k - 1, n, 0.5)
        if coverage >= level:
            best = (k, coverage)
    if best is None:
        return 1, (0.0 if n == 1 else 1 - 2 * stats.binom.cdf(0, n, 0.5)), False
    return best[0], best[1], True


def mann_whitney(x, y):
    method = "exact" if exact(x, y) else "asymptotic"
    result = stats.mannwhitneyu(x, y, alternative="two-sided", method=method,
                                use_continuity=True)
    return result.statistic, result.pvalue, "exact" if method == "exact" else "normal"


def below(x, y):
    """P(U <= k - 1) as a function of k: SciPy's exact null distribution, or the normal one with
    the tie correction of the variance (SciPy's tiecorrect) and a continuity correction."""
    m, n = len(x), len(y)
    if exact(x, y):
        return lambda k: float(_mannwhitneyu._mwu_state.cdf(k - 1, m, n))
    ranks = stats.rankdata(x + y)
    deviation = np.sqrt(m * n * (m + n + 1) / 12.0 * stats.tiecorrect(ranks))
    mean = m * n / 2.0
    return lambda k: float(stats.norm.cdf((k - 0.5 - mean) / deviation))


def hodges_lehmann(x, y, level=CONFIDENCE):
    differences = np.sort(np.subtract.outer(np.array(y), np.array(x)).ravel())
    estimate = float(np.median(differences))
    p = below(x, y)
    pairs = len(x) * len(y)
    rank, coverage, reaches = 1, max(0.0, 1 - 2 * p(1)), False
    for k in range(1, (pairs + 1) // 2 + 1):
        c = 1 - 2 * p(k)
        if c >= level:
            rank, coverage, reaches = k, c, True
        else:
            break
    return (estimate, rank, coverage, reaches, float(differences[rank - 1]),
            float(differences[pairs - rank]))


def mean_ratio(x, y):
    """mean(y) / mean(x) with its spread propagated from the two sample standard deviations."""
    mx, my = float(np.mean(x)), float(np.mean(y))
    sx = float(np.std(x, ddof=1)) if len(x) > 1 else 0.0
    sy = float(np.std(y, ddof=1)) if len(y) > 1 else 0.0
    ratio = my / mx
    return ratio, ratio * float(np.hypot(sx / mx, sy / my)), mx, sx, my, sy


def values(v):
    return " ".join(repr(float(e)) for e in v)


def main():
    rng = np.random.default_rng(20261226)
    out = sys.stdout
    out.write("# The statistics of velkra compare as SciPy %s and NumPy %s compute them; made by\n"
              "# tools/statvectors/make.py (see its README). Do not edit.\n"
              "#\n"
              "# median-interval N -> RANK COVERAGE REACHES\n"
              "# mann-whitney X... | Y... -> U P METHOD\n"
              "# hodges-lehmann X... | Y... -> ESTIMATE RANK COVERAGE REACHES LOWER UPPER\n"
              "# median-interval-at C N, hodges-lehmann-at C X... | Y...: the same at confidence C\n"
              "# mean-ratio X... | Y... -> RATIO SPREAD MEAN-X SD-X MEAN-Y SD-Y\n"
              % (scipy.__version__, np.__version__))
    for n in list(range(1, 13)) + [20, 30, 50, 71, 100, 1000, 10000]:
        rank, coverage, reaches = median_interval(n)
        out.write("median-interval %d -> %d %r %d\n" % (n, rank, coverage, reaches))

    pairs = [
        ("exact, small", [1.0, 2.0, 3.0, 4.0], [2.5, 5.0, 6.0, 7.0, 8.0]),
        ("exact, one value each side", [1.0], [2.0]),
        ("exact, too few for an interval", [0.5, 0.52, 0.51], [0.55, 0.49, 0.53]),
        ("exact, five against five", sample(rng, 5, 0.5, 0.05), sample(rng, 5, 0.46, 0.05)),
        ("exact, overlapping", sample(rng, 10, 0.5, 0.1), sample(rng, 12, 0.5, 0.1)),
        ("exact, 30 against 30", sample(rng, 30, 0.5, 0.05), sample(rng, 30, 0.47, 0.05)),
        ("exact, 1 against 59", sample(rng, 1, 0.5, 0.05), sample(rng, 59, 0.5, 0.05)),
        ("ties, small", sample(rng, 6, 0.5, 0.05, 2), sample(rng, 7, 0.5, 0.05, 2)),
        ("ties, larger", sample(rng, 40, 0.5, 0.05, 2), sample(rng, 35, 0.52, 0.05, 2)),
        ("normal, just past exact", sample(rng, 31, 0.5, 0.05), sample(rng, 30, 0.48, 0.05)),
        ("normal, large", sample(rng, 200, 0.5, 0.08), sample(rng, 300, 0.51, 0.08)),
        ("normal, large and far apart", sample(rng, 150, 0.5, 0.02), sample(rng, 120, 0.4, 0.02)),
        ("CPU times, to the microsecond", sample(rng, 25, 0.49, 0.03, 6),
         sample(rng, 25, 0.5, 0.03, 6)),
        ("CPU times, to the millisecond, with ties", sample(rng, 40, 0.49, 0.01, 3),
         sample(rng, 40, 0.5, 0.01, 3)),
    ]
    for name, x, y in pairs:
        out.write("# %s\n" % name)
        u, p, method = mann_whitney(x, y)
        out.write("mann-whitney %s | %s -> %r %r %s\n" % (values(x), values(y), float(u),
                                                          float(p), method))
        estimate, rank, coverage, reaches, lower, upper = hodges_lehmann(x, y)
        out.write("hodges-lehmann %s | %s -> %r %d %r %d %r %r\n" % (
            values(x), values(y), estimate, rank, coverage, reaches, lower, upper))
        out.write("mean-ratio %s | %s -> %s\n" % (values(x), values(y),
                                                   " ".join(repr(v) for v in mean_ratio(x, y))))

    # Other confidence levels.
    for level in (0.5, 0.9, 0.99, 0.999):
        for n in (5, 8, 11, 20, 71, 1000):
            rank, coverage, reaches = median_interval(n, level)
            out.write("median-interval-at %r %d -> %d %r %d\n" % (level, n, rank, coverage,
                                                                  reaches))
        for name, x, y in (pairs[4], pairs[5], pairs[8], pairs[10]):
            estimate, rank, coverage, reaches, lower, upper = hodges_lehmann(x, y, level)
            out.write("# %s at %r\n" % (name, level))
            out.write("hodges-lehmann-at %r %s | %s -> %r %d %r %d %r %r\n" % (
                level, values(x), values(y), estimate, rank, coverage, reaches, lower, upper))


if __name__ == "__main__":
    main()
