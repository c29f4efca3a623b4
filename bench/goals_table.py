#!/usr/bin/env python3
"""Prints the tables of a benchmark run from the figures its programs put
out (figures.h): every figure beside its goal, the goals being those the
programs measured against, so that no goal lives here or in scripts/.

    goals_table.py [--heading TEXT] FIGURES...

Each table in the order of its number, each row in the order its first
figure came in, a row's parts joined by " / "."""
import sys


def parse(paths):
    figures = []
    for path in paths:
        with open(path) as f:
            for line in f:
                line = line.rstrip("\r\n")
                if not line:
                    continue
                table, title, id, row, part, value, decimals, relation, limit, of = line.split("\t")
                figures.append(dict(table=int(table), title=title, id=id, row=row, part=part,
                                    value=float(value), decimals=int(decimals),
                                    relation=relation, limit=float(limit), of=of))
    return figures


def shown(figure):
    """The value as its row prints it: fixed decimals, or 3 significant digits (-1)."""
    if figure["decimals"] < 0:
        return f"{figure['value']:.3g}"
    return f"{figure['value']:.{figure['decimals']}f}"


def goal_of(figure, by_id):
    """The goal's limit, its text, and whether the figure meets it (None: no goal)."""
    if not figure["relation"]:
        return None, "", None
    limit = figure["limit"]
    text = f"{figure['relation']} {limit:g}"
    if figure["of"]:
        reference = by_id.get(figure["of"])
        if reference is None:
            return None, f"{limit:g}x {figure['of']} (not measured)", False
        text = f"{figure['relation']} {limit * reference['value']:.2f} ({limit:g}x {reference['value']:.2f})"
        limit *= reference["value"]
    met = figure["value"] <= limit if figure["relation"] == "<=" else figure["value"] >= limit
    return limit, text, met


def main(argv):
    headings, paths = [], []
    args = iter(argv)
    for arg in args:
        if arg == "--heading":
            headings.append(next(args))
        else:
            paths.append(arg)
    figures = parse(paths)
    by_id = {f["id"]: f for f in figures}
    tables = {}
    for f in figures:
        rows = tables.setdefault(f["table"], (f["title"], {}))[1]
        rows.setdefault(f["row"], []).append(f)
    for heading in headings:
        print(heading)
    for number in sorted(tables):
        title, rows = tables[number]
        print(f"\n{title}\n")
        print("| what | figure | goal | met |")
        print("|---|---|---|---|")
        for row, parts in rows.items():
            names = " / ".join(p["part"] for p in parts if p["part"])
            values = " / ".join(shown(p) for p in parts)
            goals = [goal_of(p, by_id) for p in parts]
            with_goal = any(met is not None for _, _, met in goals)
            goal_text = " / ".join(text or "-" for _, text, _ in goals) if with_goal else ""
            met = " / ".join("-" if m is None else "yes" if m else "NO"
                             for _, _, m in goals) if with_goal else ""
            what = f"{row}, {names}" if names else row
            print(f"| {what} | {values} | {goal_text} | {met} |")


if __name__ == "__main__":
    main(sys.argv[1:])
