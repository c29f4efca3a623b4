#!/usr/bin/env bash
# Measures the library's speed against its references and prints the table
# of speed goals, each figure beside its goal.
#
#   bash scripts/bench.sh            the full run (a few minutes)
#   bash scripts/bench.sh --quick    every step, briefly: the figures mean nothing
#
# How each figure is taken (bench/ratio.h): the library's time over its
# reference's in the same process, the median of 15 rounds of (reference,
# library, reference), every program pinned to one core (BENCH_CORE, the
# last core by default) with taskset. A quiet machine gives steady figures;
# other load shows as spread between runs, most at 16M, where the memory
# bus is shared. Instruction counts come from callgrind and do not depend on
# load.
#
# Builds, through their presets: bench (build-bench, host, Release),
# mingw-bench (build-win-bench, razaziz.dll, Release, run under wine), and
# sramctl of release (build-release) for sramctl info on a 512 MiB image.
# Raw results stay in build-bench/results.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=()
[ "${1:-}" = "--quick" ] && quick=(--quick)

bash scripts/setup.sh
core=${BENCH_CORE:-$(($(nproc) - 1))}
pin=(taskset -c "$core")
results=build-bench/results

echo "== build (Release): the bench and mingw-bench presets, sramctl of release"
for build in bench mingw-bench; do
  cmake --preset "$build" >/dev/null
  cmake --build --preset "$build" >/dev/null
done
cmake --preset release >/dev/null
cmake --build --preset release --target sramctl >/dev/null
mkdir -p "$results"

echo "== timed, pinned to core $core"
for program in transfer_bench mirror_codec_bench device_file_bench; do
  echo "   $program"
  "${pin[@]}" "build-bench/bench/$program" "${quick[@]}" --benchmark_format=json \
    --benchmark_out="$results/$program.json" --benchmark_out_format=json >/dev/null 2>&1
done
# Reader threads: the writer on the bench core, the readers on the 4 below it,
# round the machine's cores (READER_CORES, a comma-separated list, to choose
# others).
cores=$(nproc)
below() { echo $(((core - $1 + 4 * cores) % cores)); }
reader_cores=${READER_CORES:-$(below 4),$(below 3),$(below 2),$(below 1)}
echo "   reader threads (writer on core $core, readers on $reader_cores)"
build-bench/bench/reader_threads_bench "${quick[@]}" --cores "$core,$reader_cores" \
  >"$results/reader_threads.txt"
echo "   sramctl info on a 512 MiB image"
"${pin[@]}" build-bench/bench/image_load_bench build-release/tools/sramctl/sramctl "${quick[@]}" \
  >"$results/image_load.txt"
echo "   sramctl's peak memory on a 512 MiB image, command by command"
"${pin[@]}" build-bench/bench/sramctl_memory_bench build-release/tools/sramctl/sramctl "${quick[@]}" \
  >"$results/sramctl_memory.txt"
echo "   razaziz.dll under wine"
(cd build-win-bench/src && "${pin[@]}" bash ../../scripts/wine-run.sh win32 ./dll_bench.exe "${quick[@]}") \
  >"$results/dll_bench.txt"

echo "== counted by callgrind"
counts=build-bench/bench/instruction_counts
: >"$results/instructions.txt"
# Callgrind runs no AVX-512: under it the library takes the widest kernel
# it can run, named here.
counted=$(valgrind --tool=none "$counts" chosen 2>/dev/null)
for work in read decode:avx2 decode:sse2 decode:portable encode:avx2 encode:sse2 \
  encode:portable readword:plain readword:mirrored readword:dual small:mirrored:64 \
  small:mirrored:256 small:plain:64 lock_pair; do
  per=$("$counts" "$work")
  if [ "$per" = "unavailable" ]; then
    echo "$work unavailable" >>"$results/instructions.txt"
    continue
  fi
  collected=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect=measured \
    "$counts" "$work" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
  echo "$work $collected $per" >>"$results/instructions.txt"
done
chosen=$("$counts" chosen)

python3 - "$results" "$chosen" "$counted" "$core" "${quick[@]}" <<'EOF'
import json, sys

results, chosen, counted, core = (sys.argv[1], sys.argv[2].split()[1], sys.argv[3].split()[1],
                                  sys.argv[4])
rounds = "3 short rounds (--quick: these figures mean nothing)" if len(sys.argv) > 5 else "15 rounds"

def ratios(program):
    with open(f"{results}/{program}.json") as f:
        runs = json.load(f)["benchmarks"]
    return {r["name"].replace("/iterations:1", ""): r for r in runs if "ratio" in r}

timed = ratios("transfer_bench")
codec = ratios("mirror_codec_bench")
dll = {}
with open(f"{results}/dll_bench.txt") as f:
    for line in f:
        name, _, value = line.split()
        dll[name] = float(value)
image_load = {}
with open(f"{results}/image_load.txt") as f:
    for line in f:
        name, _, value, _, goal = line.split()
        image_load[name] = (float(value), float(goal))
counts = {}
with open(f"{results}/instructions.txt") as f:
    for line in f:
        parts = line.split()
        if parts[1] != "unavailable":
            counts[parts[0]] = int(parts[1]) / int(parts[3])

sizes = {4096: "4K", 65536: "64K", 1 << 20: "1M", 16 << 20: "16M"}
kernel_index = {"portable": 0, "sse2": 1, "avx2": 2, "avx512": 3}
rows = []

def verdict(pairs):  # one word per figure
    return " / ".join("yes" if v <= g else "NO" for v, g in pairs)

def row(what, pairs, fmt="{:.2f}"):
    rows.append((what, " / ".join(fmt.format(v) for v, _ in pairs),
                 " / ".join(f"<= {g:g}" for _, g in pairs), verdict(pairs)))

def sized(prefix, ns):
    return [(timed[f"{prefix}/{n}"]["ratio"], timed[f"{prefix}/{n}"]["goal"]) for n in ns]

all_sizes = list(sizes)
row("mirrored block read from the shadow, x memcpy(2n), 4K / 64K / 1M / 16M / 64M",
    sized("mirrored_read", all_sizes + [64 << 20]))
wide = 0.6 if counted in ("avx2", "avx512") else 1.2
row(f"same, instructions per logical byte in vem_sram_read (1 MiB reads, {counted} kernel)",
    [(counts["read"], wide)], "{:.3f}")
for k, goal in (("avx2", 0.6), ("sse2", 1.2)):
    if f"decode:{k}" in counts:
        row(f"  the {k} decoder alone, instructions per logical byte", [(counts[f"decode:{k}"], goal)],
            "{:.3f}")
row("dual-bank block read from the shadow, x the mirrored read of the range, 4K / 64K / 1M / 16M",
    sized("dual_read", all_sizes))
encode = [(codec[f"codec/op:1/kernel:{kernel_index[chosen]}/bytes:{n}"]["ratio"],
           codec[f"codec/op:1/kernel:{kernel_index[chosen]}/bytes:{n}"]["goal"]) for n in all_sizes]
row(f"mirrored encode for block writes ({chosen}), x memcpy(2n), 4K / 64K / 1M / 16M", encode)
for k in ("avx2", "sse2"):
    if f"encode:{k}" in counts:
        row(f"same, instructions per logical byte ({k})", [(counts[f"encode:{k}"], 0.6)], "{:.3f}")
row("mirrored block write with the shadow (encoded into the shadow, the device takes it from "
    "there), x memcpy(2n), 64K / 1M / 16M", sized("mirrored_write", [65536, 1 << 20, 16 << 20]))
row("same at 1M, each call after 60 memcpy(2n) of other buffers, x memcpy(2n) after the same",
    sized("cold_write", [1 << 20]))
small = [timed[f"small_read/layout:{l}/bytes:{n}"] for l, n in ((1, 64), (1, 256), (0, 64))]
row("short reads from the shadow, x (one lock pair + memcpy of the bytes they take): "
    "mirrored 64 B / mirrored 256 B / plain 64 B", [(r["ratio"], r["goal"]) for r in small])
scalar = []
for layout, name in ((0, "plain"), (1, "mirrored"), (2, "dual")):
    got = [timed[f"scalar_read/layout:{layout}/width:{w}"] for w in (1, 2, 4)]
    scalar.append((name, min(g["ratio"] for g in got), max(g["ratio"] for g in got),
                   got[0]["goal"]))
rows.append(("scalar reads from the shadow (byte to dword), x one lock pair of the library lock: "
             "plain / mirrored / dual",
             " / ".join(f"{lo:.2f}-{hi:.2f}" for _, lo, hi, _ in scalar),
             " / ".join(f"<= {g:g}" for _, _, _, g in scalar),
             verdict([(hi, g) for _, _, hi, g in scalar])))
short = [timed[f"short_read/layout:{l}/bytes:{n}"] for l, n in ((1, 64), (1, 256), (0, 64))]
row("short reads from the shadow, x one lock pair: mirrored 64 B / mirrored 256 B / plain 64 B",
    [(r["ratio"], r["goal"]) for r in short])
row("plain block read from the shadow, x (memcpy(n) + one lock pair), 4K / 64K / 1M / 16M",
    sized("plain_read", all_sizes))
host = [timed[f"mirrored_read/{n}"]["ratio"] for n in (4096, 65536, 1 << 20)]
wine = [dll[f"dll_mirrored_read/{n}"] for n in (4096, 65536, 1 << 20)]
rows.append(("razaziz.dll under wine, mirrored read from the shadow, x memcpy(2n), 4K / 64K / 1M "
             "(host build's ratio)",
             " / ".join(f"{w:.2f} ({h:.2f})" for w, h in zip(wine, host)),
             "within 1.5x of the host's: <= " + " / ".join(f"{1.5 * h:.2f}" for h in host),
             verdict([(w, 1.5 * h) for w, h in zip(wine, host)])))
host = [timed["scalar_read/layout:1/width:4"]["ratio"], timed["short_read/layout:1/bytes:64"]["ratio"]]
wine = [dll["dll_scalar_read"], dll["dll_short_read/64"]]
rows.append(("razaziz.dll under wine, mirrored reads without the lock, x one lock pair: dword / "
             "64 B (host build's ratio)",
             " / ".join(f"{w:.2f} ({h:.2f})" for w, h in zip(wine, host)),
             "within 1.5x of the host's: <= " + " / ".join(f"{1.5 * h:.2f}" for h in host),
             verdict([(w, 1.5 * h) for w, h in zip(wine, host)])))

row("sramctl info on a 512 MiB image, x reading the image file once (--quick: 16 MiB)",
    [image_load["sramctl_info_time"]])
row("same, peak resident memory of sramctl, x the image's size (the largest of the rounds)",
    [image_load["sramctl_info_memory"]])

print(f"\nSpeed goals (pinned to core {core}; ratios are medians of {rounds} of reference, "
      f"library, reference; the library chose the {chosen} kernel)\n")
print("| what | ratio | goal | met |")
print("|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")

# Reader threads (reader_threads_bench.cpp): the library's figures over the
# reference's, whose every call takes one lock pair of one shared lock.
threads = {}
with open(f"{results}/reader_threads.txt") as f:
    for line in f:
        name, *pairs = line.split()
        threads[name] = {k: float(v) for k, v in zip(pairs[::2], pairs[1::2])}
paced, flat = threads["readers:4/writer:paced"], threads["readers:4/writer:flat_out"]
rows = []
for what, value, goal, at_least in (
        ("4 readers beside a writer making one write per microsecond, reads/s x the reference's",
         paced["reads_per_s"] / paced["locked_reads_per_s"], 20, True),
        ("same, the writer's calls/s x the reference's",
         paced["writer_calls_per_s"] / paced["locked_writer_calls_per_s"], 1, True),
        ("p99 latency of a read beside a writer running flat out, x the reference's "
         f"({flat['p99_ns']:.0f} / {flat['locked_p99_ns']:.0f} ns)",
         flat["p99_ns"] / flat["locked_p99_ns"], 2, False)):
    met = value >= goal if at_least else value <= goal
    rows.append((what, f"{value:.2f}", (">= " if at_least else "<= ") + f"{goal:g}",
                 "yes" if met else "NO"))
for readers in (1, 2, 4):
    alone, beside = threads[f"readers:{readers}"], threads[f"readers:{readers}/writer:paced"]
    rows.append((f"{readers} reader(s), reads/s alone / beside the paced writer (the reference's)",
                 f"{alone['reads_per_s']:.3g} / {beside['reads_per_s']:.3g} "
                 f"({alone['locked_reads_per_s']:.3g} / {beside['locked_reads_per_s']:.3g})",
                 "no goal", ""))

print(f"\nReader threads (the writer on core {core}; the reference takes one lock pair of one "
      "shared lock around every call, as reads did before they took none)\n")
print("| what | ratio | goal | met |")
print("|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")

# Direct transfers on a device file in tmpfs (device_file_bench.cpp).
files = ratios("device_file_bench")
rows = []

def on_files(prefix):  # plain 1M, 16M, then mirrored 1M, 16M
    return [(files[f"{prefix}/file:{f}/layout:{l}"]["ratio"], files[f"{prefix}/file:{f}/layout:{l}"]["goal"])
            for l in (0, 1) for f in (1 << 20, 16 << 20)]

sides = "plain 1M / 16M, mirrored 1M / 16M files"
row(f"direct block read through map, x memcpy of the device bytes, {sides}", on_files("mapped_read"))
row(f"direct block write through map, x memcpy of the device bytes, {sides}", on_files("mapped_write"))
row(f"direct block read by pread, x one pread of the device bytes, {sides}", on_files("file_read"))
row(f"direct block write by pwrite, x one pwrite of the device bytes, {sides}", on_files("file_write"))
configured = files["configure/16777216"]
row("configuring with the shadow on a 16M file, and the release, x one pread of 16 MiB into a fresh "
    "buffer", [(configured["ratio"], configured["goal"])])
small = [files[f"small_write/{n}"] for n in (4096, 65536)]
rows.append(("the size check before every write to a regular file: a direct plain 4K / 64K write by "
             "pwrite x one pwrite (fstat and pwrite x pwrite alone)",
             " / ".join(f"{w['ratio']:.2f} ({w['check']:.2f})" for w in small), "no goal", ""))

print(f"\nDirect transfers on a device file in tmpfs (RAZAZIZ_DEVICE; the whole store from offset 0)\n")
print("| what | ratio | goal | met |")
print("|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")

print("\nEvery kernel alone, x memcpy(2n) of the same bytes, 4K / 64K / 1M / 16M:\n")
print("| kernel | decode | encode |")
print("|---|---|---|")
for k, i in kernel_index.items():
    if f"codec/op:0/kernel:{i}/bytes:4096" not in codec:
        print(f"| {k} | not run by this CPU | |")
        continue
    dec = " / ".join(f"{codec[f'codec/op:0/kernel:{i}/bytes:{n}']['ratio']:.2f}" for n in all_sizes)
    enc = " / ".join(f"{codec[f'codec/op:1/kernel:{i}/bytes:{n}']['ratio']:.2f}" for n in all_sizes)
    print(f"| {k} | {dec} | {enc} |")

print(f"\nInstructions (callgrind; the library under it takes the {counted} kernel):\n")
print("| work | instructions |")
print("|---|---|")
for work, label in (("read", "vem_sram_read, mirrored, 1 MiB from the shadow, per byte"),
                    ("decode:avx2", "avx2 decoder, per byte"), ("decode:sse2", "sse2 decoder, per byte"),
                    ("decode:portable", "portable decoder, per byte"),
                    ("encode:avx2", "avx2 encoder, per byte"), ("encode:sse2", "sse2 encoder, per byte"),
                    ("encode:portable", "portable encoder, per byte"),
                    ("readword:plain", "vem_sram_readword, plain, per call"),
                    ("readword:mirrored", "vem_sram_readword, mirrored, per call"),
                    ("readword:dual", "vem_sram_readword, dual-bank, per call"),
                    ("small:mirrored:64", "vem_sram_read, mirrored, 64 B from the shadow, per call"),
                    ("small:mirrored:256", "vem_sram_read, mirrored, 256 B from the shadow, per call"),
                    ("small:plain:64", "vem_sram_read, plain, 64 B from the shadow, per call"),
                    ("lock_pair", "one lock pair of the library lock")):
    value = counts.get(work)
    print(f"| {label} | {'not run by this CPU' if value is None else f'{value:.3f}'} |")
EOF

# The memory table, as sramctl_memory_bench prints it.
echo
cat "$results/sramctl_memory.txt"
