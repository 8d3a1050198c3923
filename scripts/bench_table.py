"""Prints the table of scripts/bench.sh from Google Benchmark JSON files: one row per benchmark
with its time, its baseline's, their ratio and the goal, then the growth from 10k to 100k."""
import json
import re
import sys

# Goals by benchmark family (the name before the first "/"); "flat" means the ratio must not
# grow with the text.
GOALS = {
    "BM_Build": "<= 10", "BM_BuildAutoMove": "<= 10", "BM_SetAndGet": "<= 5",
    "BM_RepeatedKey": "<= 5", "BM_GridLoad": "<= 3", "BM_GridTask": "<= 2",
    "BM_DomLoad": "<= 2", "BM_DomSerialise": "<= 1.5",
    "BM_UploadTime": "<= 1.25", "BM_UploadPeakMemory": "<= 1", "BM_TypeOneKey": "flat",
    "BM_TaskProcess": "<= 4",
}


def duration(ms):
    return "%.2f us" % (ms * 1e3) if ms < 0.1 else "%.2f ms" % ms


def rows(paths):
    for path in paths:
        with open(path) as f:
            for bench in json.load(f)["benchmarks"]:
                if bench.get("run_type", "iteration") == "iteration":
                    yield bench


def main(paths):
    benches = list(rows(paths))
    line = "{:<58} {:>11} {:>11} {:>9} {:>7}"
    print(line.format("benchmark", "ours", "baseline", "ratio", "goal"))
    times = {}
    for b in benches:
        name = b["name"].replace("/manual_time", "").replace("/iterations:1", "")
        name = re.sub(r"/iterations:\d+", "", name)
        family = name.split("/")[0]
        ours = duration(b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]])
        baseline = next((k for k in b if k.endswith("_ms")), None)
        if "peak_MiB" in b:
            ours, base = "%.0f MiB" % b["peak_MiB"], "%.0f MiB" % b["allowance_MiB"]
        else:
            base = duration(b[baseline]) if baseline else ""
        ratio = "%.2fx" % b["ratio"] if "ratio" in b else ""
        print(line.format(name, ours, base, ratio, GOALS.get(family, "")))
        times[name] = b["real_time"]
    growth = [(n, times[n.replace("/10000", "/100000")] / t) for n, t in times.items()
              if "/10000" in n and n.replace("/10000", "/100000") in times]
    if growth:
        print()
        print("{:<58} {:>9} {:>7}".format("growth 100k / 10k", "factor", "goal"))
        for name, factor in growth:
            print("{:<58} {:>8.1f}x {:>7}".format(name.replace("/10000", ""), factor, "<= 12"))


if __name__ == "__main__":
    main(sys.argv[1:])
